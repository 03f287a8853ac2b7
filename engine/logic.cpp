// The ladder of deductions on bit masks of the board's cells: each technique reads the open
// cells of the units, and a contradiction runs the lower rungs on a copy of the position.
#include "engine/logic.h"

#include "engine/logictext.h"
#include "engine/search.h"

#include <algorithm>

#include <bit>
#include <utility>

namespace engine {

namespace detail {

// A set of cells, bit c x 10 + r for the cell in column c, row r: ascending bits are
// column-major order.
struct Mask
{
    std::uint64_t w[2]{};

    static Mask Of(int i)
    {
        Mask m;
        m.w[i >> 6] = std::uint64_t(1) << (i & 63);
        return m;
    }
    bool Has(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    void Set(int i) { w[i >> 6] |= std::uint64_t(1) << (i & 63); }
    bool Empty() const { return (w[0] | w[1]) == 0; }
    int Count() const { return std::popcount(w[0]) + std::popcount(w[1]); }
    // Whether it holds fewer than `count` cells; without a count for the small ones.
    bool FewerThan(int count) const
    {
        if (count <= 0)
            return false;
        if (count == 1)
            return Empty();
        if (count == 2) {
            const std::uint64_t a = w[0], b = w[1];
            return (a & (a - 1)) == 0 && (b & (b - 1)) == 0 && (a == 0 || b == 0);
        }
        return Count() < count;
    }
    int First() const { return w[0] ? std::countr_zero(w[0]) : 64 + std::countr_zero(w[1]); }
    bool Within(const Mask& o) const { return ((w[0] & ~o.w[0]) | (w[1] & ~o.w[1])) == 0; }
    bool Meets(const Mask& o) const { return ((w[0] & o.w[0]) | (w[1] & o.w[1])) != 0; }
    Mask operator&(const Mask& o) const { return {{w[0] & o.w[0], w[1] & o.w[1]}}; }
    Mask operator|(const Mask& o) const { return {{w[0] | o.w[0], w[1] | o.w[1]}}; }
    Mask operator~() const { return {{~w[0], ~w[1]}}; }
    Mask& operator|=(const Mask& o) { return *this = *this | o; }
    Mask& operator&=(const Mask& o) { return *this = *this & o; }
    friend bool operator==(const Mask&, const Mask&) = default;

    // Calls f(i) for every cell, in ascending order.
    template <class F> void ForEach(F&& f) const
    {
        for (int k = 0; k < 2; ++k)
            for (std::uint64_t bits = w[k]; bits; bits &= bits - 1)
                f(k * 64 + std::countr_zero(bits));
    }
};

constexpr int kRowUnits = 0;
constexpr int kColumnUnits = kMaxSide;
constexpr int kSectionUnits = 2 * kMaxSide;
constexpr int kUnits = kSectionUnits + kMaxSide * kMaxSide;

inline int CellIndex(Cell at)
{
    return at.col * kMaxSide + at.row;
}
inline Cell CellAt(int i)
{
    return {i / kMaxSide, i % kMaxSide};
}

// What the board alone fixes: its units, k, and the neighbours of each cell.
struct Shape
{
    int n = 1;
    int k = 1;                                 // stars in every row, column and section
    int sections = 0;                          // distinct sections, numbered 0 up in
    std::array<std::uint8_t, 100> sectionOf{}; // ... order of first cell, per cell
    std::array<std::uint8_t, 100> number{};    // each section's number on the board
    // Whether every section needs its k stars: only when the board has exactly N of them.
    // With more, some section of a solution falls short, and a section is only "at most k".
    bool sectionsExact = false;
    std::array<Mask, kUnits> unit{};
    std::array<Mask, 100> near{}; // the eight neighbours, which a star there rules out
    std::array<Mask, (kMaxSide + 1) * (kMaxSide + 1)> blocks{}; // see Block()
    Mask cells;

