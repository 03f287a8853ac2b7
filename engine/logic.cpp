// The ladder of deductions on bit masks of the board's cells: each technique reads the open
// cells of the units, and a contradiction runs the lower rungs on a copy of the position.
#include "engine/logic.h"

#include "engine/logictext.h"
#include "engine/search.h"

#include <algorithm>

#include <bit>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {

// The number of bits set. std::popcount is a library call unless the build may assume the
// processor's instruction, which a package for every x86-64 machine cannot; the ladder counts
// often enough for that call to be most of its time.
constexpr int Bits(std::uint64_t x)
{
    x = x - ((x >> 1) & 0x5555555555555555u);
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;
    return static_cast<int>((x * 0x0101010101010101u) >> 56);
}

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
    int Count() const { return Bits(w[0]) + Bits(w[1]); }
    // Exactly one cell, without counting them all.
    bool Single() const
    {
        return w[0] ? (w[0] & (w[0] - 1)) == 0 && w[1] == 0 : w[1] && (w[1] & (w[1] - 1)) == 0;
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

// What the board alone fixes: its units and what a star on each cell rules out.
struct Shape
{
    int n = 1;
    int sections = 0;                          // distinct sections, numbered 0 up in
    std::array<std::uint8_t, 100> sectionOf{}; // ... order of first cell, per cell
    std::array<std::uint8_t, 100> number{};    // each section's number on the board
    // Whether every section needs a star: only when the board has exactly N of them. With
    // more, some section of a solution has none, and a section is only "at most one star".
    bool sectionsExact = false;
    std::array<Mask, kUnits> unit{};
    std::array<Mask, 100> sees{}; // the cells a star there rules out, itself not included
    Mask cells;

    explicit Shape(const Board& board) : n(board.Side())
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
                const int i = CellIndex({c, r});

                Mask m =
                    unit[static_cast<size_t>(kRowUnits + r)] |
                    unit[static_cast<size_t>(kColumnUnits + c)] |
                    unit[static_cast<size_t>(kSectionUnits + sectionOf[static_cast<size_t>(i)])];
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        if (c + dc >= 0 && c + dc < n && r + dr >= 0 && r + dr < n)
                            m.Set(CellIndex({c + dc, r + dr}));
                m.w[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
                sees[static_cast<size_t>(i)] = m;
            }
    }

    int Units() const { return kSectionUnits + sections; }
    bool Present(int u) const
    {
        return u < kColumnUnits    ? u - kRowUnits < n
               : u < kSectionUnits ? u - kColumnUnits < n
                                   : u - kSectionUnits < sections;
    }
    // Whether the unit must hold a star: rows and columns always.
    bool Exact(int u) const { return u < kSectionUnits || sectionsExact; }
    const Mask& Of(int u) const { return unit[static_cast<size_t>(u)]; }

    Unit UnitOf(int u) const
    {
        if (u < kColumnUnits)
            return {UnitKind::Row, u - kRowUnits};
        if (u < kSectionUnits)
            return {UnitKind::Column, u - kColumnUnits};
        return {UnitKind::Section, number[static_cast<size_t>(u - kSectionUnits)]};
    }
};

// A position on a shape: the stars, and the open cells (neither starred nor ruled out).
struct Trials;

struct Grid
{
    const Shape* shape = nullptr;
    Mask stars;
    Mask open;
    bool broken = false; // two stars rule each other out
    // Where the contradictions of one explanation keep their trials for the next one; none
    // for a single step.
    Trials* trials = nullptr;

    void Star(int i)
    {
        broken = broken || shape->sees[static_cast<size_t>(i)].Meets(stars);
        stars.Set(i);
        open &= ~(shape->sees[static_cast<size_t>(i)] | Mask::Of(i));
    }
    void Cross(int i) { open &= ~Mask::Of(i); }
    void Take(const Step& step)
    {
        for (const Cell& at : step.crosses)
            Cross(CellIndex(at));
        for (const Cell& at : step.stars)
            Star(CellIndex(at));
    }
    bool Starred(int u) const { return shape->Of(u).Meets(stars); }
    Mask OpenIn(int u) const { return shape->Of(u) & open; }
    bool Solved() const { return !broken && stars.Count() == shape->n; }
    // The first unit that needs a star and can no longer get one, or -1.
    int EmptyUnit() const
    {
        for (int u = 0; u < shape->Units(); ++u)
            if (shape->Present(u) && shape->Exact(u) && !Starred(u) && OpenIn(u).Empty())
                return u;
        return -1;
    }
    bool Dead() const { return broken || EmptyUnit() >= 0; }
};

