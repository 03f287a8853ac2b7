// Hand play: a right or Shift click toggles a star, and every toggle re-checks all stars against
// the rules (the engine's hand check), reporting the first broken rule, the progress so far, or
// a solution.
#include "app/u_morvane.h"

#include "app/messagebar.h"

#include "casestore/celltext.h"

#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/label.h"
#include "toolkit/stringgrid.h"

#include "engine/rules.h"

using casestore::CellLetter;
using casestore::CellStarred;
using casestore::LetterLength;

namespace {

const QString kCongratulation = QStringLiteral("Congratulations!  You found a solution!");

// The broken rule at the star in column c, row r (counted from 1), in the words a one-star
// board has always shown.
QString OneStarRuleText(engine::BrokenRule broken, int c, int r)
{
    switch (broken) {
    case engine::BrokenRule::Column:
        return toolkit::Format(QStringLiteral("Multiple stars found in column %d"), {c});
    case engine::BrokenRule::Row:
        return toolkit::Format(QStringLiteral("Multiple stars found in row %d"), {r});
    case engine::BrokenRule::Section:
        return toolkit::Format(QStringLiteral("Repeated star for color at col %d, row %d"), {c, r});
    case engine::BrokenRule::Diagonal:
    case engine::BrokenRule::Touching: // the column or the row breaks first with one star
    case engine::BrokenRule::None:
        break;
    }
    return toolkit::Format(QStringLiteral("Disgonally adjacent star above col %d, row %d"), {c, r});
}

// The same on a board of k stars per unit, where a unit may hold several and stars may meet
// side by side: the unit that holds one star too many, or the pair that touches.
QString RuleText(engine::BrokenRule broken, int k, int c, int r)
{
    switch (broken) {
    case engine::BrokenRule::Column:
        return toolkit::Format(QStringLiteral("More than %d stars in column %d"), {k, c});
    case engine::BrokenRule::Row:
        return toolkit::Format(QStringLiteral("More than %d stars in row %d"), {k, r});
    case engine::BrokenRule::Section:
        return toolkit::Format(
            QStringLiteral("More than %d stars in the section of col %d, row %d"), {k, c, r});
    case engine::BrokenRule::Diagonal:
        return toolkit::Format(
            QStringLiteral("The star at col %d, row %d touches a star diagonally above it"),
            {c, r});
    case engine::BrokenRule::Touching:
    case engine::BrokenRule::None:
        break;
    }
    return toolkit::Format(
        QStringLiteral("The star at col %d, row %d touches the star above it or to its left"),
        {c, r});
}

} // namespace

// Switches to manual mode before looking at the cell, so the stars on a board not yet in that mode
// are cleared even when the click misses the cells and nullopt comes back.
std::optional<engine::Cell> Tflist::StartHandAction(int X, int Y)
{
    if (!ManualMode)
        ClearStarsAndList();
    ManualMode = true;
    int col = -1;
    int row = -1;
    StringGrid2->MouseToCell(X, Y, col, row);
    if (col < 0 || row < 0)
        return std::nullopt;
    return engine::Cell{col, row};
}

void Tflist::ToggleStar(int X, int Y)
{
    const std::optional<engine::Cell> cell = StartHandAction(X, Y);
    if (!cell)
        return;
    const int col = cell->col;
    const int row = cell->row;
    // Read only after StartHandAction, whose clearing may just have changed this text.
    QString s = StringGrid2->Cells(col, row);
    // A bare letter gains the mark and a starred one loses it: "A" becomes "A*", then "A" again.
    // Text of another form is written back as it was.
    if (s.size() == LetterLength(s)) {
        s += QLatin1Char('*');
        Crosses.Set({col, row}, false); // the star takes the cross's place
    } else if (CellStarred(s) && s.back() == QLatin1Char('*'))
        s = CellLetter(s);
    StringGrid2->SetCells(col, row, s);
    CheckPlayerStars();
}

bool Tflist::HasStar(int Col, int Row) const
{
    return CellStarred(StringGrid2->Cells(Col, Row));
}

// The dialog is kept apart from the report so that undo and redo, which call ReportPlayerStars
// directly, refresh the bar without congratulating again.
void Tflist::CheckPlayerStars()
{
    if (ReportPlayerStars())
        toolkit::ShowMessage(kCongratulation);
}

bool Tflist::ReportPlayerStars()
{
    const int n = StarCount;
    engine::Stars stars;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            stars.Set({c, r}, HasStar(c, r));
    const engine::Verdict verdict = engine::CheckStars(BoardOnGrid(), stars);
    MsgBar->SetFontColor(kBarWarning);
    MsgBar->SetFontBold(true);
    const int c = verdict.at.col + 1;
    const int r = verdict.at.row + 1;
    if (verdict.broken != engine::BrokenRule::None) {
        MsgBar->SetCaption(StarsPerUnit == 1 ? OneStarRuleText(verdict.broken, c, r)
                                             : RuleText(verdict.broken, StarsPerUnit, c, r));
        return false;
    }
    const int count = verdict.stars;
    if (count == n * StarsPerUnit) {
        MsgBar->SetCaption(kCongratulation);
        MsgBar->SetFontColor(kBarProgress);
        return true;
    }
    MsgBar->SetFontColor(kBarProgress);
    MsgBar->SetFontBold(false);
    MsgBar->SetCaption(toolkit::Format(QStringLiteral("%d Star") +
                                           (count == 1 ? QString() : QStringLiteral("s")) +
                                           QStringLiteral(" placed OK so far."),
                                       {count}));
    return false;
}
