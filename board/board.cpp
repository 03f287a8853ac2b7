// Board-wide operations on the cell texts: a cell is its section letter, then "*" when starred.
#include "app/u_morvane.h"

#include "toolkit/dialogs.h"
#include "toolkit/format.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include "engine/board.h"

#include <QSet>

#include <string>

void Tflist::ClearStars()
{
    for (int c = 0; c < StarCount; ++c)
        for (int r = 0; r < StarCount; ++r) {
            const QString s = StringGrid2->Cells(c, r);
            if (!s.isEmpty())
                StringGrid2->SetCells(c, r, s.left(1));
        }
    ManualMode = false;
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
            if (StringGrid2->Cells(c, r).size() == 2)
                ++count;
    return count;
}

bool Tflist::CheckColorCount()
{
    if (!Modified)
        return true;
    // Every distinct first character is a colour of its own, letters A to J or not, the same
    // rule by which the search and the hand check tell sections apart.
    QSet<QChar> letters;
    for (int c = 0; c < StringGrid2->ColCount(); ++c)
        for (int r = 0; r < StringGrid2->RowCount(); ++r) {
            const QString s = StringGrid2->Cells(c, r);
            if (!s.isEmpty())
                letters.insert(s.at(0));
        }
    const int distinct = static_cast<int>(letters.size());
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
            letters += s.isEmpty() ? char32_t(0) : char32_t(s.at(0).unicode());
        }
    return engine::ParseBoard(StarCount, letters).board;
}