// A star assumed on a cell and the steps of the levels below that follow from it so far.
struct Trial
{
    int cell = 0;
    Grid grid; // where it stands
    std::vector<Step> chain;
    // The stars and open cells it passed through: path[t] after t steps of the chain.
    std::vector<std::array<Mask, 2>> path;
    bool over = false; // solved, or no step follows: it leads to no contradiction
};

// The trials of the last contradiction, by cell. A trial goes the same way from the same
// position, so where a cell's trial reaches a position that its last trial passed through (at
// once, when the new cross lies among the cells its star rules out; else once a star of the
// chain rules the cross out), it takes up the rest of that trial.
struct Trials
{
    int below = -1;
    std::vector<Trial> kept;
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

// The units that still need a star, in the order the steps look at them: rows from the top,
// columns from the left, sections in order of their first cell.
template <class F> void ForEachOpenUnit(const Grid& g, int from, int to, F&& f)
{
    const Shape& shape = *g.shape;
    for (int u = from; u < to; ++u)
        if (shape.Present(u) && shape.Exact(u) && !g.Starred(u))
            if (f(u))
                return;
}

std::optional<Step> FindLastCell(const Grid& g, const Technique& self)
{
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, g.shape->Units(), [&](int u) {
        const Mask open = g.OpenIn(u);
        if (!open.Single())
            return false;
        found = Step{&self, {g.shape->UnitOf(u)}, CellsOf(open), {}, {}};
        return true;
    });
    return found;
}

// The line units (rows or columns, from `lines`) that the cells meet.
// The rows of column c that the cells hold, as bits.
unsigned ColumnBits(const Mask& cells, int c)
{
    const int b = c * kMaxSide;
    const std::uint64_t bits = b >= 64        ? cells.w[1] >> (b - 64)
                               : b + 10 <= 64 ? cells.w[0] >> b
                                              : (cells.w[0] >> b) | (cells.w[1] << (64 - b));
    return static_cast<unsigned>(bits & 0x3ff);
}

// The line units (rows or columns, from `lines`) that the cells meet, as bits.
unsigned LinesMet(const Grid& g, const Mask& cells, int lines)
{
    unsigned met = 0;
    for (int c = 0; c < g.shape->n; ++c) {
        const unsigned rows = ColumnBits(cells, c);
        met |= lines == kRowUnits ? rows : unsigned(rows != 0) << c;
    }
    return met;
}

std::optional<Step> FindConfinedToLine(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    std::optional<Step> found;
    // A section within one row or column: that line's star is the section's.
    ForEachOpenUnit(g, kSectionUnits, shape.Units(), [&](int s) {
        const Mask inside = g.OpenIn(s);
        for (const int lines : {kRowUnits, kColumnUnits}) {
            const unsigned met = LinesMet(g, inside, lines);
            if (met == 0 || (met & (met - 1)) != 0)
                continue;
            const int line = lines + std::countr_zero(met);
            const Mask out = g.OpenIn(line) & ~shape.Of(s);
            if (out.Empty())
                continue;
            found = Step{&self, {shape.UnitOf(s), shape.UnitOf(line)}, {}, CellsOf(out), {}};
            return true;
        }
        return false;
    });
    if (found)
        return found;
    // A row or column within one section: that section's star is the line's.
    ForEachOpenUnit(g, kRowUnits, kSectionUnits, [&](int line) {
        const Mask inside = g.OpenIn(line);
        const int s = kSectionUnits + shape.sectionOf[static_cast<size_t>(inside.First())];
        if (!inside.Within(shape.Of(s)))
            return false;
        const Mask out = g.OpenIn(s) & ~shape.Of(line);
        if (out.Empty())
            return false;
        found = Step{&self, {shape.UnitOf(line), shape.UnitOf(s)}, {}, CellsOf(out), {}};
        return true;
    });
    return found;
}

std::optional<Step> FindTouch(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    std::optional<Step> found;
    ForEachOpenUnit(g, 0, shape.Units(), [&](int u) {
        // A star on a cell leaves the unit empty when it rules out each of the unit's open
        // cells, that is when each of them rules the cell out: the cells all of them see.
        Mask out = g.open & ~shape.Of(u);
        for (Mask inside = g.OpenIn(u); !out.Empty() && !inside.Empty();) {
            const int j = inside.First();
            inside &= ~Mask::Of(j);
            out &= shape.sees[static_cast<size_t>(j)];
        }
        if (out.Empty())
            return false;
        found = Step{&self, {shape.UnitOf(u)}, {}, CellsOf(out), {}};
        return true;
    });
    return found;
}