    explicit Shape(const Board& board) : n(board.Side()), k(board.StarsPerUnit())
    {
        std::array<int, 256> compact;
        compact.fill(-1);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const int i = CellIndex({c, r});
                int& s = compact[board.Section({c, r})];
                if (s < 0) {
                    s = sections++;
                    number[static_cast<size_t>(s)] = board.Section({c, r});
                }
                sectionOf[static_cast<size_t>(i)] = static_cast<std::uint8_t>(s);
                cells.Set(i);
                unit[static_cast<size_t>(kRowUnits + r)].Set(i);
                unit[static_cast<size_t>(kColumnUnits + c)].Set(i);
                unit[static_cast<size_t>(kSectionUnits + s)].Set(i);
            }
        sectionsExact = sections == n;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                Mask m;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        if ((dc || dr) && c + dc >= 0 && c + dc < n && r + dr >= 0 && r + dr < n)
                            m.Set(CellIndex({c + dc, r + dr}));
                near[static_cast<size_t>(CellIndex({c, r}))] = m;
            }
        for (int c = -1; c < n; ++c)
            for (int r = -1; r < n; ++r) {
                Mask& m = blocks[static_cast<size_t>((c + 1) * (kMaxSide + 1) + r + 1)];
                for (int dc = 0; dc <= 1; ++dc)
                    for (int dr = 0; dr <= 1; ++dr)
                        if (c + dc >= 0 && c + dc < n && r + dr >= 0 && r + dr < n)
                            m.Set(CellIndex({c + dc, r + dr}));
            }
    }

    int Units() const { return kSectionUnits + sections; }
    bool Present(int u) const
    {
        return u < kColumnUnits    ? u - kRowUnits < n
               : u < kSectionUnits ? u - kColumnUnits < n
                                   : u - kSectionUnits < sections;
    }
    // Whether the unit must hold k stars: rows and columns always.
    bool Exact(int u) const { return u < kSectionUnits || sectionsExact; }
    const Mask& Of(int u) const { return unit[static_cast<size_t>(u)]; }
    // The row, column and section of a cell, as units.
    std::array<int, 3> UnitsOf(int i) const
    {
        return {kRowUnits + i % kMaxSide, kColumnUnits + i / kMaxSide,
                kSectionUnits + sectionOf[static_cast<size_t>(i)]};
    }
    // The cells of the 2 x 2 block whose top left cell is `corner`, those on the board; the
    // corner may lie one column or row off the board, above or to the left.
    const Mask& Block(Cell corner) const
    {
        return blocks[static_cast<size_t>((corner.col + 1) * (kMaxSide + 1) + corner.row + 1)];
    }

    Unit UnitOf(int u) const
    {
        if (u < kColumnUnits)
            return {UnitKind::Row, u - kRowUnits};
        if (u < kSectionUnits)
            return {UnitKind::Column, u - kColumnUnits};
        return {UnitKind::Section, number[static_cast<size_t>(u - kSectionUnits)]};
    }
};

// A position on a shape: the stars, each unit's count of them, and the open cells (neither
// starred nor ruled out: a star rules out its neighbours, and a unit that holds its k stars
// rules out its other cells).
struct Grid
{
    const Shape* shape = nullptr;
    Mask stars;
    Mask open;
    std::array<std::uint8_t, kUnits> count{};
    bool broken = false; // two stars touch, or a unit holds more than k

    void Star(int i)
    {
        const Shape& s = *shape;
        broken = broken || s.near[static_cast<size_t>(i)].Meets(stars) || stars.Has(i);
        stars.Set(i);
        open &= ~(s.near[static_cast<size_t>(i)] | Mask::Of(i));
        for (const int u : s.UnitsOf(i)) {
            const int held = ++count[static_cast<size_t>(u)];
            broken = broken || held > s.k;
            if (held >= s.k)
                open &= ~s.Of(u);
        }
    }
    void Cross(int i) { open &= ~Mask::Of(i); }
    void Take(const Step& step)
    {
        for (const Cell& at : step.crosses)
            Cross(CellIndex(at));
        for (const Cell& at : step.stars)
            Star(CellIndex(at));
    }
    // The stars the unit still takes: all it needs when it is exact, at most that when not.
    int Need(int u) const { return shape->k - count[static_cast<size_t>(u)]; }
    Mask OpenIn(int u) const { return shape->Of(u) & open; }
    bool Solved() const { return !broken && stars.Count() == shape->n * shape->k; }
    // The first unit that needs more stars than it has open cells, or -1.
    int EmptyUnit() const
    {
        for (int u = 0; u < shape->Units(); ++u)
            if (shape->Present(u) && shape->Exact(u) && OpenIn(u).FewerThan(Need(u)))
                return u;
        return -1;
    }
    // The first unit that holds more than k stars, or -1.
    int FullUnit() const
    {
        for (int u = 0; u < shape->Units(); ++u)
            if (shape->Present(u) && Need(u) < 0)
                return u;
        return -1;
    }
    bool Dead() const { return broken || EmptyUnit() >= 0; }
};

} // namespace detail

