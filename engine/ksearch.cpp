// The k-star search. A position keeps, for every row and column, the cells still open and the
// stars placed as bit masks (sides up to 25 fit 32 bits), and the stars and open cells of each
// section. Before each branch it draws every conclusion of the counts: a full unit crosses its
// other cells, a unit with as many open cells as stars to go takes them all, and a line, or two
// neighbouring lines, cannot hold more stars than its open cells hold without two touching (two
// neighbouring rows hold at most one star per column, none in neighbouring columns); where that
// bound is met exactly, the cells every packing takes get their stars and the cells none takes
// are crossed; a section covered by as many 2 x 2 blocks as it lacks stars has one in each.
// With Reasoning::Bands it also counts the stars of bands of neighbouring lines against the
// sections that lie in them or meet them, and tries a star on every open cell, crossing those
// that lead to a contradiction and settling what the trials of all the open cells of a unit
// agree on; from side 12 the trials count the bands against the sections meeting them too,
// while that kills enough trials to pay, and once a proof runs long, in every trial whose
// units alone settled many cells. It branches on the cell whose trial settled the most. On large
// boards it tries each cell crossed as well, and settles what the trials of the cells of a 2 x 2
// block agree on where a section has as many blocks as stars to go, and, where the packing of two
// neighbouring lines leaves a star to a window of a few places, what those of the window's cells
// agree on. Otherwise branching picks a section first, since a star there settles the most.
#include "engine/ksearch.h"

#include "engine/generator.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <vector>

// On x86-64 with GCC or Clang, ksearch_fast.cpp builds the search a second time.
#if defined(__x86_64__) && defined(__GNUC__)
#define KSEARCH_HAS_FAST 1
#include <cpuid.h>
#else
#define KSEARCH_HAS_FAST 0
#endif