// A set of target numbers as bits: a plain number while they fit, else a mask.
int CountOf(unsigned set)
{
    return detail::Bits(set);
}
int CountOf(const Mask& set)
{
    return set.Count();
}
bool NoneOf(unsigned set)
{
    return set == 0;
}
bool NoneOf(const Mask& set)
{
    return set.Empty();
}
int LowestOf(unsigned set)
{
    return std::countr_zero(set);
}
int LowestOf(const Mask& set)
{
    return set.First();
}
void Drop(unsigned& set, int t)
{
    set &= ~(1u << t);
}
void Drop(Mask& set, int t)
{
    set &= ~Mask::Of(t);
}
void Add(unsigned& set, int t)
{
    set |= 1u << t;
}
void Add(Mask& set, int t)
{
    set.Set(t);
}
template <class F> void ForEachOf(unsigned set, F&& f)
{
    for (; set; set &= set - 1)
        f(std::countr_zero(set));
}
template <class F> void ForEachOf(const Mask& set, F&& f)
{
    set.ForEach(f);
}

// Whether some group of the sources could cross a cell: a cheap answer, so that the search of
// every subset runs only where it finds something. Each source is matched to a target of its
// own; where every source is, a subset meets as many targets as it has sources exactly when it
// is closed under "a source leads to the source matched to each of its targets" (a target no
// source is matched to closes nothing). A group crosses a cell exactly when a source outside it
// meets one of its targets, since every open cell lies in some source. Such a group exists
// when some source j leads to a source s whose closure is closed and leaves j out, and either
// has two sources or another closed closure that leaves j out joins it. True also where the
// matching leaves a source out, for the full search to decide.
template <class Set> bool SomeGroupMayCross(const std::array<Set, kMaxSide>& targets, int m)
{
    std::array<std::int8_t, 128> owner;
    owner.fill(-1);
    // Kuhn's augmenting paths; `seen` holds the targets tried for this source, `taken` those
    // matched.
    Set seen{};
    Set taken{};
    const auto augment = [&](const auto& self, int source) -> bool {
        for (Set left = targets[static_cast<size_t>(source)] & ~seen; !NoneOf(left);) {
            const int t = LowestOf(left);
            Drop(left, t);
            Add(seen, t);
            const int other = owner[static_cast<size_t>(t)];
            if (other < 0 || self(self, other)) {
                Add(taken, t);
                owner[static_cast<size_t>(t)] = static_cast<std::int8_t>(source);
                return true;
            }
        }
        return false;
    };
    // Most sources take a free target at once; the others look for an augmenting path.
    for (int j = 0; j < m; ++j) {
        const Set free = targets[static_cast<size_t>(j)] & ~taken;
        if (!NoneOf(free)) {
            const int t = LowestOf(free);
            Add(taken, t);
            owner[static_cast<size_t>(t)] = static_cast<std::int8_t>(j);
            continue;
        }
        seen = Set{};
        if (!augment(augment, j))
            return true;
    }
    std::array<unsigned, kMaxSide> leads{};   // the sources each leads to directly
    std::array<unsigned, kMaxSide> closure{}; // ... and through others, itself included
    unsigned open = 0;                        // sources that meet a target no source has
    for (int j = 0; j < m; ++j) {
        ForEachOf(targets[static_cast<size_t>(j)], [&](int t) {
            const int o = owner[static_cast<size_t>(t)];
            if (o < 0)
                open |= 1u << j;
            else
                leads[static_cast<size_t>(j)] |= 1u << o;
        });
        closure[static_cast<size_t>(j)] = leads[static_cast<size_t>(j)] | (1u << j);
    }
    // Warshall's closure, without branches: they would be guessed wrong half the time.
    for (int k = 0; k < m; ++k)
        for (int j = 0; j < m; ++j)
            closure[static_cast<size_t>(j)] |=
                (0u - ((closure[static_cast<size_t>(j)] >> k) & 1u)) &
                closure[static_cast<size_t>(k)];
    const auto closed = [&](int s) { return (closure[static_cast<size_t>(s)] & open) == 0; };
    for (int j = 0; j < m; ++j)
        for (unsigned bits = leads[static_cast<size_t>(j)] & ~(1u << j); bits; bits &= bits - 1) {
            const int s = std::countr_zero(bits);
            const unsigned c = closure[static_cast<size_t>(s)];
            if (!closed(s) || ((c >> j) & 1))
                continue;
            if (c != (1u << s))
                return true;
            for (int x = 0; x < m; ++x)
                if (x != s && closed(x) && !((closure[static_cast<size_t>(x)] >> j) & 1))
                    return true;
        }
    return false;
}