namespace {

using detail::CellAt;
using detail::CellIndex;
using detail::Grid;
using detail::kColumnUnits;
using detail::kRowUnits;
using detail::kSectionUnits;
using detail::Mask;
using detail::Shape;

std::vector<Cell> CellsOf(const Mask& m)
{
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>(m.Count()));
    m.ForEach([&](int i) { cells.push_back(CellAt(i)); });
    return cells;
}

// A step of the technique on those units, concluding those stars and crosses.
Step StepOf(const Technique& self, std::vector<Unit> units, const Mask& stars, const Mask& crosses,
            int needed)
{
    Step step;
    step.technique = &self;
    step.units = std::move(units);
    step.stars = CellsOf(stars);
    step.crosses = CellsOf(crosses);
    step.needed = needed;
    return step;
}

// Whether no two of the cells touch.
bool Apart(const Shape& shape, const Mask& cells)
{
    bool apart = true;
    cells.ForEach(
        [&](int i) { apart = apart && !shape.near[static_cast<size_t>(i)].Meets(cells); });
    return apart;
}

// The units that still need stars, in the order the steps look at them: rows from the top,
// columns from the left, sections in order of their first cell.
template <class F> void ForEachOpenUnit(const Grid& g, int from, int to, F&& f)
{
    const Shape& shape = *g.shape;
    for (int u = from; u < to; ++u)
        if (shape.Present(u) && shape.Exact(u) && g.Need(u) > 0)
            if (f(u))
                return;
}

// A unit that needs m more stars and has m open cells, no two touching: they hold them.
std::optional<Step> FindLastCell(const Grid& g, const Technique& self)
{
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, g.shape->Units(), [&](int u) {
        const Mask open = g.OpenIn(u);
        if (open.Count() != g.Need(u) || !Apart(*g.shape, open))
            return false;
        found = StepOf(self, {g.shape->UnitOf(u)}, open, {}, g.Need(u));
        return true;
    });
    return found;
}

// The line units (rows or columns, from `lines`) that the cells meet.
unsigned LinesMet(const Grid& g, const Mask& cells, int lines)
{
    unsigned met = 0;
    for (int k = 0; k < g.shape->n; ++k)
        if (cells.Meets(g.shape->Of(lines + k)))
            met |= 1u << k;
    return met;
}

std::optional<Step> FindConfinedToLine(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    std::optional<Step> found;
    // A section within one row or column that needs as many stars as that line: the line's
    // stars are the section's.
    ForEachOpenUnit(g, kSectionUnits, shape.Units(), [&](int s) {
        const Mask inside = g.OpenIn(s);
        for (const int lines : {kRowUnits, kColumnUnits}) {
            const unsigned met = LinesMet(g, inside, lines);
            if (std::popcount(met) != 1)
                continue;
            const int line = lines + std::countr_zero(met);
            const Mask out = g.OpenIn(line) & ~shape.Of(s);
            if (out.Empty() || g.Need(line) != g.Need(s))
                continue;
            found = StepOf(self, {shape.UnitOf(s), shape.UnitOf(line)}, {}, out, g.Need(s));
            return true;
        }
        return false;
    });
    if (found)
        return found;
    // A row or column within one section that takes no more stars than the line needs: the
    // section's stars are the line's.
    ForEachOpenUnit(g, kRowUnits, kSectionUnits, [&](int line) {
        const Mask inside = g.OpenIn(line);
        const int s = kSectionUnits + shape.sectionOf[static_cast<size_t>(inside.First())];
        if (!inside.Within(shape.Of(s)) || g.Need(s) != g.Need(line))
            return false;
        const Mask out = g.OpenIn(s) & ~shape.Of(line);
        if (out.Empty())
            return false;
        found = StepOf(self, {shape.UnitOf(line), shape.UnitOf(s)}, {}, out, g.Need(line));
        return true;
    });
    return found;
}

