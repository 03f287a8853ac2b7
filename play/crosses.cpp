// Crosses: the player's notes of cells that hold no star. The middle button or X puts one on a
// cell or takes it away. They live beside the cell texts, never in them, so the hand check, the
// search and the case file never see them.
#include "app/u_morvane.h"

#include "casestore/celltext.h"

#include "toolkit/stringgrid.h"

using casestore::CellLetter;
using casestore::CellStarred;

void Tflist::ToggleCross(int X, int Y)
{
    // Crossing is hand play, as a star toggle is: the first one after a load, a paint or a
    // shown solution starts from a board without the program's stars.
    const std::optional<engine::Cell> cell = StartHandAction(X, Y);
    if (!cell || cell->col >= engine::kMaxSide || cell->row >= engine::kMaxSide)
        return;
    const engine::Cell at = *cell;
    const int col = at.col;
    const int row = at.row;
    // A cell holds a star or a cross, never both: crossing a star takes the star away.
    const QString s = StringGrid2->Cells(col, row);
    if (CellStarred(s) && s.back() == QLatin1Char('*'))
        StringGrid2->SetCells(col, row, CellLetter(s));
    Crosses.Toggle(at);
    StringGrid2->update(StringGrid2->CellRect(col, row));
    StringGrid2->NotifyCellName(col, row);
    // The bar follows the stars, as after a toggle; a cross alone brings no congratulation box
    // back on a board that is solved already.
    ReportPlayerStars();
}

bool Tflist::HasCross(int Col, int Row) const
{
    return Col >= 0 && Row >= 0 && Col < engine::kMaxSide && Row < engine::kMaxSide &&
           Crosses.Has({Col, Row});
}

void Tflist::ClearCrosses()
{
    SetCrosses(engine::Stars());
}

void Tflist::SetCrosses(const engine::Stars& Now)
{
    const engine::Stars before = Crosses;
    Crosses = Now;
    // Each cell that gains or loses its cross is drawn again, and a screen reader hears its
    // new name.
    for (int c = 0; c < engine::kMaxSide; ++c)
        for (int r = 0; r < engine::kMaxSide; ++r)
            if (before.Has({c, r}) != Now.Has({c, r})) {
                StringGrid2->update(StringGrid2->CellRect(c, r));
                StringGrid2->NotifyCellName(c, r);
            }
}