// k units of one kind (the sources) whose open cells lie within k units of another (the
// targets): the targets' stars are the sources', so the targets' other cells are crossed.
// `targetsOf` gives a source's targets as a set of target numbers, `targetUnit` a target's
// unit. The step is the first group, by k and then by the sources' subset read as a number
// (the order of Gosper's enumeration of k-subsets), that crosses a cell.
template <class Set, class TargetsOf, class TargetUnit>
std::optional<Step> ConfinedGroup(const Grid& g, const Technique& self, int from, int to,
                                  TargetsOf targetsOf, TargetUnit targetUnit)
{
    const Shape& shape = *g.shape;
    std::array<int, kMaxSide> sources{};
    std::array<Set, kMaxSide> targets{};
    int m = 0;
    ForEachOpenUnit(g, from, to, [&](int u) {
        sources[static_cast<size_t>(m)] = u;
        targets[static_cast<size_t>(m)] = targetsOf(g.OpenIn(u));
        ++m;
        return false;
    });
    if (!SomeGroupMayCross(targets, m))
        return std::nullopt;
    // At most N sources: sections are sources only on a board of exactly N of them. The
    // targets that each subset of the sources meets, from the subset without its lowest
    // source; a group is a subset of 2 to m - 1 sources that meets as many targets.
    std::array<Set, 1u << kMaxSide> met;
    std::array<std::uint8_t, 1u << kMaxSide> size; // the subset's number of sources
    met[0] = Set{};
    size[0] = 0;
    std::array<std::uint16_t, 1u << kMaxSide> groups;
    size_t found = 0;
    for (unsigned subset = 1; subset < (1u << m); ++subset) {
        const unsigned rest = subset & (subset - 1);
        met[subset] = met[rest] | targets[static_cast<size_t>(std::countr_zero(subset))];
        const int k = size[subset] = static_cast<std::uint8_t>(size[rest] + 1);
        if (k >= 2 && k < m && CountOf(met[subset]) == k)
            groups[found++] = static_cast<std::uint16_t>(subset);
    }
    // By k; within one k the subsets are in ascending order already.
    std::stable_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(found),
                     [&](unsigned a, unsigned b) { return size[a] < size[b]; });
    for (size_t k = 0; k < found; ++k) {
        const unsigned subset = groups[k];
        Mask sourceCells;
        ForEachOf(subset, [&](int j) { sourceCells |= shape.Of(sources[static_cast<size_t>(j)]); });
        Mask targetCells;
        ForEachOf(met[subset], [&](int t) { targetCells |= shape.Of(targetUnit(t)); });
        const Mask out = g.open & targetCells & ~sourceCells;
        if (out.Empty())
            continue;
        Step step{&self, {}, {}, CellsOf(out), {}};
        ForEachOf(subset, [&](int j) {
            step.units.push_back(shape.UnitOf(sources[static_cast<size_t>(j)]));
        });
        ForEachOf(met[subset], [&](int t) { step.units.push_back(shape.UnitOf(targetUnit(t))); });
        return step;
    }
    return std::nullopt;
}

std::optional<Step> FindConfinedGroups(const Grid& g, const Technique& self)
{
    const Shape& shape = *g.shape;
    for (const int lines : {kRowUnits, kColumnUnits}) {
        const auto lineSet = [&](const Mask& cells) { return LinesMet(g, cells, lines); };
        if (auto step = ConfinedGroup<unsigned>(g, self, kSectionUnits, shape.Units(), lineSet,
                                                [&](int t) { return lines + t; }))
            return step;
    }
    const auto sectionUnit = [](int t) { return kSectionUnits + t; };
    // A board of more sections than fit in a number (up to 100) gets them as a mask.
    const auto linesInSections = [&]<class Set>() -> std::optional<Step> {
        const auto sectionSet = [&](const Mask& cells) {
            Set set{};
            cells.ForEach([&](int i) {
                const int s = shape.sectionOf[static_cast<size_t>(i)];
                if constexpr (std::is_same_v<Set, unsigned>)
                    set |= 1u << s;
                else
                    set.Set(s);
            });
            return set;
        };
        for (const int lines : {kRowUnits, kColumnUnits})
            if (auto step =
                    ConfinedGroup<Set>(g, self, lines, lines + shape.n, sectionSet, sectionUnit))
                return step;
        return std::nullopt;
    };
    return shape.sections <= 32 ? linesInSections.template operator()<unsigned>()
                                : linesInSections.template operator()<Mask>();
}