// What a star on the open cell would rule out besides itself: its neighbours, and the other
// cells of each of its units that it fills.
std::array<Mask, 100> RuledOut(const Grid& g)
{
    const Shape& shape = *g.shape;
    std::array<Mask, 100> out;
    g.open.ForEach([&](int i) {
        Mask m = shape.near[static_cast<size_t>(i)];
        for (const int u : shape.UnitsOf(i))
            if (g.Need(u) == 1)
                m |= shape.Of(u);
        out[static_cast<size_t>(i)] = m;
    });
    return out;
}

std::optional<Step> FindTouch(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    const std::array<Mask, 100> ruledOut = RuledOut(g);
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, shape.Units(), [&](int u) {
        const Mask inside = g.OpenIn(u);
        const int need = g.Need(u);
        Mask out;
        (g.open & ~shape.Of(u)).ForEach([&](int i) {
            if ((inside & ~ruledOut[static_cast<size_t>(i)]).FewerThan(need))
                out.Set(i);
        });
        if (out.Empty())
            return false;
        found = StepOf(self, {shape.UnitOf(u)}, {}, out, need);
        return true;
    });
    return found;
}

// How many 2 x 2 blocks cover the cells when each takes the first cell left at its top left
// corner: a bound on the stars the cells can hold, since a block holds at most one.
int BlocksCovering(const Shape& shape, Mask cells)
{
    int blocks = 0;
    while (!cells.Empty()) {
        cells &= ~shape.Block(CellAt(cells.First()));
        ++blocks;
    }
    return blocks;
}

// Whether the cells can hold `stars` stars, no two touching. `budget` bounds the search; once
// spent the answer is yes, which lets no step conclude anything from it.
bool CanHold(const Shape& shape, const Mask& cells, int stars, int& budget)
{
    if (stars <= 0)
        return true;
    if (cells.Count() < stars)
        return false;
    if (--budget < 0)
        return true;
    if (BlocksCovering(shape, cells) < stars)
        return false;
    const int first = cells.First();
    const Mask rest = cells & ~Mask::Of(first);
    return CanHold(shape, rest & ~shape.near[static_cast<size_t>(first)], stars - 1, budget) ||
           CanHold(shape, rest, stars, budget);
}

// The stars that cells of one line can hold, no two touching: half of each run of
// neighbouring cells, rounded up. `step` is the distance of neighbouring cells' bits.
int LineRoom(const Mask& cells, int step)
{
    int room = 0, run = 0, last = -100;
    cells.ForEach([&](int i) {
        if (i - last != step) {
            room += (run + 1) / 2;
            run = 0;
        }
        ++run;
        last = i;
    });
    return room + (run + 1) / 2;
}

// A unit whose open cells, no two of its stars touching, have room for just the stars it
// needs: a cell whose star would leave too little room for the others is crossed, and a cell
// without which there is too little room holds a star.
std::optional<Step> FindSqueeze(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, shape.Units(), [&](int u) {
        const Mask inside = g.OpenIn(u);
        const int need = g.Need(u);
        // One star needs only one open cell: nothing to squeeze.
        if (need < 2)
            return false;
        int budget = 20000;
        // A line's cells touch only their neighbours along it, so its room is counted.
        const int step = u < kColumnUnits ? kMaxSide : u < kSectionUnits ? 1 : 0;
        const auto holds = [&](const Mask& cells, int stars) {
            return step ? LineRoom(cells, step) >= stars : CanHold(shape, cells, stars, budget);
        };
        if (!holds(inside, need))
            return false; // no room at all: the position is dead
        Mask stars, crosses;
        inside.ForEach([&](int i) {
            const Mask rest = inside & ~Mask::Of(i);
            if (!holds(rest, need))
                stars.Set(i);
            else if (!holds(rest & ~shape.near[static_cast<size_t>(i)], need - 1))
                crosses.Set(i);
        });
        if (stars.Empty() && crosses.Empty())
            return false;
        if (!Apart(shape, stars))
            return false; // the unit has no room at all: the position is dead
        found = StepOf(self, {shape.UnitOf(u)}, stars, crosses, need);
        return true;
    });
    return found;
}

