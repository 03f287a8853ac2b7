// Board-wide operations on the cell texts: a cell is its section letter, then "*" when starred.
// Taking the stars away takes the player's crosses with them.
#include "app/u_morvane.h"

#include "casestore/celltext.h"

#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include "engine/board.h"

#include <string>

using casestore::CellCodePoint;
using casestore::CellLetter;
using casestore::CellStarred;

void Tflist::ClearStars()
{
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r) {
            const QString s = StringGrid2->Cells(c, r);
            if (!s.isEmpty())
                StringGrid2->SetCells(c, r, CellLetter(s));
        }
    ClearCrosses();
    ForgetHint();
    ManualMode = false;
    ShownSolution.clear();
}

void Tflist::ClearStarsAndList()
{
    ClearStars();
    ListBox1->Items().Clear();
}

int Tflist::CountStars() const
{
    int count = 0;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r)
            if (CellStarred(StringGrid2->Cells(c, r)))
                ++count;
    return count;
}

bool Tflist::CheckColorCount()
{
    if (!Modified)
        return true;
    // Every distinct letter is a colour of its own, A to J or not: the sections of the board
    // that the search and the hand check read.
    const int distinct = engine::SectionCount(BoardOnGrid());
    if (distinct == StarCount)
        return true;
    toolkit::ShowMessage(toolkit::Format(
        QStringLiteral("You have used %d different colors, %d are required for this %d x %d board"),
        {distinct, StarCount, StarCount, StarCount}));
    return false;
}

engine::Board Tflist::BoardOnGrid() const
{
    // An empty cell breaks the board's invariant; should one ever occur it is a section of
    // its own, as any other character that is no section letter.
    std::u32string letters;
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r) {
            const QString s = StringGrid2->Cells(c, r);
            letters += CellCodePoint(s);
        }
    engine::Board board = engine::ParseBoard(StarCount, letters).board;
    board.SetStarsPerUnit(StarsPerUnit);
    return board;
}
