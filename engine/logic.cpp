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
struct Grid
{
    const Shape* shape = nullptr;
    Mask stars;
    Mask open;
    bool broken = false; // two stars rule each other out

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
        if (open.Count() != 1)
            return false;
        found = Step{&self, {g.shape->UnitOf(u)}, CellsOf(open), {}, {}};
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
    // A section within one row or column: that line's star is the section's.
    ForEachOpenUnit(g, kSectionUnits, shape.Units(), [&](int s) {
        const Mask inside = g.OpenIn(s);
        for (const int lines : {kRowUnits, kColumnUnits}) {
            const unsigned met = LinesMet(g, inside, lines);
            if (std::popcount(met) != 1)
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
        const Mask inside = g.OpenIn(u);
        Mask out;
        (g.open & ~shape.Of(u)).ForEach([&](int i) {
            if (inside.Within(shape.sees[static_cast<size_t>(i)]))
                out.Set(i);
        });
        if (out.Empty())
            return false;
        found = Step{&self, {shape.UnitOf(u)}, {}, CellsOf(out), {}};
        return true;
    });
    return found;
}

// k units of one kind (the sources) whose open cells lie within k units of another (the
// targets): the targets' stars are the sources', so the targets' other cells are crossed.
// `targetsOf` gives a source's targets as a mask of target numbers, `target` a target's unit.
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
    // At most N sources: sections are sources only on a board of exactly N of them.
    for (int k = 2; k < m; ++k)
        for (unsigned subset = (1u << k) - 1; subset < (1u << m);) {
            Mask met;
            Mask sourceCells;
            for (unsigned bits = subset; bits; bits &= bits - 1) {
                const size_t j = static_cast<size_t>(std::countr_zero(bits));
                met |= targets[j];
                sourceCells |= shape.Of(sources[j]);
            }
            if (met.Count() == k) {
                Mask targetCells;
                met.ForEach([&](int t) { targetCells |= shape.Of(targetUnit(t)); });
                const Mask out = g.open & targetCells & ~sourceCells;
                if (!out.Empty()) {
                    Step step{&self, {}, {}, CellsOf(out), {}};
                    for (unsigned bits = subset; bits; bits &= bits - 1)
                        step.units.push_back(
                            shape.UnitOf(sources[static_cast<size_t>(std::countr_zero(bits))]));
                    met.ForEach([&](int t) { step.units.push_back(shape.UnitOf(targetUnit(t))); });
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
            // A star of the ladder never sees another, so the chain ends in an empty unit.
            if (const int empty = trial.EmptyUnit(); empty >= 0) {
                if (chain.size() < best) {
                    best = chain.size();
                    found = Step{&self, {g.shape->UnitOf(empty)}, {}, {CellAt(i)}, chain};
                }
                return;
            }
            if (trial.Solved() || chain.size() + 1 >= best)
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