// The open cells of `cells` that need `need` stars covered by exactly `need` 2 x 2 blocks,
// each the first that concludes something: every block then holds exactly one star, and it
// lies in `cells`, so a block's open cells outside `unit` are crossed, so are cells two
// blocks share, and a block with one of the open cells gives it the star. Calls conclude()
// with the blocks' corners for each covering until it returns true.
template <class Conclude>
bool CoverByBlocks(const Shape& shape, const Mask& left, int need, std::vector<Cell>& corners,
                   const Mask& covered, int& budget, Conclude& conclude)
{
    if (left.Empty())
        return static_cast<int>(corners.size()) == need && conclude(corners);
    const int blocksLeft = need - static_cast<int>(corners.size());
    if (blocksLeft <= 0 || left.Count() > 4 * blocksLeft || --budget < 0)
        return false;
    const Cell first = CellAt(left.First());
    for (int dc = -1; dc <= 0; ++dc)
        for (int dr = -1; dr <= 0; ++dr) {
            const Cell corner{first.col + dc, first.row + dr};
            const Mask block = shape.Block(corner);
            corners.push_back(corner);
            const bool done = CoverByBlocks(shape, left & ~block, need, corners, covered | block,
                                            budget, conclude);
            corners.pop_back();
            if (done)
                return true;
        }
    return false;
}

// A step from cells that need `need` stars within `area` (a unit or two neighbouring lines),
// covered by as many 2 x 2 blocks, or nothing.
std::optional<Step> BlockStep(const Grid& g, const Technique& self, const Mask& area, int need,
                              std::vector<Unit> units)
{
    const Shape& shape = *g.shape;
    const Mask inside = area & g.open;
    std::optional<Step> found;
    const auto conclude = [&](const std::vector<Cell>& corners) {
        Mask stars, crosses, seen;
        for (const Cell& corner : corners) {
            const Mask block = shape.Block(corner) & g.open;
            crosses |= (block & ~area) | (block & seen);
            seen |= block;
        }
        for (const Cell& corner : corners) {
            const Mask mine = shape.Block(corner) & inside & ~crosses;
            if (mine.Count() == 1)
                stars |= mine;
        }
        if ((stars.Empty() && crosses.Empty()) || !Apart(shape, stars) || stars.Meets(crosses))
            return false;
        found = StepOf(self, units, stars, crosses, need);
        found->blocks = corners;
        return true;
    };
    std::vector<Cell> corners;
    int budget = 5000;
    CoverByBlocks(shape, inside, need, corners, Mask(), budget, conclude);
    return found;
}

std::optional<Step> FindBlocks(const Grid& g, const Technique& self)
{
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, g.shape->Units(), [&](int u) {
        found = BlockStep(g, self, g.shape->Of(u), g.Need(u), {g.shape->UnitOf(u)});
        return found.has_value();
    });
    return found;
}

// Two neighbouring rows, or columns, that both need stars, covered by as many blocks.
std::optional<Step> FindLinePairBlocks(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    for (const int lines : {kRowUnits, kColumnUnits})
        for (int a = lines; a + 1 < lines + shape.n; ++a) {
            if (g.Need(a) <= 0 || g.Need(a + 1) <= 0)
                continue;
            if (auto step =
                    BlockStep(g, self, shape.Of(a) | shape.Of(a + 1), g.Need(a) + g.Need(a + 1),
                              {shape.UnitOf(a), shape.UnitOf(a + 1)}))
                return step;
        }
    return std::nullopt;
}

