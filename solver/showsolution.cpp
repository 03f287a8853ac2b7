// Showing a listed solution: the board's stars go, a one-second pause, then a star in the cell
// that each digit of the line names.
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
    for (int k = 1; k <= StarCount; ++k) {
        if (line.size() < k || !isDigit(line.at(k - 1)))
            return;
        const int d = line.at(k - 1).unicode() - '0';
        const int r = d == 0 ? 10 : d;
        const QString s = CellLetter(StringGrid2->Cells(k - 1, r - 1));
        StringGrid2->SetCells(k - 1, r - 1, s + QLatin1Char('*'));
    }
    ShownSolution = line;
    ShowSolutionLine();
}

void Tflist::ShowSolutionLine()
{
    ShowNeutral(QStringLiteral("Program solution ") + ShownSolution + QStringLiteral(" displayed"));
}
