// The exhaustive search: one star per column, rows tried in ascending order, backtracking when a
// column has no row left; a full placement is kept when its stars lie in N different sections.
#include "app/u_morvane.h"

#include "toolkit/format.h"
#include "toolkit/listbox.h"
#include "toolkit/stringgrid.h"

#include <QSet>

#include <cstdlib>

void Tflist::WirthBtnClick(QObject* /*Sender*/)
{
    if (!CheckColorCount())
        return;
    toolkit::ListItems& items = ListBox1->Items();
    // The view learns of the lines once, when the search is over.
    items.BeginUpdate();
    InitSearch();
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
    // Any first character is a section of its own, letters A to J or not.
    QChar seen[10];
    for (int k = 1; k <= StarCount; ++k) {
        const QString s = StringGrid2->Cells(k - 1, StarRow[static_cast<size_t>(k)] - 1);
        const QChar letter = s.isEmpty() ? QChar() : s.at(0);
        for (int j = 0; j < k - 1; ++j)
            if (seen[j] == letter)
                return false;
        seen[k - 1] = letter;
    }
    return true;
}

void Tflist::RecordSolution()
{
    char line[10];
    for (int k = 1; k <= StarCount; ++k)
        line[k - 1] = static_cast<char>('0' + StarRow[static_cast<size_t>(k)] % 10);
    ListBox1->Items().Add(line, StarCount);
}