// Units of one kind (the sources) whose open cells lie within units of another (the targets)
// that take no more stars than the sources need: the targets' stars are the sources', so the
// targets' other cells are crossed. `targetsOf` gives a source's targets as a mask of target
// numbers, `target` a target's unit.
template <class TargetsOf, class TargetUnit>
std::optional<Step> ConfinedGroup(const Grid& g, const Technique& self, int from, int to,
                                  TargetsOf targetsOf, TargetUnit targetUnit)
{
    const Shape& shape = *g.shape;
    std::array<int, kMaxSide> sources{};
    std::array<Mask, kMaxSide> targets{};
    int m = 0;
    ForEachOpenUnit(g, from, to, [&](int u) {
        sources[static_cast<size_t>(m)] = u;
        targets[static_cast<size_t>(m)] = targetsOf(g.OpenIn(u));
        ++m;
        return false;
    });
    if (m < 3)
        return std::nullopt;
    // Every subset's targets and the stars its sources need, each from the subset without its
    // lowest source: the subsets below are then read, not added up again.
    const unsigned subsets = 1u << m;
    std::array<Mask, 1u << kMaxSide> met;
    std::array<std::uint8_t, 1u << kMaxSide> need;
    met[0] = Mask();
    need[0] = 0;
    for (unsigned subset = 1; subset < subsets; ++subset) {
        const unsigned j = static_cast<unsigned>(std::countr_zero(subset));
        met[subset] = met[subset & (subset - 1)] | targets[j];
        need[subset] = static_cast<std::uint8_t>(need[subset & (subset - 1)] + g.Need(sources[j]));
    }
    // The stars targets take, by a table while they are numbered below 10 (lines, and the
    // sections of a board of N of them).
    std::array<std::uint8_t, 1u << kMaxSide> roomOf;
    roomOf[0] = 0;
    for (unsigned set = 1; set < (1u << kMaxSide); ++set)
        roomOf[set] = static_cast<std::uint8_t>(roomOf[set & (set - 1)] +
                                                g.Need(targetUnit(std::countr_zero(set))));
    const auto room = [&](const Mask& set) {
        if (set.w[1] == 0 && set.w[0] < (1u << kMaxSide))
            return static_cast<int>(roomOf[set.w[0]]);
        int r = 0;
        set.ForEach([&](int t) { r += g.Need(targetUnit(t)); });
        return r;
    };
    // At most N sources: sections are sources only on a board of exactly N of them.
    for (int k = 2; k < m; ++k)
        for (unsigned subset = (1u << k) - 1; subset < subsets;) {
            if (room(met[subset]) == need[subset]) {
                Mask sourceCells;
                for (unsigned bits = subset; bits; bits &= bits - 1)
                    sourceCells |= shape.Of(sources[static_cast<size_t>(std::countr_zero(bits))]);
                Mask targetCells;
                met[subset].ForEach([&](int t) { targetCells |= shape.Of(targetUnit(t)); });
                const Mask out = g.open & targetCells & ~sourceCells;
                if (!out.Empty()) {
                    Step step = StepOf(self, {}, {}, out, need[subset]);
                    for (unsigned bits = subset; bits; bits &= bits - 1)
                        step.units.push_back(
                            shape.UnitOf(sources[static_cast<size_t>(std::countr_zero(bits))]));
                    met[subset].ForEach(
                        [&](int t) { step.units.push_back(shape.UnitOf(targetUnit(t))); });
                    return step;
                }
            }
            // The next subset of k of the m sources, in ascending order (Gosper).
            const unsigned low = subset & (0u - subset);
            const unsigned ripple = subset + low;
            subset = (((ripple ^ subset) >> 2) / low) | ripple;
        }
    return std::nullopt;
}

std::optional<Step> FindConfinedGroups(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    for (const int lines : {kRowUnits, kColumnUnits}) {
        const auto lineSet = [&](const Mask& cells) {
            Mask set;
            set.w[0] = LinesMet(g, cells, lines);
            return set;
        };
        if (auto step = ConfinedGroup(g, self, kSectionUnits, shape.Units(), lineSet,
                                      [&](int t) { return lines + t; }))
            return step;
    }
    const auto sectionSet = [&](const Mask& cells) {
        Mask set;
        cells.ForEach([&](int i) { set.Set(shape.sectionOf[static_cast<size_t>(i)]); });
        return set;
    };
    const auto sectionUnit = [](int t) { return kSectionUnits + t; };
    for (const int lines : {kRowUnits, kColumnUnits})
        if (auto step = ConfinedGroup(g, self, lines, lines + shape.n, sectionSet, sectionUnit))
            return step;
    return std::nullopt;
}

