// Hand play: a right or Shift click toggles a star, and every toggle re-checks all stars against
// the rules, reporting the first broken rule, the progress so far, or a solution.
#include "app/u_morvane.h"

#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/label.h"
#include "toolkit/stringgrid.h"

#include <QSet>

#include <vector>

namespace {
const QString kCongratulation = QStringLiteral("Congratulations!  You found a solution!");
} // namespace

void Tflist::ToggleStar(int X, int Y)
{
    if (!ManualMode)
        ClearStarsAndList();
    ManualMode = true;
    int col = -1;
    int row = -1;
    StringGrid2->MouseToCell(X, Y, col, row);
    if (col < 0 || row < 0)
        return;
    QString s = StringGrid2->Cells(col, row);
    if (s.size() == 1)
        s += QLatin1Char('*');
    else if (s.size() == 2 && s.at(1) == QLatin1Char('*'))
        s.truncate(1);
    StringGrid2->SetCells(col, row, s);
    CheckPlayerStars();
}

bool Tflist::HasStar(int Col, int Row) const
{
    return StringGrid2->Cells(Col, Row).size() == 2;
}

void Tflist::CheckPlayerStars()
{
    if (ReportPlayerStars())
        toolkit::ShowMessage(kCongratulation);
}

bool Tflist::ReportPlayerStars()
{
    const int n = StarCount;
    std::vector<bool> colFlags(static_cast<size_t>(n), false);
    std::vector<bool> rowFlags(static_cast<size_t>(n), false);
    QSet<QChar> sectionFlags; // any first character a cell can hold
    int count = 0;
    MsgBar->SetFontColor(QColor(128, 0, 0));
    MsgBar->SetFontBold(true);
    for (int c = 0; c < n; ++c) {
        for (int r = 0; r < n; ++r) {
            const QString s = StringGrid2->Cells(c, r);
            if (s.size() != 2)
                continue;
            const QChar letter = s.at(0);
            ++count;
            if (colFlags[static_cast<size_t>(c)]) {
                MsgBar->SetCaption(
                    toolkit::Format(QStringLiteral("Multiple stars found in column %d"), {c + 1}));
                return false;
            }
            colFlags[static_cast<size_t>(c)] = true;
            if (rowFlags[static_cast<size_t>(r)]) {
                MsgBar->SetCaption(
                    toolkit::Format(QStringLiteral("Multiple stars found in row %d"), {r + 1}));
                return false;
            }
            rowFlags[static_cast<size_t>(r)] = true;
            if (sectionFlags.contains(letter)) {
                MsgBar->SetCaption(toolkit::Format(
                    QStringLiteral("Repeated star for color at col %d, row %d"), {c + 1, r + 1}));
                return false;
            }
            sectionFlags.insert(letter);
            // Only the row above is looked at: a touching pair is found from its lower star.
            if (r > 0 &&
                ((c > 0 && HasStar(c - 1, r - 1)) || (c < n - 1 && HasStar(c + 1, r - 1)))) {
                MsgBar->SetCaption(
                    toolkit::Format(QStringLiteral("Disgonally adjacent star above col %d, row %d"),
                                    {c + 1, r + 1}));
                return false;
            }
        }
    }
    if (count == n) {
        MsgBar->SetCaption(kCongratulation);
        MsgBar->SetFontColor(QColor(0, 128, 0));
        return true;
    }
    MsgBar->SetFontColor(QColor(0, 128, 0));
    MsgBar->SetFontBold(false);
    MsgBar->SetCaption(toolkit::Format(QStringLiteral("%d Star") +
                                           (count == 1 ? QString() : QStringLiteral("s")) +
                                           QStringLiteral(" placed OK so far."),
                                       {count}));
    return false;
}
