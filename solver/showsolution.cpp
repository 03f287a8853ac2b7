// Showing a listed solution: the board's stars go, a one-second pause, then a star in the cell
// that each digit of the line names, or on a board of more stars, each row of each column.
#include "app/u_morvane.h"

#include "casestore/celltext.h"

#include "toolkit/application.h"
#include "toolkit/dialogs.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

using casestore::CellLetter;

void Tflist::ListBox1Click(QObject* /*Sender*/)
{
    const int index = ListBox1->ItemIndex();
    if (index < 0)
        return; // no line selected: nothing to show
    if (ManualMode && CountStars() > 0 &&
        toolkit::MessageDlg(
            QStringLiteral("You have manually placed stars on the board. Proceed anywa?"),
            {toolkit::MsgDlgBtn::mbYes, toolkit::MsgDlgBtn::mbNo}) == toolkit::ModalResult::mrNo)
        return;
    ClearStars();
    // Processes no messages: the old stars stay in view, and the new ones replace them at once.
    toolkit::Sleep(1000);
    const QString line = ListBox1->Items().Strings(index);
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    if (line.isEmpty() || !isDigit(line.at(0))) {
        toolkit::ShowMessage(QStringLiteral("Cick a numeric line to see that solution"));
        return;
    }
    const auto star = [this](int col, int row) {
        StringGrid2->SetCells(col, row,
                              CellLetter(StringGrid2->Cells(col, row)) + QLatin1Char('*'));
    };
    if (StarsPerUnit > 1) {
        // Each column's rows, counted from 1, "," between them and a blank between columns.
        const QStringList columns = line.split(QLatin1Char(' '));
        for (int c = 0; c < StarCount && c < columns.size(); ++c)
            for (const QString& row : columns[c].split(QLatin1Char(','))) {
                bool number = false;
                const int r = row.toInt(&number);
                if (!number || r < 1 || r > StarCount)
                    return;
                star(c, r - 1);
            }
    } else {
        for (int k = 1; k <= StarCount; ++k) {
            if (line.size() < k || !isDigit(line.at(k - 1)))
                return;
            const int d = line.at(k - 1).unicode() - '0';
            star(k - 1, d == 0 ? 9 : d - 1);
        }
    }
    ShownSolution = line;
    ShowSolutionLine();
}

void Tflist::ShowSolutionLine()
{
    ShowNeutral(QStringLiteral("Program solution ") + ShownSolution + QStringLiteral(" displayed"));
}