std::optional<Step> FirstStep(const Grid& g, int maxLevel);

std::optional<Step> FindContradiction(const Grid& g, const Technique& self)
{
    const int below = self.level - 1;
    // Every open cell is tried and the shortest chain kept: a person follows a short one, and
    // a chain longer than the best so far is given up at once.
    size_t best = static_cast<size_t>(-1);
    std::optional<Step> found;
    std::vector<Step> chain;
    g.open.ForEach([&](int i) {
        Grid trial = g;
        trial.Star(i);
        chain.clear();
        for (;;) {
            // The chain ends in a unit short of open cells, or, where a step of several stars
            // put one too many into a unit, in that unit.
            int dead = trial.EmptyUnit();
            if (dead < 0 && trial.broken)
                dead = trial.FullUnit();
            if (dead >= 0) {
                if (chain.size() < best) {
                    best = chain.size();
                    found =
                        StepOf(self, {g.shape->UnitOf(dead)}, {}, Mask::Of(i), trial.Need(dead));
                    found->chain = chain;
                }
                return;
            }
            if (trial.broken || trial.Solved() || chain.size() + 1 >= best)
                return;
            std::optional<Step> next = FirstStep(trial, below);
            if (!next)
                return;
            trial.Take(*next);
            chain.push_back(std::move(*next));
        }
    });
    return found;
}

// The ladder, simplest first: a technique is its row here, and nothing else lists it.
constexpr Technique kLadder[] = {
    {"Last cell", 1, FindLastCell, detail::SayLastCell},
    {"Confined to one line", 2, FindConfinedToLine, detail::SayConfined},
    {"Touch", 3, FindTouch, detail::SayTouch},
    {"Squeeze", 3, FindSqueeze, detail::SaySqueeze},
    {"2 × 2 blocks", 4, FindBlocks, detail::SayBlocks},
    {"Confined groups", 4, FindConfinedGroups, detail::SayConfined},
    {"2 × 2 blocks on two lines", 4, FindLinePairBlocks, detail::SayBlocks},
    {"Contradiction", 5, FindContradiction, detail::SayContradiction, true},
};

// The grades, each up to its top level; the last one's is the ladder's top level.
constexpr GradeLevel kGrades[] = {
    {Grade::Easy, "Easy", 2},
    {Grade::Medium, "Medium", 3},
    {Grade::Hard, "Hard", 4},
    {Grade::Expert, "Expert", 5},
};
static_assert(std::end(kGrades)[-1].topLevel == std::end(kLadder)[-1].level);

std::optional<Step> FirstStep(const Grid& g, int maxLevel)
{
    for (const Technique& technique : kLadder) {
        if (technique.level > maxLevel)
            break;
        if (std::optional<Step> step = technique.find(g, technique))
            return step;
    }
    return std::nullopt;
}

Grid GridOf(const Shape& shape, const Position& position)
{
    Grid g;
    g.shape = &shape;
    g.open = shape.cells;
    for (int c = 0; c < shape.n; ++c)
        for (int r = 0; r < shape.n; ++r)
            if (position.crosses.Has({c, r}) && !position.stars.Has({c, r}))
                g.Cross(CellIndex({c, r}));
    for (int c = 0; c < shape.n; ++c)
        for (int r = 0; r < shape.n; ++r)
            if (position.stars.Has({c, r}))
                g.Star(CellIndex({c, r}));
    return g;
}

Position PositionOf(const Board& board, const Grid& g)
{
    Position p{board, {}, {}};
    g.stars.ForEach([&](int i) { p.stars.Set(CellAt(i)); });
    (g.shape->cells & ~g.stars & ~g.open).ForEach([&](int i) { p.crosses.Set(CellAt(i)); });
    return p;
}