std::optional<Step> FirstStep(const Grid& g, int maxLevel);

std::optional<Step> FindContradiction(const Grid& g, const Technique& self)
{
    using detail::Trial;
    const int below = self.level - 1;
    // The shortest chain, and of those the first cell's in column-major order: a person
    // follows a short one. Every open cell's chain goes one step at a time, all of them
    // together, so none runs further than the shortest.
    std::vector<Trial> earlier;
    if (g.trials && g.trials->below == below)
        earlier = std::move(g.trials->kept);
    std::vector<Trial> trials;
    std::vector<Trial*> before; // each trial's last one, while it may still meet its path
    trials.reserve(static_cast<size_t>(g.open.Count()));
    before.reserve(trials.capacity());
    // Takes up the rest of the trial's last one where it stands where that one stood.
    const auto meet = [](Trial& trial, Trial*& last) {
        const size_t t = trial.chain.size();
        if (t >= last->path.size()) {
            last = nullptr;
            return;
        }
        if (last->path[t] != std::array<Mask, 2>{trial.grid.stars, trial.grid.open})
            return;
        trial.chain.insert(trial.chain.end(), std::make_move_iterator(last->chain.begin() + t),
                           std::make_move_iterator(last->chain.end()));
        trial.path.insert(trial.path.end(), last->path.begin() + static_cast<std::ptrdiff_t>(t + 1),
                          last->path.end());
        trial.grid = last->grid;
        trial.over = last->over;
        last = nullptr;
    };
    size_t next = 0;
    g.open.ForEach([&](int i) {
        Trial trial{i, g, {}, {}, false};
        trial.grid.trials = nullptr;
        trial.grid.Star(i);
        trial.path.push_back({trial.grid.stars, trial.grid.open});
        while (next < earlier.size() && earlier[next].cell < i)
            ++next;
        Trial* last = next < earlier.size() && earlier[next].cell == i ? &earlier[next] : nullptr;
        if (last)
            meet(trial, last);
        trials.push_back(std::move(trial));
        before.push_back(last);
    });
    const auto keep = [&] {
        if (g.trials) {
            g.trials->below = below;
            g.trials->kept = std::move(trials);
        }
    };
    // A star of the ladder never sees another, so a chain ends in an empty unit: the first
    // trial, in the order of the cells, whose chain ends so after the fewest steps.
    const auto ends = [&](Trial& trial, size_t round) {
        return !trial.over && trial.chain.size() == round && trial.grid.EmptyUnit() >= 0;
    };
    const auto contradiction = [&](Trial& trial) {
        Step step{&self,
                  {g.shape->UnitOf(trial.grid.EmptyUnit())},
                  {},
                  {CellAt(trial.cell)},
                  trial.chain};
        keep();
        return step;
    };
    for (Trial& trial : trials)
        if (ends(trial, 0))
            return contradiction(trial);
    for (size_t round = 0;; ++round) {
        // The chains that go on one step: not solved, and with a next step. A trial that took
        // up its last one may stand further on already. Every trial before the first to end
        // at this round is a step on, so none of them ends sooner or before it.
        bool going = false;
        for (size_t k = 0; k < trials.size(); ++k) {
            Trial& trial = trials[k];
            if (trial.over || trial.chain.size() < round)
                continue;
            going = true;
            if (trial.chain.size() == round) {
                std::optional<Step> step =
                    trial.grid.Solved() ? std::nullopt : FirstStep(trial.grid, below);
                if (!step) {
                    trial.over = true;
                    continue;
                }
                trial.grid.Take(*step);
                trial.chain.push_back(std::move(*step));
                trial.path.push_back({trial.grid.stars, trial.grid.open});
                if (before[k])
                    meet(trial, before[k]);
            }
            if (ends(trial, round + 1))
                return contradiction(trial);
        }
        if (!going)
            break;
    }
    keep();
    return std::nullopt;
}

// The ladder, simplest first: a technique is its row here, and nothing else lists it.
constexpr Technique kLadder[] = {
    {"Last cell", 1, FindLastCell, detail::SayLastCell},
    {"Confined to one line", 2, FindConfinedToLine, detail::SayConfined},
    {"Touch", 3, FindTouch, detail::SayTouch},
    {"Confined groups", 4, FindConfinedGroups, detail::SayConfined},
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

// The ladder reasons about one star per unit on a case file's side; on other boards it takes
// no step, so they grade Beyond logic.
bool LadderReads(const Board& board)
{
    return board.StarsPerUnit() == 1 && board.Side() <= kMaxSide;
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
    detail::Trials trials;
    g.trials = &trials;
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
