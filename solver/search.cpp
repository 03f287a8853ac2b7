// The exhaustive search: one star per column, rows tried in ascending order, backtracking when a
// column has no row left; a full placement is kept when its stars lie in N different sections.
#include "app/u_morvane.h"

#include "toolkit/format.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <bitset>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kMaxN = 10;

// The section of each board cell, read from the grid once when a search starts. The section test
// runs on every full placement (479,306 of them at N = 10) and the grid hands out a copy of a
// cell's text on every read; the board cannot change while the search runs. Each distinct first
// character gets a number of its own, letters A to J or not, so a set of sections is a bitset.
struct SectionTable
{
    std::uint8_t id[kMaxN][kMaxN]{}; // [column][row], both from 0

    void Read(const toolkit::StringGrid& grid, int n)
    {
        QChar seen[kMaxN * kMaxN];
        int distinct = 0;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const QString s = grid.Cells(c, r);
                const QChar letter = s.isEmpty() ? QChar() : s.at(0);
                int k = 0;
                while (k < distinct && seen[k] != letter)
                    ++k;
                if (k == distinct)
                    seen[distinct++] = letter;
                id[c][r] = static_cast<std::uint8_t>(k);
            }
    }
};

// One search runs at a time, on the one user-interface thread.
SectionTable sections;

} // namespace

void Tflist::WirthBtnClick(QObject* /*Sender*/)
{
    if (!CheckColorCount())
        return;
    // RowFree and StarRow hold ten entries; the board never has more, the load and the spin
    // edit see to that.
    if (StarCount < 1 || StarCount > kMaxN)
        return;
    History.Clear();
    toolkit::ListItems& items = ListBox1->Items();
    // The view learns of the lines once, when the search is over.
    items.BeginUpdate();
    InitSearch();
    sections.Read(*StringGrid2, StarCount);
    PlaceColumn(1);
    const int count = items.Count();
    if (count == 0)
        items.Add(QStringLiteral("No solutions found"));
    else
        items.Add(toolkit::Format(QStringLiteral(" %d solution%s found"),
                                  {count, count == 1 ? QString() : QStringLiteral("s")}));
    items.EndUpdate();
}

void Tflist::InitSearch()
{
    for (int r = 1; r <= 10; ++r)
        RowFree[static_cast<size_t>(r)] = true;
    ListBox1->Items().Clear();
}

void Tflist::PlaceColumn(int K)
{
    for (int r = 1; r <= StarCount; ++r) {
        if (!RowFree[static_cast<size_t>(r)] || !NotAdjacent(K, r))
            continue;
        StarRow[static_cast<size_t>(K)] = static_cast<std::uint8_t>(r);
        TakeRow(r);
        if (K < StarCount)
            PlaceColumn(K + 1);
        else if (SectionsDistinct())
            RecordSolution();
        FreeRow(r);
    }
}

void Tflist::TakeRow(int R)
{
    RowFree[static_cast<size_t>(R)] = false;
}

void Tflist::FreeRow(int R)
{
    RowFree[static_cast<size_t>(R)] = true;
}

bool Tflist::NotAdjacent(int K, int R) const
{
    if (K == 1)
        return true;
    return std::abs(R - StarRow[static_cast<size_t>(K) - 1]) != 1;
}

bool Tflist::SectionsDistinct() const
{
    std::bitset<kMaxN * kMaxN> seen;
    for (int k = 1; k <= StarCount; ++k) {
        const std::uint8_t id = sections.id[k - 1][StarRow[static_cast<size_t>(k)] - 1];
        if (seen[id])
            return false;
        seen[id] = true;
    }
    return true;
}

void Tflist::RecordSolution()
{
    char line[kMaxN];
    for (int k = 1; k <= StarCount; ++k)
        line[k - 1] = static_cast<char>('0' + StarRow[static_cast<size_t>(k)] % 10);
    ListBox1->Items().Add(line, StarCount);
}