#ifdef MORVANE_KSEARCH_FAST
// Built a second time by ksearch_fast.cpp with the bit instructions of x86-64 processors of
// the last decade, which SearchStars takes where the processor has them. The target is set
// after every header, so only this file's own functions take it, all of internal linkage but
// the entry point: no copy of a shared inline function built for it can stand in for the
// portable one.
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("popcnt,bmi,bmi2,lzcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("popcnt,bmi,bmi2,lzcnt")
#endif
#endif

namespace engine::detail {

namespace {

using Mask = std::uint32_t;
constexpr int kN = kMaxBoardSide;

// The bits set, in a few instructions: without a target processor named, std::popcount is a
// call into the compiler's library, which took a third of the search's time.
constexpr int Ones(Mask m)
{
#ifdef MORVANE_KSEARCH_FAST
    return __builtin_popcount(m);
#else
    m = m - ((m >> 1) & 0x55555555u);
    m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
    return static_cast<int>((((m + (m >> 4)) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
#endif
}
static_assert(Ones(0) == 0 && Ones(1) == 1 && Ones(0xFFFFFFFFu) == 32 && Ones(0x01000101u) == 3);

// The most cells of a line that hold stars without two side by side, taken greedily from the
// low end and from the high end: the cells both take lie in every such packing, the cells
// neither takes in none. From the low end, a run of open cells gives its first cell and every
// second one after it: the cells of even place in a run that starts at an even place, else
// those of odd place. Adding a run's first bit clears the run, which picks the runs out.
Mask LowPacking(Mask m)
{
    constexpr Mask even = 0x55555555u;
    const Mask firsts = m & ~(m << 1);
    const Mask oddRuns = ((m + (firsts & ~even)) ^ m) & m;
    return m & (even ^ oddRuns);
}

Mask HighPacking(Mask m)
{
    Mask taken = 0;
    while (m) {
        const Mask bit = Mask(1) << (31 - std::countl_zero(m));
        taken |= bit;
        m &= ~(bit | (bit >> 1));
    }
    return taken;
}

constexpr int kSections = 256;
constexpr int kFewSections = 32; // room for the N sections of any side

// What the board alone fixes: sections numbered from 0 and each one's cells by row.
struct Shape
{
    int n = 0;
    int k = 1;
    int sections = 0;
    // Whether each section needs k stars: only with exactly N sections. With more, some section
    // of a solution holds fewer, and each is only "at most k".
    bool exact = true;
    std::uint8_t section[kN][kN]{}; // [row][column]
    Mask cells[kSections][kN]{};    // [section][row]
    int top[kSections]{};
    int bottom[kSections]{};
    // The same by column, for boards of N sections, the only ones that count bands.
    Mask colCells[kN][kN]{}; // [section][column]: rows
    int left[kN]{};
    int right[kN]{};

    // False when the board has fewer than N sections: they cannot hold N x k stars.
    bool Read(const Board& board)
    {
        n = board.Side();
        k = board.StarsPerUnit();
        int number[256];
        for (int& s : number)
            s = -1;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                int& s = number[board.Section({c, r})];
                if (s < 0) {
                    s = sections++;
                    top[s] = r;
                    bottom[s] = r;
                }
                section[r][c] = static_cast<std::uint8_t>(s);
                cells[s][r] |= Mask(1) << c;
                top[s] = r < top[s] ? r : top[s];
                bottom[s] = r > bottom[s] ? r : bottom[s];
            }
        exact = sections == n;
        if (exact)
            for (int s = 0; s < n; ++s) {
                left[s] = n;
                for (int c = 0; c < n; ++c)
                    for (int r = top[s]; r <= bottom[s]; ++r)
                        if (cells[s][r] >> c & 1) {
                            colCells[s][c] |= Mask(1) << r;
                            left[s] = c < left[s] ? c : left[s];
                            right[s] = c;
                        }
            }
        return sections >= n;
    }
};

// With room for `Sections` sections: a board of few, as every board the trials run on, takes
// the small one, which the trials copy twice a cell in half the time.
template <int Sections> struct PositionOf
{
    Mask open[kN]{};    // by row: cells neither star nor crossed
    Mask openCol[kN]{}; // the same by column
    Mask star[kN]{};    // by row
    std::uint8_t rowStars[kN]{};
    std::uint8_t colStars[kN]{};
    std::uint8_t sectionStars[Sections]{};
    std::uint8_t sectionOpen[Sections]{};
    // The units whose cells changed since their rules last looked, and whether any cell did
    // since the bands were last counted, in full or for the sections meeting them alone.
    Mask dirtyRows = 0;
    Mask dirtyCols = 0;
    std::uint64_t dirtySections[(Sections + 63) / 64]{};
    // One byte, so that a cross sets both with one store: the bits of BandCount::Full and
    // BandCount::Meeting.
    std::uint8_t bandsStale = 3;
};

template <int Sections> class Solver
{
    using Position = PositionOf<Sections>;
    static constexpr int kWords = (Sections + 63) / 64;

  public:
    Solver(const Shape& shape, StarsVisit visit, void* context, Random* random, long branches,
           Reasoning reasoning)
        : m_shape(shape), m_visit(visit), m_context(context), m_random(random),
          m_branches(branches), m_bands(reasoning == Reasoning::Bands && shape.exact),
          m_bothWays(m_bands && shape.n >= kBothWaysSide),
          m_windows(m_bothWays && (shape.n + 1) / 2 - 2 * shape.k <= 1),
          m_meeting(m_bands && shape.n >= kMeetingSide)
    {
        if (m_bothWays)
            m_tried.resize(kN * kN);
    }

    // False when the search ran out of branches.
    bool Run()
    {
        Position p;
        const int n = m_shape.n;
        for (int r = 0; r < n; ++r) {
            p.open[r] = (Mask(1) << n) - 1;
            p.openCol[r] = (Mask(1) << n) - 1;
            for (int c = 0; c < n; ++c)
                ++p.sectionOpen[m_shape.section[r][c]];
        }
        p.dirtyRows = p.dirtyCols = (Mask(1) << n) - 1;
        for (int s = 0; s < m_shape.sections; ++s)
            p.dirtySections[s / 64] |= std::uint64_t(1) << s % 64;
        Branch(p);
        return !m_outOfBranches;
    }

  private:
    void Cross(Position& p, int r, int c) const
    {
        const Mask bit = Mask(1) << c;
        if (!(p.open[r] & bit))
            return;
        p.open[r] &= ~bit;
        p.openCol[c] &= ~(Mask(1) << r);
        const int s = m_shape.section[r][c];
        --p.sectionOpen[s];
        p.dirtyRows |= Mask(1) << r;
        p.dirtyCols |= bit;
        p.dirtySections[s / 64] |= std::uint64_t(1) << s % 64;
        p.bandsStale = 3;
    }

    void CrossInRow(Position& p, int r, Mask cols) const
    {
        for (Mask m = cols & p.open[r]; m; m &= m - 1)
            Cross(p, r, std::countr_zero(m));
    }

    // False when the cell is no longer open or a unit would hold more than k stars.
    bool Place(Position& p, int r, int c) const
    {
        if (!(p.open[r] >> c & 1))
            return false;
        Cross(p, r, c);
        p.star[r] |= Mask(1) << c;
        const int k = m_shape.k;
        if (++p.rowStars[r] > k || ++p.colStars[c] > k ||
            ++p.sectionStars[m_shape.section[r][c]] > k)
            return false;
        const Mask around = (Mask(7) << c) >> 1;
        for (int rr = r - 1; rr <= r + 1; ++rr)
            if (rr >= 0 && rr < m_shape.n)
                CrossInRow(p, rr, around);
        return true;
    }

    // One line, or two neighbouring ones, whose open places (columns or rows) are `open` and
    // which still lacks `need` stars. Where the packings hold exactly that many, `cross` gets
    // the places that none of them uses and `take` those that all of them use.
    struct Packing
    {
        bool possible = true;
        Mask cross = 0;
        Mask take = 0;
    };
    // No shortcut on the count of open places: the packing costs a few instructions, a branch
    // on that count is mispredicted as often as not.
    static Packing Bound(Mask open, int need)
    {
        const Mask low = LowPacking(open);
        const int most = Ones(low);
        if (most != need)
            return {most > need, 0, 0};
        const Mask high = HighPacking(open);
        return {true, open & ~(low | high), low & high};
    }

    // A section's open cells covered by 2 x 2 blocks, each of which holds one star at most.
    // Row by row, the blocks begin at the open cells the row above's blocks leave uncovered,
    // each at the lowest one left and covering the next column too: the greedy packing from
    // the low end, which LowPacking draws at once. Gives the blocks, and from the section's top
    // row to its bottom its open cells in `here` (and none in the row below) and the blocks'
    // first cells in `starts`.
    int CoverBlocks(const Position& p, int s, Mask here[kN + 1], Mask starts[kN]) const
    {
        int blocks = 0;
        Mask covered = 0; // by the blocks begun in the row above
        const int bottom = m_shape.bottom[s];
        for (int r = m_shape.top[s]; r <= bottom; ++r) {
            here[r] = p.open[r] & m_shape.cells[s][r];
            starts[r] = LowPacking(here[r] & ~covered);
            blocks += Ones(starts[r]);
            covered = starts[r] | starts[r] << 1;
        }
        here[bottom + 1] = 0;
        return blocks;
    }

    // Fewer blocks than stars to go cannot be; as many, and a block with one open cell of the
    // section has its star there.
    bool Blocks(Position& p, int s, int need) const
    {
        Mask here[kN + 1];
        Mask starts[kN];
        // Counted to the end, as the count past the stars to go ends no loop early enough to
        // pay for its mispredicted branch.
        const int blocks = CoverBlocks(p, s, here, starts);
        if (blocks != need)
            return blocks > need;
        for (int r = m_shape.top[s]; r <= m_shape.bottom[s]; ++r) {
            const Mask single = starts[r] & ~(here[r] >> 1) & ~(here[r + 1] | here[r + 1] >> 1);
            for (Mask m = single; m; m &= m - 1)
                if (!Place(p, r, std::countr_zero(m)))
                    return false;
        }
        return true;
    }

    bool Row(Position& p, int r) const
    {
        const int need = m_shape.k - p.rowStars[r];
        const Packing b = Bound(p.open[r], need);
        if (!b.possible)
            return false;
        CrossInRow(p, r, need == 0 ? p.open[r] : b.cross);
        for (Mask m = need == 0 ? 0 : b.take; m; m &= m - 1)
            if (!Place(p, r, std::countr_zero(m)))
                return false;
        return true;
    }

    bool Column(Position& p, int c) const
    {
        const int need = m_shape.k - p.colStars[c];
        const Packing b = Bound(p.openCol[c], need);
        if (!b.possible)
            return false;
        for (Mask m = need == 0 ? p.openCol[c] : b.cross; m; m &= m - 1)
            Cross(p, std::countr_zero(m), c);
        for (Mask m = need == 0 ? 0 : b.take; m; m &= m - 1)
            if (!Place(p, std::countr_zero(m), c))
                return false;
        return true;
    }

    bool Section(Position& p, int s) const
    {
        const int need = m_shape.k - p.sectionStars[s];
        const int open = p.sectionOpen[s];
        if (!m_shape.exact && need > 0)
            return true;
        if (open < need)
            return false;
        if (open == 0)
            return true;
        if (need > 0 && open > need) {
            // A block holds four cells at most: more than 4 x need open cells take more blocks
            // than stars to go.
            return open > 4 * need || Blocks(p, s, need);
        }
        // Full: the rest is crossed; as many open cells as stars to go: all take one.
        for (int r = m_shape.top[s]; r <= m_shape.bottom[s]; ++r)
            for (Mask m = p.open[r] & m_shape.cells[s][r]; m; m &= m - 1)
                if (need == 0)
                    Cross(p, r, std::countr_zero(m));
                else if (!Place(p, r, std::countr_zero(m)))
                    return false;
        return true;
    }

    // A pair's place that every packing uses holds a star in one of its two lines: where only
    // one of them is open there, that one.
    bool RowPair(Position& p, int r) const
    {
        const int need = 2 * m_shape.k - p.rowStars[r] - p.rowStars[r + 1];
        if (need == 0)
            return true;
        const Packing b = Bound(p.open[r] | p.open[r + 1], need);
        if (!b.possible)
            return false;
        CrossInRow(p, r, b.cross);
        CrossInRow(p, r + 1, b.cross);
        for (Mask m = b.take & (p.open[r] ^ p.open[r + 1]); m; m &= m - 1) {
            const int c = std::countr_zero(m);
            if (!Place(p, p.open[r] >> c & 1 ? r : r + 1, c))
                return false;
        }
        return true;
    }

    bool ColumnPair(Position& p, int c) const
    {
        const int need = 2 * m_shape.k - p.colStars[c] - p.colStars[c + 1];
        if (need == 0)
            return true;
        const Packing b = Bound(p.openCol[c] | p.openCol[c + 1], need);
        if (!b.possible)
            return false;
        for (Mask m = b.cross; m; m &= m - 1) {
            Cross(p, std::countr_zero(m), c);
            Cross(p, std::countr_zero(m), c + 1);
        }
        for (Mask m = b.take & (p.openCol[c] ^ p.openCol[c + 1]); m; m &= m - 1) {
            const int r = std::countr_zero(m);
            if (!Place(p, r, p.openCol[c] >> r & 1 ? c : c + 1))
                return false;
        }
        return true;
    }

    // The cells of sections in `in` (or, with `inside` false, of the others) crossed where
    // they lie in rows `rows` and columns `cols`.
    void CrossSections(Position& p, Mask in, bool inside, Mask rows, Mask cols) const
    {
        for (Mask m = rows; m; m &= m - 1) {
            const int r = std::countr_zero(m);
            Mask theirs = 0;
            for (Mask s = in; s; s &= s - 1)
                theirs |= m_shape.cells[std::countr_zero(s)][r];
            CrossInRow(p, r, cols & (inside ? theirs : ~theirs));
        }
    }

    // Counting over bands of neighbouring lines. A band of rows a..b lacks `band` stars; the
    // sections with open cells only in the band must put all they lack there, and only the
    // sections with open cells in the band can fill it. So the first lack more than `band`
    // cannot be, and exactly `band` leaves the band's other cells empty; the second lack less
    // than `band` cannot be, and exactly `band` leaves their cells outside the band empty. The
    // same for bands of columns. Only for boards of N sections, where each needs k, so that
    // the sections fit the bits of a Mask. A section counts as meeting a band when the band
    // crosses the span from its first to its last open line: that may count one more than
    // meets it, which only weakens the bound, and lets every band be read from sums by line.
    // With `within` false, only the sections meeting each band are counted: a check of a few
    // sums by line, cheap enough for the trials.
    bool Bands(Position& p, bool within) const
    {
        const int n = m_shape.n;
        const int k = m_shape.k;
        int need[kN];
        int first[2][kN];
        int last[2][kN];
        for (int s = 0; s < n; ++s) {
            need[s] = k - p.sectionStars[s];
            if (need[s] == 0)
                continue;
            const Mask* cells = m_shape.cells[s];
            const Mask* colCells = m_shape.colCells[s];
            int top = m_shape.top[s];
            int bottom = m_shape.bottom[s];
            while (top <= bottom && !(p.open[top] & cells[top]))
                ++top;
            if (top > bottom)
                return false;
            while (!(p.open[bottom] & cells[bottom]))
                --bottom;
            int left = m_shape.left[s];
            int right = m_shape.right[s];
            while (!(p.openCol[left] & colCells[left]))
                ++left;
            while (!(p.openCol[right] & colCells[right]))
                --right;
            first[0][s] = top;
            last[0][s] = bottom;
            first[1][s] = left;
            last[1][s] = right;
        }
        if (within)
            return BandsAlong<true>(p, false, need, first[0], last[0]) &&
                   BandsAlong<true>(p, true, need, first[1], last[1]);
        return BandsAlong<false>(p, false, need, first[0], last[0]) &&
               BandsAlong<false>(p, true, need, first[1], last[1]);
    }

    // The bands of rows, or of columns, given each section's need and the span of its open
    // lines. With sums by line, a band's lack and open cells, and the need and open cells of
    // the sections that meet it, take a subtraction each; those that lie in it are summed as
    // the band grows. One pass over the lines builds the sums and reads the bands ending there.
    template <bool Within>
    bool BandsAlong(Position& p, bool columns, const int need[], const int first[],
                    const int last[]) const
    {
        const int n = m_shape.n;
        const int k = m_shape.k;
        const std::uint8_t* stars = columns ? p.colStars : p.rowStars;
        const Mask* lineOpen = columns ? p.openCol : p.open;
        const Mask all = (Mask(1) << n) - 1;
        // By line: the need and open cells of the sections whose span ends just before it, and
        // of those whose span begins there.
        int endNeed[kN + 1]{};
        int endOpen[kN + 1]{};
        int beginNeed[kN]{};
        int beginOpen[kN]{};
        Mask endsAt[kN]{};
        // A band's lack grows with it, and the sections within it or meeting it change only
        // where a section's span begins or ends: so the bands to read for those within begin
        // where a section begins and end where one ends, and for those meeting, begin after
        // one ends (or at 0) and end before one begins (or at the last line). The other bands
        // differ from one of those by full lines, which add nothing and have no open cells.
        Mask firsts = 0;
        Mask afterLasts = 1;
        for (int s = 0; s < n; ++s)
            if (need[s] > 0) {
                endNeed[last[s] + 1] += need[s];
                endOpen[last[s] + 1] += p.sectionOpen[s];
                beginNeed[first[s]] += need[s];
                beginOpen[first[s]] += p.sectionOpen[s];
                if (Within)
                    endsAt[last[s]] |= Mask(1) << s;
                firsts |= Mask(1) << first[s];
                afterLasts |= Mask(1) << (last[s] + 1);
            }
        // Before line i: the lines' lack and open cells, and the need and open cells of the
        // sections that end before it.
        int lack[kN + 1];
        int open[kN + 1];
        int endedNeed[kN];
        int endedOpen[kN];
        lack[0] = open[0] = 0;
        int begunNeed = 0; // of the sections that begin at line b or before
        int begunOpen = 0;
        const auto lines = [all, n](int a, int b) {
            return (all >> (n - 1 - b)) & ~((Mask(1) << a) - 1);
        };
        const auto cross = [&](Mask sections, bool inside, Mask band) {
            CrossSections(p, sections, inside, columns ? all : band, columns ? band : all);
        };
        // For the band a..b, `within[a]` holds lack[a] plus the need of the sections within
        // it, `withinOpen[a]` their open cells.
        int within[kN];
        int withinOpen[kN];
        int mostEnded = -1 << 30; // the most of endedNeed[a] - lack[a] for a <= b
        Mask most = 0;            // the lines a where it is reached
        for (int b = 0; b < n; ++b) {
            lack[b + 1] = lack[b] + k - stars[b];
            open[b + 1] = open[b] + Ones(lineOpen[b]);
            endedNeed[b] = (b > 0 ? endedNeed[b - 1] : 0) + endNeed[b];
            endedOpen[b] = (b > 0 ? endedOpen[b - 1] : 0) + endOpen[b];
            begunNeed += beginNeed[b];
            begunOpen += beginOpen[b];
            if (Within && (firsts >> b & 1)) {
                within[b] = lack[b];
                withinOpen[b] = 0;
            }
            if (Within && endsAt[b]) {
                for (Mask m = endsAt[b]; m; m &= m - 1) {
                    const int s = std::countr_zero(m);
                    for (Mask f = firsts & (all >> (n - 1 - first[s])); f; f &= f - 1) {
                        within[std::countr_zero(f)] += need[s];
                        withinOpen[std::countr_zero(f)] += p.sectionOpen[s];
                    }
                }
                for (Mask f = firsts & (all >> (n - 1 - b)); f; f &= f - 1) {
                    const int a = std::countr_zero(f);
                    if (within[a] < lack[b + 1] || (a == 0 && b == n - 1))
                        continue;
                    if (within[a] > lack[b + 1])
                        return false;
                    // Only the sections within fill the band: the rest of its cells is empty,
                    // if there is any.
                    if (open[b + 1] - open[a] > withinOpen[a]) {
                        Mask inside = 0;
                        for (int s = 0; s < n; ++s)
                            if (need[s] > 0 && first[s] >= a && last[s] <= b)
                                inside |= Mask(1) << s;
                        cross(inside, false, lines(a, b));
                    }
                }
            }
            if (afterLasts >> b & 1) {
                const int ended = endedNeed[b] - lack[b];
                if (ended > mostEnded) {
                    mostEnded = ended;
                    most = 0;
                }
                if (ended == mostEnded)
                    most |= Mask(1) << b;
            }
            if (b + 1 < n && !(firsts >> (b + 1) & 1))
                continue;
            // The sections meeting a..b need begunNeed - endedNeed[a] (those begun by b, less
            // those ended before a): no less than the band's lack lack[b + 1] - lack[a].
            const int room = begunNeed - lack[b + 1];
            if (room < mostEnded)
                return false;
            if (room > mostEnded)
                continue;
            for (Mask m = most; m; m &= m - 1) {
                const int a = std::countr_zero(m);
                if (a == 0 && b == n - 1)
                    continue;
                // They put all they need in the band: their cells outside it are empty.
                if (begunOpen - endedOpen[a] > open[b + 1] - open[a]) {
                    Mask touching = 0;
                    for (int s = 0; s < n; ++s)
                        if (need[s] > 0 && last[s] >= a && first[s] <= b)
                            touching |= Mask(1) << s;
                    cross(touching, true, all & ~lines(a, b));
                }
            }
        }
        return true;
    }

    // How much of the counting over bands Propagate does.
    enum class BandCount
    {
        None = 0,
        Full = 1,
        Meeting = 2 // only the sections that meet each band
    };

    // Every conclusion of each unit's count and of each line or pair of lines, until none is
    // left, and with `bands` those of the bands too; false on a contradiction. Reasoning::Units
    // looks at every unit on every pass, in the order the generator's boards were made with;
    // otherwise a pass looks only at the units whose cells changed, which comes to the same.
    bool Propagate(Position& p, BandCount bands) const
    {
        const int n = m_shape.n;
        const Mask all = (Mask(1) << n) - 1;
        for (;;) {
            const bool every = !m_bands;
            const Mask rows = every ? all : p.dirtyRows;
            const Mask cols = every ? all : p.dirtyCols;
            std::uint64_t sections[kWords];
            std::uint64_t anySection = 0;
            for (int w = 0; w < kWords; ++w) {
                sections[w] = every ? ~std::uint64_t(0) : p.dirtySections[w];
                anySection |= sections[w];
                p.dirtySections[w] = 0;
            }
            p.dirtyRows = p.dirtyCols = 0;
            if (!rows && !cols && !anySection) {
                const bool full = bands == BandCount::Full;
                const int which = static_cast<int>(bands);
                if (!m_bands || !(p.bandsStale & which))
                    return true;
                // A full count is a count of those meeting the bands too.
                p.bandsStale = full ? 0 : p.bandsStale & ~which;
                if (!Bands(p, full)) {
                    m_bandsFailed = true;
                    m_bandsSettled += full;
                    return false;
                }
                m_bandsSettled += full && (p.dirtyRows | p.dirtyCols);
                continue;
            }
            for (Mask m = rows; m; m &= m - 1)
                if (!Row(p, std::countr_zero(m)))
                    return false;
            for (Mask m = cols; m; m &= m - 1)
                if (!Column(p, std::countr_zero(m)))
                    return false;
            for (int w = 0; w < kWords; ++w)
                for (std::uint64_t m = sections[w]; m; m &= m - 1) {
                    const int s = w * 64 + std::countr_zero(m);
                    if (s < m_shape.sections && !Section(p, s))
                        return false;
                }
            // A pair looks again when either of its lines changed.
            for (Mask m = (rows | rows >> 1) & (all >> 1); m; m &= m - 1)
                if (!RowPair(p, std::countr_zero(m)))
                    return false;
            for (Mask m = (cols | cols >> 1) & (all >> 1); m; m &= m - 1)
                if (!ColumnPair(p, std::countr_zero(m)))
                    return false;
            if (every && !p.dirtyRows && !p.dirtyCols)
                return true;
        }
    }

    // The open cells, by row, of the unit with stars to go and the least room to spare; false
    // when every unit is full.
    bool Unit(const Position& p, Mask in[kN]) const
    {
        const int n = m_shape.n;
        const int k = m_shape.k;
        int best = 1 << 30;
        int kind = -1;
        int index = 0;
        const auto consider = [&](int need, int open, int unitKind, int i) {
            if (need == 0)
                return;
            // Sections first: branching there settles the most.
            const int score = (unitKind == 2 ? 0 : 1 << 20) + (open - need) * 64 + open;
            if (score < best) {
                best = score;
                kind = unitKind;
                index = i;
            }
        };
        for (int s = 0; s < n && m_shape.exact; ++s)
            consider(k - p.sectionStars[s], p.sectionOpen[s], 2, s);
        for (int r = 0; r < n; ++r)
            consider(k - p.rowStars[r], Ones(p.open[r]), 0, r);
        for (int c = 0; c < n; ++c)
            consider(k - p.colStars[c], Ones(p.openCol[c]), 1, c);
        if (kind < 0)
            return false;
        for (int r = 0; r < n; ++r)
            in[r] = p.open[r] & (kind == 0   ? (r == index ? ~Mask(0) : 0)
                                 : kind == 1 ? Mask(1) << index
                                             : m_shape.cells[index][r]);
        return true;
    }

    // One open cell of the unit Unit chooses: the first, or a drawn one. False when every unit
    // is full.
    bool Choose(const Position& p, int& row, int& col) const
    {
        Mask in[kN];
        if (!Unit(p, in))
            return false;
        const int n = m_shape.n;
        int skip = 0;
        if (m_random) {
            int count = 0;
            for (int r = 0; r < n; ++r)
                count += Ones(in[r]);
            skip = m_random->Below(count);
        }
        for (int r = 0; r < n; ++r)
            for (Mask m = in[r]; m; m &= m - 1)
                if (skip-- == 0) {
                    row = r;
                    col = std::countr_zero(m);
                    return true;
                }
        return false; // not reached: a unit with stars to go has open cells after Propagate
    }

    int OpenCells(const Position& p) const
    {
        int open = 0;
        for (int r = 0; r < m_shape.n; ++r)
            open += Ones(p.open[r]);
        return open;
    }

    // The cells of row `r` that `q` has crossed, and the places past the side.
    static Mask Crossed(const Position& q, int r) { return ~(q.open[r] | q.star[r]); }

    // Cells to settle, by row: those to cross and those to star.
    struct Settle
    {
        Mask cross[kN]{};
        Mask star[kN]{};
    };

    // What every trial of a set of alternatives agrees on, one of which holds in every
    // solution: the cells all of them cross and the stars all of them place.
    struct Agreement : Settle
    {
        bool any = false;

        void Add(const Position& trial, int n)
        {
            for (int r = 0; r < n; ++r) {
                const Mask crossed = Crossed(trial, r);
                this->cross[r] = any ? this->cross[r] & crossed : crossed;
                this->star[r] = any ? this->star[r] & trial.star[r] : trial.star[r];
            }
            any = true;
        }
    };

    // Settles in `p` what `s` holds and `p` does not; false on a contradiction. `settled` is
    // set when a cell changed.
    bool Apply(Position& p, const Settle& s, bool& settled) const
    {
        for (int r = 0; r < m_shape.n; ++r) {
            for (Mask m = s.cross[r] & p.open[r]; m; m &= m - 1) {
                Cross(p, r, std::countr_zero(m));
                settled = true;
            }
            for (Mask m = s.star[r] & p.open[r]; m; m &= m - 1) {
                if (!Place(p, r, std::countr_zero(m)))
                    return false;
                settled = true;
            }
        }
        return true;
    }

    // Two neighbouring lines that lack `need` stars hold at most one on each place (the pair of
    // cells across both lines) and none on neighbouring places. The places outside a window of
    // consecutive places hold no more than the packings of those before it, taken from the low
    // end, and of those after it, taken from the high end; where that is fewer than `need`,
    // the window's open cells hold a star. Only windows of three places at most are kept:
    // the trials of wider ones rarely agree.
    struct Window
    {
        bool columns;
        int first;  // the pair's first line
        Mask in[2]; // the window's open places in each line
        // The row and column of place `place` of line `line`.
        int Row(int line, int place) const { return columns ? place : first + line; }
        int Column(int line, int place) const { return columns ? first + line : place; }
    };

    // The windows of the position, into `found`.
    int FindWindows(const Position& p, Window* found) const
    {
        const int n = m_shape.n;
        const int k = m_shape.k;
        int count = 0;
        for (int columns = 0; columns < 2; ++columns)
            for (int a = 0; a + 1 < n; ++a) {
                const Mask first = columns ? p.openCol[a] : p.open[a];
                const Mask second = columns ? p.openCol[a + 1] : p.open[a + 1];
                const std::uint8_t* stars = columns ? p.colStars : p.rowStars;
                const int need = 2 * k - stars[a] - stars[a + 1];
                const Mask places = first | second;
                const Mask low = LowPacking(places);
                // Three places hold two stars at most, so the rest holds at least all the
                // places hold less two.
                if (need <= 0 || Ones(low) > need + 1)
                    continue;
                const Mask high = HighPacking(places);
                int to = 0;                  // the window's last place, moving on with its first
                int after = Ones(high >> 1); // the packing from the high end beyond it
                for (Mask m = places; m; m &= m - 1) {
                    const int from = std::countr_zero(m);
                    const int before = Ones(low & ((Mask(1) << from) - 1));
                    for (; to < from; after -= high >> to & 1)
                        ++to;
                    for (; to < n && after >= need - before; after -= high >> to & 1)
                        ++to;
                    if (to >= n)
                        break;
                    const Mask window = ((Mask(2) << to) - 1) & ~((Mask(1) << from) - 1);
                    const Window w{columns == 1, a, {first & window, second & window}};
                    if (Ones(places & window) <= 3 && Ones(w.in[0]) + Ones(w.in[1]) >= 2)
                        found[count++] = w;
                }
            }
        return count;
    }

    // What the star trials of some cells agree on holds where one of them has a star: the
    // cells of rows top to top + rows - 1 in `cells`, by row. Those crossed since cannot be
    // that one; where one has its star already, the agreement adds nothing. `tried` has the
    // cells whose trial is in m_tried.
    bool AgreeOn(Position& p, int top, int rows, const Mask* cells, const Mask tried[kN],
                 bool& settled) const
    {
        const int n = m_shape.n;
        const Settle* trials[6];
        int count = 0;
        for (int i = 0; i < rows; ++i) {
            const int r = top + i;
            if (cells[i] & p.star[r])
                return true;
            if (cells[i] & p.open[r] & ~tried[r])
                return true; // not reached: each cell still open was tried
            for (Mask m = cells[i] & tried[r]; m; m &= m - 1)
                trials[count++] = &m_tried[r * kN + std::countr_zero(m)];
        }
        if (count == 0)
            return false; // every cell crossed: none can hold the star
        Settle agreed;
        Mask news = 0;
        for (int r = 0; r < n; ++r) {
            agreed.cross[r] = p.open[r];
            agreed.star[r] = p.open[r];
            for (int i = 0; i < count; ++i) {
                agreed.cross[r] &= trials[i]->cross[r];
                agreed.star[r] &= trials[i]->star[r];
            }
            news |= agreed.cross[r] | agreed.star[r];
        }
        return !news || Apply(p, agreed, settled);
    }

    bool AgreeOnWindow(Position& p, const Window& w, const Mask tried[kN], bool& settled) const
    {
        if (!w.columns)
            return AgreeOn(p, w.first, 2, w.in, tried, settled);
        // The rows from the window's first open place to its last, which may lie further
        // apart than its three places at most.
        const Mask in = w.in[0] | w.in[1];
        const int top = std::countr_zero(in);
        const int rows = 32 - std::countl_zero(in) - top;
        Mask cells[kN];
        for (int i = 0; i < rows; ++i)
            cells[i] = (w.in[0] >> (top + i) & 1) << w.first | (w.in[1] >> (top + i) & 1)
                                                                   << (w.first + 1);
        return AgreeOn(p, top, rows, cells, tried, settled);
    }

    // A section covered by as many blocks as it lacks stars has one in each block (CoverBlocks
    // covers it so): what the trials of a block's cells agree on holds.
    bool AgreeOnBlocks(Position& p, const Mask tried[kN], bool& settled) const
    {
        for (int s = 0; s < m_shape.n; ++s) {
            const int need = m_shape.k - p.sectionStars[s];
            if (need <= 0 || p.sectionOpen[s] > 4 * need)
                continue;
            const int top = m_shape.top[s];
            const int bottom = m_shape.bottom[s];
            Mask here[kN + 1];
            Mask starts[kN];
            const int blocks = CoverBlocks(p, s, here, starts);
            if (blocks != need)
                continue;
            for (int r = top; r <= bottom; ++r)
                for (Mask m = starts[r]; m; m &= m - 1) {
                    const Mask block = Mask(3) << std::countr_zero(m);
                    const Mask cells[2] = {here[r] & block, here[r + 1] & block};
                    if (Ones(cells[0]) + Ones(cells[1]) > 1 &&
                        !AgreeOn(p, r, r < bottom ? 2 : 1, cells, tried, settled))
                        return false;
                }
        }
        return true;
    }

    enum class Round
    {
        Nothing, // the trials settled no cell
        Settled,
        Dead
    };

    // A trial of a star on each open cell, with the rules of the units and the count of the
    // sections meeting each band: one that leads to a contradiction cannot be, so the cell is
    // crossed. Each unit with stars to go has one on some open cell, so what the trials of all
    // its cells agree on holds too. Gives the cell whose star settled the most others, the
    // branch that narrows the search most.
    // On large boards each cell is tried crossed as well: one whose cross leads to a
    // contradiction gets its star, what both sides agree on holds, and the branch is the cell
    // whose two sides together settle the most (the product, so that neither side is left
    // wide open).
    Round Trials(Position& p, int& row, int& col)
    {
        const int n = m_shape.n;
        // The bands are counted in every star trial after a round where they paid; after one
        // where they did not, in the first kMeetingProbe trials of a round only, once the full
        // counts at kMeetingSettled nodes have settled a cell since. The probe's yield counts
        // only the trials whose units held, the only ones that pay for a count. After
        // kDeepRounds rounds, the trials that are Deep count them in any round.
        bool meeting = m_meeting && (m_meetingPays || m_bandsSettled >= kMeetingSettled);
        const bool deep = m_meeting && (++m_rounds > kDeepRounds || meeting);
        int counted = 0; // star trials that counted the bands, the units having held
        int killed = 0;  // ... and that the bands then found could not be
        const int open = OpenCells(p);
        bool settled = false;
        int most = -1;
        // By unit: rows, then columns, then sections (as many as the side, for the bands).
        Agreement units[3 * kN];
        bool unitsHold = true; // false once a star settles mid-round: a unit may be full
        Settle bothSides;      // what each cell's two sides agree on
        Mask tried[kN]{};      // the cells whose star trial this round is in m_tried
        for (int r = 0; r < n; ++r)
            for (Mask m = p.open[r]; m; m &= m - 1) {
                const int c = std::countr_zero(m);
                if (!(p.open[r] >> c & 1))
                    continue; // crossed by an earlier trial's conclusions
                Position trial = p;
                bool holds = Place(trial, r, c) && Propagate(trial, BandCount::None);
                if (holds && meeting) {
                    m_bandsFailed = false;
                    holds = Propagate(trial, BandCount::Meeting);
                    ++counted;
                    killed += m_bandsFailed;
                    if (!m_meetingPays && counted == kMeetingProbe)
                        meeting = Pays(killed, counted);
                } else if (holds && deep && Deep(open - OpenCells(trial))) {
                    holds = Propagate(trial, BandCount::Meeting);
                }
                if (!holds) {
                    Cross(p, r, c);
                    settled = true;
                    continue;
                }
                int score = open - OpenCells(trial);
                if (m_bothWays) {
                    Position without = p;
                    Cross(without, r, c);
                    if (!Propagate(without, BandCount::None)) {
                        p = trial;
                        settled = true;
                        unitsHold = false;
                        continue;
                    }
                    score = (score + 1) * (open - OpenCells(without) + 1);
                    Settle& t = m_tried[r * kN + c];
                    for (int rr = 0; rr < n; ++rr) {
                        t.cross[rr] = Crossed(trial, rr);
                        t.star[rr] = trial.star[rr];
                        bothSides.cross[rr] |= t.cross[rr] & Crossed(without, rr);
                        bothSides.star[rr] |= trial.star[rr] & without.star[rr];
                    }
                    tried[r] |= Mask(1) << c;
                }
                if (unitsHold) {
                    units[r].Add(trial, n);
                    units[n + c].Add(trial, n);
                    units[2 * n + m_shape.section[r][c]].Add(trial, n);
                }
                if (score > most) {
                    most = score;
                    row = r;
                    col = c;
                }
            }
        if (counted > 0) {
            m_meetingPays = Pays(killed, counted);
            m_bandsSettled = 0;
        }
        if (!Apply(p, bothSides, settled))
            return Round::Dead;
        if (unitsHold)
            for (const Agreement& a : units)
                if (a.any && !Apply(p, a, settled))
                    return Round::Dead;
        if (m_bothWays && !AgreeOnBlocks(p, tried, settled))
            return Round::Dead;
        if (m_windows && !settled) {
            Window window[2 * kN * kN];
            const int windows = FindWindows(p, window);
            for (int i = 0; i < windows; ++i)
                if (!AgreeOnWindow(p, window[i], tried, settled))
                    return Round::Dead;
        }
        return settled ? Round::Settled : Round::Nothing;
    }

    // The solutions from the position: a star on the chosen cell first, then the cell crossed,
    // which loops rather than recursing so that the depth is the stars placed.
    void Branch(Position p)
    {
        bool tried = false;
        int r = -1;
        int c = -1;
        for (;;) {
            if (!Propagate(p, BandCount::Full))
                return;
            if (m_bands && !tried) {
                tried = true;
                r = -1;
                // Where the trials cross nothing, as on a board of many solutions, they wait
                // for ever more branches before they look again.
                if (m_idle > 0) {
                    --m_idle;
                } else if (const Round round = Trials(p, r, c); round != Round::Nothing) {
                    if (round == Round::Dead)
                        return;
                    m_wait = 0;
                    m_solutionsSince = 0;
                    continue;
                } else if (!m_bothWays || m_solutionsSince > 1) {
                    m_wait = m_wait < kMostWait ? 2 * m_wait + 1 : kMostWait;
                    m_idle = m_wait;
                }
            }
            tried = false;
            if (m_random || r < 0 || !(p.open[r] >> c & 1)) {
                if (!Choose(p, r, c)) {
                    Stars stars;
                    for (int row = 0; row < m_shape.n; ++row)
                        for (Mask m = p.star[row]; m; m &= m - 1)
                            stars.Set({std::countr_zero(m), row});
                    ++m_solutionsSince;
                    m_stopped = !m_visit(m_context, stars);
                    return;
                }
            }
            if (m_branches > 0 && --m_branches == 0) {
                m_outOfBranches = m_stopped = true;
                return;
            }
            Position with = p;
            if (Place(with, r, c))
                Branch(with);
            if (m_stopped)
                return;
            Cross(p, r, c);
            r = -1;
        }
    }

    const Shape& m_shape;
    StarsVisit m_visit;
    void* m_context;
    Random* m_random;
    long m_branches;
    bool m_bands; // the counts over bands and the trials, as Reasoning::Bands asks
    // Trials of each cell crossed too, and a back-off only once solutions come without the
    // trials crossing anything: on boards of this side and more, the narrower branches they
    // choose pay for the rounds several times over, on smaller ones they cost more than
    // they save.
    static constexpr int kBothWaysSide = 18;
    bool m_bothWays;
    // The windows of pairs of lines, on those boards where an empty pair has one place to
    // spare at most: there windows are found from the first round, on roomier boards only
    // deep in the search, where they rarely settled anything and cost more than they saved.
    bool m_windows;
    // On those boards, the last star trial of each cell, for the windows and the blocks:
    // [row * kN + column].
    std::vector<Settle> m_tried;
    static constexpr int kMostWait = 1023;
    int m_wait = 0;            // branches the trials skip after a pass that crossed nothing
    int m_idle = 0;            // ... of which so many are left
    long m_solutionsSince = 0; // solutions visited since trials last crossed a cell
    // Counting the bands in the star trials costs about as much as a trial: it pays where it
    // kills at least one trial in so many.
    static constexpr int kMeetingYield = 64;
    static constexpr int kMeetingProbe = 128;
    static bool Pays(int killed, int counted) { return killed * kMeetingYield >= counted; }
    // A star whose units alone settle many cells is the one whose bands the count finds
    // overfull most often (on the hard 20 x 20 board one trial in 15 of those that settle
    // N x k x 3 / 10 cells or more, one in 270 of the rest): such trials count the bands in
    // every round, paying or not, once the proof has run so many rounds; before that, as on
    // every board that is proved in a few, it costs more than it saves. The count is the
    // same, so only its cost changes, never what holds.
    static constexpr int kDeepPercent = 30;
    static constexpr int kDeepRounds = 16;
    int m_rounds = 0; // rounds of trials so far
    bool Deep(int settled) const { return settled * 100 >= kDeepPercent * m_shape.n * m_shape.k; }
    // Below this side a proof takes a round or two of trials, and the count costs more than
    // the branches it saves.
    static constexpr int kMeetingSide = 12;
    // Where the bands are so slack that the full counts at the nodes rarely settle a cell, as
    // on 25 x 25 boards of 6 stars, the trials' count kills next to nothing.
    static constexpr int kMeetingSettled = 2;
    bool m_meeting;             // whether the trials may count the bands at all
    bool m_meetingPays = false; // in the last round that counted them
    // The nodes whose full count of the bands settled a cell since the trials last counted
    // them, and whether the last count found a contradiction.
    mutable int m_bandsSettled = 0;
    mutable bool m_bandsFailed = false;
    bool m_stopped = false;
    bool m_outOfBranches = false;
};

bool Search(const Board& board, StarsVisit visit, void* context, Random* random, long branches,
            Reasoning reasoning)
{
    const int n = board.Side();
    const int k = board.StarsPerUnit();
    if (n < 1 || n > kMaxBoardSide || k < 1 || k > kMaxStarsPerUnit)
        return true;
    Shape shape;
    if (!shape.Read(board))
        return true;
    if (shape.sections <= kFewSections)
        return Solver<kFewSections>(shape, visit, context, random, branches, reasoning).Run();
    return Solver<kSections>(shape, visit, context, random, branches, reasoning).Run();
}

} // namespace

#ifdef MORVANE_KSEARCH_FAST

bool SearchStarsFast(const Board& board, StarsVisit visit, void* context, Random* random,
                     long branches, Reasoning reasoning)
{
    return Search(board, visit, context, random, branches, reasoning);
}

#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#else

#if KSEARCH_HAS_FAST
bool SearchStarsFast(const Board& board, StarsVisit visit, void* context, Random* random,
                     long branches, Reasoning reasoning);

namespace {

std::atomic<bool> fastAllowed{true};

// Popcnt, BMI1 and BMI2, and lzcnt, as the processor reports them.
bool ProcessorHasFastBits()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || !(c >> 23 & 1))
        return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d) || !(b >> 3 & 1) || !(b >> 8 & 1))
        return false;
    return __get_cpuid(0x80000001u, &a, &b, &c, &d) && (c >> 5 & 1);
}

} // namespace

void AllowFastStars(bool allow)
{
    fastAllowed.store(allow, std::memory_order_relaxed);
}

bool FastStars()
{
    static const bool has = ProcessorHasFastBits();
    return has && fastAllowed.load(std::memory_order_relaxed);
}
#else
void AllowFastStars(bool) {}

bool FastStars()
{
    return false;
}
#endif

bool SearchStars(const Board& board, StarsVisit visit, void* context, Random* random, long branches,
                 Reasoning reasoning)
{
#if KSEARCH_HAS_FAST
    if (FastStars())
        return SearchStarsFast(board, visit, context, random, branches, reasoning);
#endif
    return Search(board, visit, context, random, branches, reasoning);
}

#endif

} // namespace engine::detail