// The ladder's masks hold a case file's side; on larger boards it takes no step, so they grade
// Beyond logic.
bool LadderReads(const Board& board)
{
    return board.Side() <= kMaxSide;
}

} // namespace

std::span<const Technique> Ladder()
{
    return kLadder;
}

const Technique* FindTechnique(std::string_view name)
{
    for (const Technique& technique : kLadder)
        if (technique.name == name)
            return &technique;
    return nullptr;
}

int TopLevel()
{
    return std::end(kLadder)[-1].level;
}

std::optional<Step> NextStep(const Position& position, int maxLevel)
{
    if (!LadderReads(position.board))
        return std::nullopt;
    const Shape shape(position.board);
    const Grid g = GridOf(shape, position);
    if (g.Solved() || g.Dead())
        return std::nullopt;
    return FirstStep(g, maxLevel);
}

Position Apply(const Position& position, const Step& step)
{
    if (!LadderReads(position.board))
        return position;
    const Shape shape(position.board);
    Grid g = GridOf(shape, position);
    g.Take(step);
    return PositionOf(position.board, g);
}

Stars OpenCells(const Position& position)
{
    Stars open;
    if (!LadderReads(position.board))
        return open;
    const Shape shape(position.board);
    GridOf(shape, position).open.ForEach([&](int i) { open.Set(CellAt(i)); });
    return open;
}

Explanation Explain(const Position& position, int maxLevel)
{
    Explanation e;
    if (!LadderReads(position.board)) {
        e.end = position;
        return e;
    }
    const Shape shape(position.board);
    Grid g = GridOf(shape, position);
    while (!g.Solved() && !g.Dead()) {
        std::optional<Step> step = FirstStep(g, maxLevel);
        if (!step)
            break;
        g.Take(*step);
        e.topLevel = std::max(e.topLevel, step->technique->level);
        e.steps.push_back(std::move(*step));
    }
    e.solved = g.Solved();
    e.end = PositionOf(position.board, g);
    return e;
}

Explanation Explain(const Board& board, int maxLevel)
{
    return Explain(Position{board, {}, {}}, maxLevel);
}

std::span<const GradeLevel> LadderGrades()
{
    return kGrades;
}

std::string LadderGradeNames()
{
    std::string text;
    for (size_t k = 0; k < std::size(kGrades); ++k)
        text += (k == 0                        ? ""
                 : k + 1 == std::size(kGrades) ? " or "
                                               : ", ") +
                std::string(kGrades[k].name);
    return text;
}

std::string_view GradeName(Grade grade)
{
    for (const GradeLevel& g : kGrades)
        if (g.grade == grade)
            return g.name;
    return grade == Grade::BeyondLogic ? "Beyond logic" : "no single solution";
}

std::optional<Grade> ParseGrade(std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    for (const GradeLevel& g : kGrades)
        if (std::ranges::equal(name, g.name, {}, lower, lower))
            return g.grade;
    return std::nullopt;
}

Grade GradeOfLevel(int level)
{
    for (const GradeLevel& g : kGrades)
        if (level <= g.topLevel)
            return g.grade;
    return std::end(kGrades)[-1].grade;
}

int TopLevelOf(Grade grade)
{
    for (const GradeLevel& g : kGrades)
        if (g.grade == grade)
            return g.topLevel;
    return TopLevel();
}

Grade GradeOf(const Explanation& explanation)
{
    return explanation.solved ? GradeOfLevel(explanation.topLevel) : Grade::BeyondLogic;
}

Grade GradeBoard(const Board& board, const Explanation& explanation)
{
    if (SolutionUniqueness(board) != Uniqueness::One)
        return Grade::NoSingleSolution;
    return GradeOf(explanation);
}

Grade GradeBoard(const Board& board, Uniqueness uniqueness)
{
    if (uniqueness != Uniqueness::One)
        return Grade::NoSingleSolution;
    return GradeOf(Explain(board));
}

Grade GradeBoard(const Board& board)
{
    return GradeBoard(board, SolutionUniqueness(board));
}

} // namespace engine
