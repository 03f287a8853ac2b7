// The ladder of deductions on bit masks of the board's cells: each technique reads the open
// cells of the units, and a contradiction runs the lower rungs on a copy of the position.
#include "engine/logic.h"

#include "engine/logictext.h"
#include "engine/search.h"

#include <algorithm>

#include <bit>
#include <memory>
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

// The side of the boards that masks of W 64-bit words hold, and where their cells and units lie:
// bit c x side + r for the cell in column c, row r, so ascending bits are column-major order.
// Boards of a case file's side keep two words; larger ones take four (to 16 x 16) or ten (to
// 25 x 25), so that the small boards pay nothing for the large.
template <int W> struct Layout
{
    static constexpr int kSide = W == 2 ? kMaxSide : W == 4 ? 16 : kMaxBoardSide;
    static constexpr int kCells = kSide * kSide;
    static constexpr int kRowUnits = 0;
    static constexpr int kColumnUnits = kSide;
    static constexpr int kSectionUnits = 2 * kSide;
    static constexpr int kUnits = kSectionUnits + kCells;
    static_assert(kCells <= 64 * W);

    static int CellIndex(Cell at) { return at.col * kSide + at.row; }
    static Cell CellAt(int i) { return {i / kSide, i % kSide}; }
};

// The width of masks for a board of this side.
constexpr int WordsFor(int side)
{
    return side <= Layout<2>::kSide ? 2 : side <= Layout<4>::kSide ? 4 : 10;
}

// A set of cells of a board that Layout<W> holds.
template <int W> struct Mask
{
    std::uint64_t w[W]{};

    static Mask Of(int i)
    {
        Mask m;
        m.w[i >> 6] = std::uint64_t(1) << (i & 63);
        return m;
    }
    bool Has(int i) const { return (w[i >> 6] >> (i & 63)) & 1; }
    void Set(int i) { w[i >> 6] |= std::uint64_t(1) << (i & 63); }
    bool Empty() const
    {
        std::uint64_t any = 0;
        for (int k = 0; k < W; ++k)
            any |= w[k];
        return any == 0;
    }
    int Count() const
    {
        int count = 0;
        for (int k = 0; k < W; ++k)
            count += Bits(w[k]);
        return count;
    }
    // Exactly one cell, without counting them all.
    bool Single() const
    {
        if constexpr (W == 2)
            return w[0] ? (w[0] & (w[0] - 1)) == 0 && w[1] == 0 : w[1] && (w[1] & (w[1] - 1)) == 0;
        int k = 0;
        while (k < W && w[k] == 0)
            ++k;
        if (k == W || (w[k] & (w[k] - 1)) != 0)
            return false;
        for (++k; k < W; ++k)
            if (w[k] != 0)
                return false;
        return true;
    }
    // Whether it holds fewer than `count` cells; the small counts without counting.
    bool FewerThan(int count) const
    {
        return count <= 0   ? false
               : count == 1 ? Empty()
               : count == 2 ? Empty() || Single()
                            : Count() < count;
    }
    // The lowest cell; precondition: not empty.
    int First() const
    {
        if constexpr (W == 2)
            return w[0] ? std::countr_zero(w[0]) : 64 + std::countr_zero(w[1]);
        int k = 0;
        while (w[k] == 0)
            ++k;
        return 64 * k + std::countr_zero(w[k]);
    }
    bool Within(const Mask& o) const
    {
        std::uint64_t out = 0;
        for (int k = 0; k < W; ++k)
            out |= w[k] & ~o.w[k];
        return out == 0;
    }
    bool Meets(const Mask& o) const
    {
        std::uint64_t both = 0;
        for (int k = 0; k < W; ++k)
            both |= w[k] & o.w[k];
        return both != 0;
    }
    Mask operator&(const Mask& o) const
    {
        Mask m;
        for (int k = 0; k < W; ++k)
            m.w[k] = w[k] & o.w[k];
        return m;
    }
    Mask operator|(const Mask& o) const
    {
        Mask m;
        for (int k = 0; k < W; ++k)
            m.w[k] = w[k] | o.w[k];
        return m;
    }
    Mask operator~() const
    {
        Mask m;
        for (int k = 0; k < W; ++k)
            m.w[k] = ~w[k];
        return m;
    }
    Mask& operator|=(const Mask& o) { return *this = *this | o; }
    Mask& operator&=(const Mask& o) { return *this = *this & o; }
    friend bool operator==(const Mask&, const Mask&) = default;

    // Calls f(i) for every cell, in ascending order.
    template <class F> void ForEach(F&& f) const
    {
        for (int k = 0; k < W; ++k)
            for (std::uint64_t bits = w[k]; bits; bits &= bits - 1)
                f(k * 64 + std::countr_zero(bits));
    }
};

// What the board alone fixes: its units, k, and what a star on each cell rules out.
template <int W> struct Shape
{
    using L = Layout<W>;
    using Mask = detail::Mask<W>;

    int n = 1;
    int k = 1;                                       // stars in every row, column and section
    int sections = 0;                                // distinct sections, numbered 0 up in
    std::array<std::uint8_t, L::kCells> sectionOf{}; // ... order of first cell, per cell
    std::array<std::uint8_t, L::kCells> number{};    // each section's number on the board
    // Whether every section needs its k stars: only when the board has exactly N of them.
    // With more, some section of a solution falls short, and a section is only "at most k".
    bool sectionsExact = false;
    std::array<Mask, L::kUnits> unit{};
    // The cells a star there rules out, itself not included, with one star per unit: its row,
    // column, section and neighbours.
    std::array<Mask, L::kCells> sees{};
    std::array<Mask, L::kCells> near{};                         // the eight neighbours
    std::array<Mask, (L::kSide + 1) * (L::kSide + 1)> blocks{}; // see Block()
    // The cells of each parity of column and row: no two of one touch.
    std::array<Mask, 4> parity{};
    Mask cells;

    explicit Shape(const Board& board) : n(board.Side()), k(board.StarsPerUnit())
    {
        std::array<int, 256> compact;
        compact.fill(-1);
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const int i = L::CellIndex({c, r});
                int& s = compact[board.Section({c, r})];
                if (s < 0) {
                    s = sections++;
                    number[static_cast<size_t>(s)] = board.Section({c, r});
                }
                sectionOf[static_cast<size_t>(i)] = static_cast<std::uint8_t>(s);
                cells.Set(i);
                parity[static_cast<size_t>(c % 2 * 2 + r % 2)].Set(i);
                unit[static_cast<size_t>(L::kRowUnits + r)].Set(i);
                unit[static_cast<size_t>(L::kColumnUnits + c)].Set(i);
                unit[static_cast<size_t>(L::kSectionUnits + s)].Set(i);
            }
        sectionsExact = sections == n;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r) {
                const int i = L::CellIndex({c, r});
                Mask around;
                for (int dc = -1; dc <= 1; ++dc)
                    for (int dr = -1; dr <= 1; ++dr)
                        if (c + dc >= 0 && c + dc < n && r + dr >= 0 && r + dr < n)
                            around.Set(L::CellIndex({c + dc, r + dr}));
                around.w[i >> 6] &= ~(std::uint64_t(1) << (i & 63));
                near[static_cast<size_t>(i)] = around;
                sees[static_cast<size_t>(i)] =
                    (unit[static_cast<size_t>(L::kRowUnits + r)] |
                     unit[static_cast<size_t>(L::kColumnUnits + c)] |
                     unit[static_cast<size_t>(L::kSectionUnits +
                                              sectionOf[static_cast<size_t>(i)])] |
                     around) &
                    ~Mask::Of(i);
            }
        // A block is a cell's neighbours below and to the right, the cell and the one beside
        // it; one column or row off the board, what of it lies on the board.
        for (int c = -1; c < n; ++c)
            for (int r = -1; r < n; ++r) {
                Mask m;
                for (int dc = 0; dc <= 1; ++dc)
                    for (int dr = 0; dr <= 1; ++dr)
                        if (c + dc >= 0 && c + dc < n && r + dr >= 0 && r + dr < n)
                            m.Set(L::CellIndex({c + dc, r + dr}));
                blocks[static_cast<size_t>((c + 1) * (L::kSide + 1) + r + 1)] = m;
            }
    }

    int Units() const { return L::kSectionUnits + sections; }
    bool Present(int u) const
    {
        return u < L::kColumnUnits    ? u - L::kRowUnits < n
               : u < L::kSectionUnits ? u - L::kColumnUnits < n
                                      : u - L::kSectionUnits < sections;
    }
    // Whether the unit must hold k stars: rows and columns always.
    bool Exact(int u) const { return u < L::kSectionUnits || sectionsExact; }
    const Mask& Of(int u) const { return unit[static_cast<size_t>(u)]; }
    // The row, column and section of a cell, as units.
    std::array<int, 3> UnitsOf(int i) const
    {
        return {L::kRowUnits + i % L::kSide, L::kColumnUnits + i / L::kSide,
                L::kSectionUnits + sectionOf[static_cast<size_t>(i)]};
    }
    // The cells of the 2 x 2 block whose top left cell is `corner`, those on the board; the
    // corner may lie one column or row off the board, above or to the left.
    const Mask& Block(Cell corner) const
    {
        return blocks[static_cast<size_t>((corner.col + 1) * (L::kSide + 1) + corner.row + 1)];
    }

    Unit UnitOf(int u) const
    {
        if (u < L::kColumnUnits)
            return {UnitKind::Row, u - L::kRowUnits};
        if (u < L::kSectionUnits)
            return {UnitKind::Column, u - L::kColumnUnits};
        return {UnitKind::Section, number[static_cast<size_t>(u - L::kSectionUnits)]};
    }
};

// A position on a shape: the stars, each unit's count of them, and the open cells (neither
// starred nor ruled out: a star rules out its neighbours, and a unit that holds its k stars
// its other cells).
template <int W> struct Trials;

template <int W> struct Grid
{
    using L = Layout<W>;
    using Mask = detail::Mask<W>;

    const Shape<W>* shape = nullptr;
    Mask stars;
    Mask open;
    std::array<std::uint8_t, L::kUnits> count{};
    bool broken = false; // two stars touch, or a unit holds more than k
    // Where the contradictions of one explanation keep their trials for the next one; none
    // for a single step.
    Trials<W>* trials = nullptr;

    void Star(int i)
    {
        const Shape<W>& s = *shape;
        const std::array<int, 3> units = s.UnitsOf(i);
        if (s.k == 1) {
            // Its units are full at once: what it sees goes.
            broken = broken || s.sees[static_cast<size_t>(i)].Meets(stars) || stars.Has(i);
            stars.Set(i);
            open &= ~(s.sees[static_cast<size_t>(i)] | Mask::Of(i));
            for (const int u : units)
                ++count[static_cast<size_t>(u)];
            return;
        }
        broken = broken || s.near[static_cast<size_t>(i)].Meets(stars) || stars.Has(i);
        stars.Set(i);
        open &= ~(s.near[static_cast<size_t>(i)] | Mask::Of(i));
        for (const int u : units) {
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
            Cross(L::CellIndex(at));
        for (const Cell& at : step.stars)
            Star(L::CellIndex(at));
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

// A star assumed on a cell and the steps of the levels below that follow from it so far.
template <int W> struct Trial
{
    int cell = 0;
    Grid<W> grid; // where it stands
    std::vector<Step> chain;
    // The stars and open cells it passed through: path[t] after t steps of the chain.
    std::vector<std::array<Mask<W>, 2>> path;
    bool over = false; // solved, or no step follows: it leads to no contradiction
};

// The trials of the last contradiction, by cell. A trial goes the same way from the same
// position, so where a cell's trial reaches a position that its last trial passed through (at
// once, when the new cross lies among the cells its star rules out; else once a star of the
// chain rules the cross out), it takes up the rest of that trial.
template <int W> struct Trials
{
    int below = -1;
    std::vector<Trial<W>> kept;
};

} // namespace detail

namespace {

std::span<const Technique> LadderRows();

// The ladder's techniques on masks of W words, and what they share.
template <int W> struct Rungs
{
    using L = detail::Layout<W>;
    using Mask = detail::Mask<W>;
    using Shape = detail::Shape<W>;
    using Grid = detail::Grid<W>;
    using Trial = detail::Trial<W>;
    static constexpr int kSide = L::kSide;
    static constexpr int kRowUnits = L::kRowUnits;
    static constexpr int kColumnUnits = L::kColumnUnits;
    static constexpr int kSectionUnits = L::kSectionUnits;

    // The board's shape: on the stack for a case file's side, on the heap for the larger
    // boards, whose masks take up to a few hundred kilobytes.
    struct HeldShape
    {
        std::conditional_t<W == 2, std::optional<Shape>, std::unique_ptr<Shape>> held;
        explicit HeldShape(const Board& board)
        {
            if constexpr (W == 2)
                held.emplace(board);
            else
                held = std::make_unique<Shape>(board);
        }
        const Shape& operator*() const { return *held; }
    };

    static int CellIndex(Cell at) { return L::CellIndex(at); }
    static Cell CellAt(int i) { return L::CellAt(i); }

    static std::vector<Cell> CellsOf(const Mask& m)
    {
        std::vector<Cell> cells;
        cells.reserve(static_cast<size_t>(m.Count()));
        m.ForEach([&](int i) { cells.push_back(CellAt(i)); });
        return cells;
    }

    // A step of the technique on those units, concluding those stars and crosses.
    static Step StepOf(const Technique& self, std::vector<Unit> units, const Mask& stars,
                       const Mask& crosses, int needed)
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
    static bool Apart(const Shape& shape, const Mask& cells)
    {
        bool apart = true;
        cells.ForEach(
            [&](int i) { apart = apart && !shape.near[static_cast<size_t>(i)].Meets(cells); });
        return apart;
    }

    // The units that still need stars, in the order the steps look at them: rows from the top,
    // columns from the left, sections in order of their first cell.
    template <class F> static void ForEachOpenUnit(const Grid& g, int from, int to, F&& f)
    {
        const Shape& shape = *g.shape;
        for (int u = from; u < to; ++u)
            if (shape.Present(u) && shape.Exact(u) && g.Need(u) > 0)
                if (f(u))
                    return;
    }

    // A unit that needs m more stars and has m open cells, no two touching: they hold them.
    static std::optional<Step> FindLastCell(const Grid& g, const Technique& self)
    {
        std::optional<Step> found;
        ForEachOpenUnit(g, 0, g.shape->Units(), [&](int u) {
            const Mask open = g.OpenIn(u);
            const int need = g.Need(u);
            if (need == 1 ? !open.Single() : open.Count() != need || !Apart(*g.shape, open))
                return false;
            found = StepOf(self, {g.shape->UnitOf(u)}, open, {}, need);
            return true;
        });
        return found;
    }

    // The rows of column c that the cells hold, as bits.
    static unsigned ColumnBits(const Mask& cells, int c)
    {
        const int b = c * kSide;
        const int k = b >> 6, at = b & 63;
        std::uint64_t bits = cells.w[k] >> at;
        if (at + kSide > 64 && k + 1 < W)
            bits |= cells.w[k + 1] << (64 - at);
        return static_cast<unsigned>(bits & ((std::uint64_t(1) << kSide) - 1));
    }

    // The line units (rows or columns, from `lines`) that the cells meet, as bits.
    static unsigned LinesMet(const Grid& g, const Mask& cells, int lines)
    {
        unsigned met = 0;
        for (int c = 0; c < g.shape->n; ++c) {
            const unsigned rows = ColumnBits(cells, c);
            met |= lines == kRowUnits ? rows : unsigned(rows != 0) << c;
        }
        return met;
    }

    static std::optional<Step> FindConfinedToLine(const Grid& g, const Technique& self)
    {
        const Shape& shape = *g.shape;
        std::optional<Step> found;
        // A section within one row or column that needs as many stars as that line: the line's
        // stars are the section's.
        ForEachOpenUnit(g, kSectionUnits, shape.Units(), [&](int s) {
            const Mask inside = g.OpenIn(s);
            for (const int lines : {kRowUnits, kColumnUnits}) {
                const unsigned met = LinesMet(g, inside, lines);
                if (met == 0 || (met & (met - 1)) != 0)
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

    // The cells whose star would rule out the open cell j: its neighbours, and the cells of each of
    // its units that such a star would fill. With one star per unit, what it sees.
    static Mask RulesOut(const Grid& g, int j)
    {
        const Shape& shape = *g.shape;
        if (shape.k == 1)
            return shape.sees[static_cast<size_t>(j)];
        Mask m = shape.near[static_cast<size_t>(j)];
        for (const int u : shape.UnitsOf(j))
            if (g.Need(u) == 1)
                m |= shape.Of(u);
        return m & ~Mask::Of(j);
    }

    static std::optional<Step> FindTouch(const Grid& g, const Technique& self)
    {
        const Shape& shape = *g.shape;
        // What each open cell's star rules out, once for every unit.
        std::array<Mask, L::kCells> counted;
        if (shape.k > 1)
            g.open.ForEach([&](int i) { counted[static_cast<size_t>(i)] = RulesOut(g, i); });
        const std::array<Mask, L::kCells>& rulesOut = shape.k == 1 ? shape.sees : counted;
        std::optional<Step> found;
        ForEachOpenUnit(g, 0, shape.Units(), [&](int u) {
            const int need = g.Need(u);
            const Mask inside = g.OpenIn(u);
            Mask out = g.open & ~shape.Of(u);
            if (need == 1) {
                // A star on a cell leaves the unit empty when it rules out each of the unit's open
                // cells, that is when each of them rules the cell out: the cells all of them see.
                for (Mask left = inside; !out.Empty() && !left.Empty();) {
                    const int j = left.First();
                    left &= ~Mask::Of(j);
                    out &= rulesOut[static_cast<size_t>(j)];
                }
            } else {
                // More stars: a cell whose star rules out more of the unit's open cells than it can
                // spare. A star on i rules out j exactly when one on j rules out i.
                const int spare = inside.Count() - need;
                // Only a cell that rules out some open cell of the unit can.
                Mask zone;
                inside.ForEach([&](int j) { zone |= rulesOut[static_cast<size_t>(j)]; });
                const Mask cells = out & zone;
                out = Mask();
                cells.ForEach([&](int i) {
                    if ((inside & rulesOut[static_cast<size_t>(i)]).Count() > spare)
                        out.Set(i);
                });
            }
            if (out.Empty())
                return false;
            found = StepOf(self, {shape.UnitOf(u)}, {}, out, need);
            return true;
        });
        return found;
    }

    // How many 2 x 2 blocks cover the cells when each takes the first cell left at its top left
    // corner: a bound on the stars the cells can hold, since a block holds at most one.
    static int BlocksCovering(const Shape& shape, Mask cells)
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
    static bool CanHold(const Shape& shape, const Mask& cells, int stars, int& budget)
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
    static int LineRoom(const Mask& cells, int step)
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
    static std::optional<Step> FindSqueeze(const Grid& g, const Technique& self)
    {
        const Shape& shape = *g.shape;
        // One star needs only one open cell: nothing to squeeze.
        if (shape.k == 1)
            return std::nullopt;
        std::optional<Step> found;
        ForEachOpenUnit(g, 0, shape.Units(), [&](int u) {
            const Mask inside = g.OpenIn(u);
            const int need = g.Need(u);
            if (need < 2)
                return false;
            int budget = 20000;
            // A line's cells touch only their neighbours along it, so its room is counted.
            const int step = u < kColumnUnits ? kSide : u < kSectionUnits ? 1 : 0;
            const auto holds = [&](const Mask& cells, int stars) {
                return step ? LineRoom(cells, step) >= stars : CanHold(shape, cells, stars, budget);
            };
            // Room for more than the stars needed leaves no cell forced: without one cell the room
            // falls by at most one, and without a cell and its neighbours by at most two in a line
            // (two of any three cells in a row) and four elsewhere (four of a 3 x 3 block).
            if (step ? LineRoom(inside, step) != need
                     : PlainlyHolds(shape, inside, need + 3) || !holds(inside, need) ||
                           holds(inside, need + 3))
                return false; // no room at all (the position is dead), or room to spare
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
    static bool CoverByBlocks(const Shape& shape, const Mask& left, int need,
                              std::vector<Cell>& corners, const Mask& covered, int& budget,
                              Conclude& conclude)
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
                const bool done = CoverByBlocks(shape, left & ~block, need, corners,
                                                covered | block, budget, conclude);
                corners.pop_back();
                if (done)
                    return true;
            }
        return false;
    }

    // A step from cells that need `need` stars within `area` (a unit or two neighbouring lines),
    // covered by as many 2 x 2 blocks, or nothing.
    static std::optional<Step> BlockStep(const Grid& g, const Technique& self, const Mask& area,
                                         int need, std::vector<Unit> units)
    {
        const Shape& shape = *g.shape;
        const Mask inside = area & g.open;
        // No covering by `need` blocks where the cells hold more stars (or have fewer cells):
        // most units, which the search would otherwise spend its budget on.
        if (RoomNotJust(shape, inside, need))
            return std::nullopt;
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

    static std::optional<Step> FindBlocks(const Grid& g, const Technique& self)
    {
        // With one star, a unit within one block has its cells outside the block crossed by Touch,
        // which comes first, and a block of one open cell is the unit's last cell.
        if (g.shape->k == 1)
            return std::nullopt;
        std::optional<Step> found;
        ForEachOpenUnit(g, 0, g.shape->Units(), [&](int u) {
            found = BlockStep(g, self, g.shape->Of(u), g.Need(u), {g.shape->UnitOf(u)});
            return found.has_value();
        });
        return found;
    }

    // Two neighbouring rows, or columns, that both need stars, covered by as many blocks.
    static std::optional<Step> FindLinePairBlocks(const Grid& g, const Technique& self)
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

    // A set of target numbers as bits: a plain number while they fit, else a mask.
    static int CountOf(unsigned set) { return detail::Bits(set); }
    static int CountOf(const Mask& set) { return set.Count(); }
    static int CountOf(std::uint64_t set) { return detail::Bits(set); }
    static bool NoneOf(std::uint64_t set) { return set == 0; }
    static int LowestOf(std::uint64_t set) { return std::countr_zero(set); }
    static void Drop(std::uint64_t& set, int t) { set &= ~(std::uint64_t(1) << t); }
    static void Add(std::uint64_t& set, int t) { set |= std::uint64_t(1) << t; }
    template <class F> static void ForEachOf(std::uint64_t set, F&& f)
    {
        for (; set; set &= set - 1)
            f(std::countr_zero(set));
    }
    static bool NoneOf(unsigned set) { return set == 0; }
    static bool NoneOf(const Mask& set) { return set.Empty(); }
    static int LowestOf(unsigned set) { return std::countr_zero(set); }
    static int LowestOf(const Mask& set) { return set.First(); }
    static void Drop(unsigned& set, int t) { set &= ~(1u << t); }
    static void Drop(Mask& set, int t) { set &= ~Mask::Of(t); }
    static void Add(unsigned& set, int t) { set |= 1u << t; }
    static void Add(Mask& set, int t) { set.Set(t); }
    template <class F> static void ForEachOf(unsigned set, F&& f)
    {
        for (; set; set &= set - 1)
            f(std::countr_zero(set));
    }
    template <class F> static void ForEachOf(const Mask& set, F&& f) { set.ForEach(f); }

    // Whether some group of the sources could cross a cell: a cheap answer, so that the search of
    // every subset runs only where it finds something. Each source is matched to a target of its
    // own; where every source is, a subset meets as many targets as it has sources exactly when it
    // is closed under "a source leads to the source matched to each of its targets" (a target no
    // source is matched to closes nothing). A group crosses a cell exactly when a source outside it
    // meets one of its targets, since every open cell lies in some source. Such a group exists
    // when some source j leads to a source s whose closure is closed and leaves j out, and either
    // has two sources or another closed closure that leaves j out joins it. True also where the
    // matching leaves a source out, for the full search to decide.
    template <class Set, size_t N>
    static bool SomeGroupMayCross(const std::array<Set, N>& targets, int m)
    {
        // Sources as bits, in a number wide enough for them all.
        using Sources = std::conditional_t<(N > 32), std::uint64_t, unsigned>;
        constexpr Sources one = 1;
        std::array<std::int8_t, W == 2 ? 128 : 256> owner; // the sections of the larger boards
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
        std::array<Sources, N> leads{};   // the sources each leads to directly
        std::array<Sources, N> closure{}; // ... and through others, itself included
        Sources open = 0;                 // sources that meet a target no source has
        for (int j = 0; j < m; ++j) {
            ForEachOf(targets[static_cast<size_t>(j)], [&](int t) {
                const int o = owner[static_cast<size_t>(t)];
                if (o < 0)
                    open |= one << j;
                else
                    leads[static_cast<size_t>(j)] |= one << o;
            });
            closure[static_cast<size_t>(j)] = leads[static_cast<size_t>(j)] | (one << j);
        }
        // Warshall's closure, without branches: they would be guessed wrong half the time.
        for (int k = 0; k < m; ++k)
            for (int j = 0; j < m; ++j)
                closure[static_cast<size_t>(j)] |=
                    (Sources(0) - ((closure[static_cast<size_t>(j)] >> k) & one)) &
                    closure[static_cast<size_t>(k)];
        const auto closed = [&](int s) { return (closure[static_cast<size_t>(s)] & open) == 0; };
        for (int j = 0; j < m; ++j)
            for (Sources bits = leads[static_cast<size_t>(j)] & ~(one << j); bits;
                 bits &= bits - 1) {
                const int s = std::countr_zero(bits);
                const Sources c = closure[static_cast<size_t>(s)];
                if (!closed(s) || ((c >> j) & 1))
                    continue;
                if (c != (one << s))
                    return true;
                for (int x = 0; x < m; ++x)
                    if (x != s && closed(x) && !((closure[static_cast<size_t>(x)] >> j) & 1))
                        return true;
            }
        return false;
    }

    // The same where units need more than one star: each source stands for as many sources as it
    // needs stars, each target for as many targets as it takes, so that a group of units whose
    // targets take just the stars they need is a group of as many copies as their targets have.
    // True where the copies do not fit in a number (32 bits on boards to 10 x 10, else 64), for the
    // full search to decide.
    template <class Set, class TargetUnit>
    static bool SomeWeightedGroupMayCross(const Grid& g, const std::array<Set, kSide>& targets,
                                          int m, const std::array<int, kSide>& sources,
                                          TargetUnit targetUnit)
    {
        using Copies = std::conditional_t<(W > 2), std::uint64_t, unsigned>;
        constexpr int kCopies = 8 * sizeof(Copies);
        Set all{};
        for (int j = 0; j < m; ++j)
            all = all | targets[static_cast<size_t>(j)];
        std::array<unsigned, 128> first{}; // each target's first copy, as a bit
        int copies = 0;
        bool fits = true;
        ForEachOf(all, [&](int t) {
            const int take = g.Need(targetUnit(t));
            fits = fits && t < 128 && copies + take <= kCopies;
            if (fits)
                first[static_cast<size_t>(t)] = static_cast<unsigned>(copies);
            copies += take;
        });
        if (!fits)
            return true;
        std::array<Copies, kCopies> copied{};
        int n = 0;
        for (int j = 0; j < m; ++j) {
            Copies set = 0;
            ForEachOf(targets[static_cast<size_t>(j)], [&](int t) {
                const int take = g.Need(targetUnit(t));
                set |= (take >= kCopies ? ~Copies(0) : (Copies(1) << take) - 1)
                       << first[static_cast<size_t>(t)];
            });
            for (int c = g.Need(sources[static_cast<size_t>(j)]); c > 0; --c) {
                if (n == kCopies)
                    return true;
                copied[static_cast<size_t>(n++)] = set;
            }
        }
        return SomeGroupMayCross(copied, n);
    }

    // Units of one kind (the sources) whose open cells lie within units of another (the targets)
    // that take no more stars than the sources need (one star per unit: k sources within k
    // targets): the targets' stars are the sources', so the targets' other cells are crossed.
    // `targetsOf` gives a source's targets as a set of target numbers, `targetUnit` a target's
    // unit. The step is the first group, by k and then by the sources' subset read as a number
    // (the order of Gosper's enumeration of k-subsets), that crosses a cell.
    template <class Set, class TargetsOf, class TargetUnit>
    static std::optional<Step> ConfinedGroup(const Grid& g, const Technique& self, int from, int to,
                                             TargetsOf targetsOf, TargetUnit targetUnit)
    {
        const Shape& shape = *g.shape;
        std::array<int, kSide> sources{};
        std::array<Set, kSide> targets{};
        int m = 0;
        ForEachOpenUnit(g, from, to, [&](int u) {
            sources[static_cast<size_t>(m)] = u;
            targets[static_cast<size_t>(m)] = targetsOf(g.OpenIn(u));
            ++m;
            return false;
        });
        if (shape.k == 1 ? !SomeGroupMayCross(targets, m)
                         : !SomeWeightedGroupMayCross(g, targets, m, sources, targetUnit))
            return std::nullopt;
        const auto room = [&](const Set& set) {
            int stars = 0;
            ForEachOf(set, [&](int t) { stars += g.Need(targetUnit(t)); });
            return stars;
        };
        // Whether a subset of k sources that meets those targets and needs those stars is a group:
        // a subset of 2 to m - 1 sources whose targets take just the stars they need. Each target
        // met takes from 1 to k stars, so most subsets fail on their count alone.
        const auto isGroup = [&](int k, const Set& met, int need) {
            const int targetCount = CountOf(met);
            return k >= 2 && k < m &&
                   (shape.k == 1 ? targetCount == k
                                 : targetCount <= need && targetCount * shape.k >= need &&
                                       room(met) == need);
        };
        // The group's step, or nothing where it crosses no cell.
        const auto stepOf = [&](unsigned subset, const Set& met, int need) -> std::optional<Step> {
            Mask sourceCells;
            ForEachOf(subset,
                      [&](int j) { sourceCells |= shape.Of(sources[static_cast<size_t>(j)]); });
            Mask targetCells;
            ForEachOf(met, [&](int t) { targetCells |= shape.Of(targetUnit(t)); });
            const Mask out = g.open & targetCells & ~sourceCells;
            if (out.Empty())
                return std::nullopt;
            Step step = StepOf(self, {}, {}, out, need);
            ForEachOf(subset, [&](int j) {
                step.units.push_back(shape.UnitOf(sources[static_cast<size_t>(j)]));
            });
            ForEachOf(met, [&](int t) { step.units.push_back(shape.UnitOf(targetUnit(t))); });
            return step;
        };
        // A group crosses a cell exactly when a source outside it shares a target with it: every
        // open cell lies in some source. `sharing` holds the sources that share a target with each
        // source.
        std::array<unsigned, kSide> sharing{};
        for (int a = 0; a < m; ++a)
            for (int b = 0; b < m; ++b)
                if (!NoneOf(targets[static_cast<size_t>(a)] & targets[static_cast<size_t>(b)]))
                    sharing[static_cast<size_t>(a)] |= 1u << b;
        if (m > kEverySubset) {
            std::array<int, kSide> needs{};
            for (int j = 0; j < m; ++j)
                needs[static_cast<size_t>(j)] = g.Need(sources[static_cast<size_t>(j)]);
            return LargeConfinedGroup<Set>(
                m, targets, sharing, needs, shape.k, [&](unsigned subset, int k, const Set& met) {
                    int need = 0;
                    ForEachOf(subset,
                              [&](int j) { need += g.Need(sources[static_cast<size_t>(j)]); });
                    return isGroup(k, met, need) ? stepOf(subset, met, need) : std::nullopt;
                });
        }
        // The targets that each subset of the sources meets, from the subset without its lowest
        // source, and the sources that share a target with it.
        std::array<Set, 1u << kEverySubset> met;
        std::array<std::uint8_t, 1u << kEverySubset> size; // the subset's number of sources
        std::array<std::uint8_t, 1u << kEverySubset> need; // ... and the stars they need
        met[0] = Set{};
        size[0] = 0;
        need[0] = 0;
        std::array<unsigned, 1u << kEverySubset> reach;
        reach[0] = 0;
        std::array<std::uint16_t, 1u << kEverySubset> groups;
        size_t found = 0;
        for (unsigned subset = 1; subset < (1u << m); ++subset) {
            const unsigned rest = subset & (subset - 1);
            met[subset] = met[rest] | targets[static_cast<size_t>(std::countr_zero(subset))];
            reach[subset] = reach[rest] | sharing[static_cast<size_t>(std::countr_zero(subset))];
            const int k = size[subset] = static_cast<std::uint8_t>(size[rest] + 1);
            need[subset] = static_cast<std::uint8_t>(
                need[rest] + g.Need(sources[static_cast<size_t>(std::countr_zero(subset))]));
            if ((reach[subset] & ~subset) != 0 && isGroup(k, met[subset], need[subset]))
                groups[found++] = static_cast<std::uint16_t>(subset);
        }
        // By k; within one k the subsets are in ascending order already.
        std::stable_sort(groups.begin(), groups.begin() + static_cast<std::ptrdiff_t>(found),
                         [&](unsigned a, unsigned b) { return size[a] < size[b]; });
        for (size_t k = 0; k < found; ++k)
            if (std::optional<Step> step = stepOf(groups[k], met[groups[k]], need[groups[k]]))
                return step;
        return std::nullopt;
    }

    // Up to this many sources, ConfinedGroup reads every subset at once; with more (boards above
    // 10 x 10) it takes them by size, as many as kLargeSubsets allow.
    static constexpr int kEverySubset = 10;
    static constexpr long kLargeSubsets = 20000;

    // ConfinedGroup's search where 2^m subsets would not fit: the subsets of 2, 3, ... sources in
    // Gosper's order (ascending within a size, the order of the search of every subset), each with
    // the targets it meets, until `group` makes a step of one. A size whose subsets would take the
    // count past kLargeSubsets is not read: with more than 14 sources (kLargeSubsets), the
    // largest groups are left to their duals (the other units of the targets' kind), which are
    // small then.
    template <class Set, class Group>
    static std::optional<Step> LargeConfinedGroup(int m, const std::array<Set, kSide>& targets,
                                                  const std::array<unsigned, kSide>& sharing,
                                                  const std::array<int, kSide>& needs,
                                                  int starsPerUnit, Group group)
    {
        long read = 0;
        long subsets = 1; // m choose k
        for (int k = 1; k < m; ++k) {
            subsets = subsets * (m - k + 1) / k;
            if (k < 2)
                continue;
            read += subsets;
            if (read > kLargeSubsets)
                break;
            // The k-subsets in ascending order as numbers: the highest source first, the next
            // below it, and so on. A part whose targets outnumber the stars the whole can need
            // (one star a unit: its k sources) grows into no group.
            std::optional<Step> found;
            const auto pick = [&](const auto& self, int left, int below, unsigned subset,
                                  const Set& met, int need) -> bool {
                if (left == 0) {
                    unsigned reach = 0;
                    ForEachOf(subset, [&](int j) { reach |= sharing[static_cast<size_t>(j)]; });
                    if ((reach & ~subset) != 0)
                        found = group(subset, k, met);
                    return found.has_value();
                }
                if (CountOf(met) > (starsPerUnit == 1 ? k : need + left * starsPerUnit))
                    return false;
                for (int t = left - 1; t < below; ++t)
                    if (self(self, left - 1, t, subset | (1u << t),
                             met | targets[static_cast<size_t>(t)],
                             need + needs[static_cast<size_t>(t)]))
                        return true;
                return false;
            };
            if (pick(pick, k, m, 0u, Set{}, 0))
                return found;
        }
        return std::nullopt;
    }

    // Whether the cells plainly hold `stars` stars, no two touching, without a search: as many
    // cells of one parity of column and row, or a placement on the first cell, the first that
    // does not touch it, and so on.
    static bool PlainlyHolds(const Shape& shape, Mask cells, int stars)
    {
        for (const Mask& same : shape.parity)
            if (!(cells & same).FewerThan(stars))
                return true;
        for (int placed = 0; placed < stars; ++placed) {
            if (cells.Empty())
                return false;
            const int i = cells.First();
            cells &= ~(shape.near[static_cast<size_t>(i)] | Mask::Of(i));
        }
        return true;
    }

    // Whether the cells plainly have room for other than exactly d stars: fewer than d cells,
    // or room for more seen without a search. Most cells that counting and the blocks read are
    // ruled out so.
    static bool RoomNotJust(const Shape& shape, const Mask& cells, int d)
    {
        return cells.FewerThan(d) || PlainlyHolds(shape, cells, d + 1);
    }

    // Units of one kind (the sources) whose open cells lie within units of the other (the
    // targets) but for the cells `outside`: the sources need d more stars than the targets, so
    // those cells hold at least d. Where they have room for no more, they hold just d (each
    // cell squeezed as a unit's are), and the targets' stars are all the sources', so the
    // targets' other open cells are crossed. Nothing where the cells have room to spare (or
    // too little: the position is dead) or the step would conclude nothing.
    static std::optional<Step> Counted(const Grid& g, const Technique& self,
                                       const std::vector<int>& sources,
                                       const std::vector<int>& targets, const Mask& outside,
                                       int needed, int d)
    {
        const Shape& shape = *g.shape;
        int budget = 20000;
        if (!CanHold(shape, outside, d, budget) || CanHold(shape, outside, d + 1, budget) ||
            budget < 0)
            return std::nullopt;
        Mask sourceCells, targetCells;
        for (const int u : sources)
            sourceCells |= shape.Of(u);
        for (const int u : targets)
            targetCells |= shape.Of(u);
        Mask stars, crosses = g.open & targetCells & ~sourceCells;
        outside.ForEach([&](int i) {
            const Mask rest = outside & ~Mask::Of(i);
            if (!CanHold(shape, rest, d, budget))
                stars.Set(i);
            else if (!CanHold(shape, rest & ~shape.near[static_cast<size_t>(i)], d - 1, budget))
                crosses.Set(i);
        });
        if (budget < 0 || (stars.Empty() && crosses.Empty()) || !Apart(shape, stars))
            return std::nullopt;
        Step step = StepOf(self, {}, stars, crosses, needed);
        step.outside = d;
        for (const int u : sources)
            step.units.push_back(shape.UnitOf(u));
        for (const int u : targets)
            step.units.push_back(shape.UnitOf(u));
        return step;
    }

    // Counting across units, on bands of neighbouring rows or columns, the narrowest first, rows
    // before columns, from the top or the left: the sections within the band and one or two
    // that lie partly outside it, against the band; then the band against the sections its open
    // cells meet but one or two. Sections count only on a board of exactly N of them, where
    // each needs its k stars.
    static std::optional<Step> FindCounting(const Grid& g, const Technique& self)
    {
        const Shape& shape = *g.shape;
        // One star a unit keeps the grades it had: the contradiction finds these steps there.
        if (!shape.sectionsExact || shape.k == 1)
            return std::nullopt;
        std::vector<int> bandUnits, within, partly, met;
        for (int length = 1; length < shape.n; ++length)
            for (const int lines : {kRowUnits, kColumnUnits})
                for (int first = 0; first + length <= shape.n; ++first) {
                    Mask band;
                    int bandNeed = 0;
                    bandUnits.clear();
                    for (int l = lines + first; l < lines + first + length; ++l) {
                        band |= shape.Of(l);
                        if (g.Need(l) > 0) {
                            bandUnits.push_back(l);
                            bandNeed += g.Need(l);
                        }
                    }
                    const Mask open = band & g.open;
                    if (bandUnits.empty() || open.Empty())
                        continue;
                    within.clear();
                    partly.clear();
                    met.clear();
                    int withinNeed = 0, metNeed = 0;
                    ForEachOpenUnit(g, kSectionUnits, shape.Units(), [&](int s) {
                        const Mask cells = g.OpenIn(s);
                        if (cells.Meets(band)) {
                            if (cells.Within(band)) {
                                within.push_back(s);
                                withinNeed += g.Need(s);
                            } else {
                                partly.push_back(s);
                            }
                            met.push_back(s);
                            metNeed += g.Need(s);
                        }
                        return false;
                    });
                    // The sections within and one or two partly outside, against the band.
                    for (size_t a = 0; a < partly.size(); ++a)
                        for (size_t b = a; b < partly.size(); ++b) {
                            const int sa = partly[a], sb = partly[b];
                            const int need = withinNeed + g.Need(sa) + (b == a ? 0 : g.Need(sb));
                            if (need - bandNeed < 1)
                                continue;
                            const Mask outside = (g.OpenIn(sa) | g.OpenIn(sb)) & ~band;
                            if (RoomNotJust(shape, outside, need - bandNeed))
                                continue;
                            std::vector<int> sources = within;
                            sources.push_back(sa);
                            if (b != a)
                                sources.push_back(sb);
                            std::sort(sources.begin(), sources.end());
                            if (auto step = Counted(g, self, sources, bandUnits, outside, need,
                                                    need - bandNeed))
                                return step;
                        }
                    // The band against the sections it meets but one or two.
                    for (size_t a = 0; a < met.size(); ++a)
                        for (size_t b = a; b < met.size(); ++b) {
                            const int sa = met[a], sb = met[b];
                            const int left = metNeed - g.Need(sa) - (b == a ? 0 : g.Need(sb));
                            if (bandNeed - left < 1 || met.size() - 1 - (b != a) == 0)
                                continue;
                            const Mask outside = open & (shape.Of(sa) | shape.Of(sb));
                            if (RoomNotJust(shape, outside, bandNeed - left))
                                continue;
                            std::vector<int> targets;
                            for (const int s : met)
                                if (s != sa && s != sb)
                                    targets.push_back(s);
                            if (auto step = Counted(g, self, bandUnits, targets, outside, bandNeed,
                                                    bandNeed - left))
                                return step;
                        }
                }
        return std::nullopt;
    }

    static std::optional<Step> FirstConfinedGroup(const Grid& g, const Technique& self)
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
                if (auto step = ConfinedGroup<Set>(g, self, lines, lines + shape.n, sectionSet,
                                                   sectionUnit))
                    return step;
            return std::nullopt;
        };
        return shape.sections <= 32 ? linesInSections.template operator()<unsigned>()
                                    : linesInSections.template operator()<Mask>();
    }

    // The unit of the shape that a step names.
    static int UnitNumber(const Shape& shape, const Unit& unit)
    {
        if (unit.kind == UnitKind::Row)
            return kRowUnits + unit.index;
        if (unit.kind == UnitKind::Column)
            return kColumnUnits + unit.index;
        int s = 0;
        while (shape.number[static_cast<size_t>(s)] != unit.index)
            ++s;
        return kSectionUnits + s;
    }

    // A group and the rest cross the same cells: when sections lie within lines, the lines that
    // still need stars outside those lie within the other sections that do, and the other way
    // round. The step names the smaller of the two, the one found on a tie.
    static std::optional<Step> FindConfinedGroups(const Grid& g, const Technique& self)
    {
        std::optional<Step> step = FirstConfinedGroup(g, self);
        const Shape& shape = *g.shape;
        if (!step || !shape.sectionsExact)
            return step;
        const UnitKind kind = step->units[0].kind;
        std::vector<Unit> sources, targets;
        for (const Unit& u : step->units)
            (u.kind == kind ? sources : targets).push_back(u);
        // The dual's sources are the open units of the targets' kind (rows or columns as the
        // targets are) that are not targets, its targets the other sources.
        const auto range = [&](UnitKind k) {
            return k == UnitKind::Row      ? std::pair{kRowUnits, kRowUnits + shape.n}
                   : k == UnitKind::Column ? std::pair{kColumnUnits, kColumnUnits + shape.n}
                                           : std::pair{kSectionUnits, shape.Units()};
        };
        const auto others = [&](const std::vector<Unit>& named) {
            std::vector<Unit> rest;
            const auto [from, to] = range(named[0].kind);
            std::vector<int> taken;
            for (const Unit& u : named)
                taken.push_back(UnitNumber(shape, u));
            ForEachOpenUnit(g, from, to, [&](int u) {
                if (std::find(taken.begin(), taken.end(), u) == taken.end())
                    rest.push_back(shape.UnitOf(u));
                return false;
            });
            return rest;
        };
        std::vector<Unit> dualSources = others(targets);
        if (dualSources.size() >= sources.size() || dualSources.empty())
            return step;
        std::vector<Unit> dualTargets = others(sources);
        step->needed = 0;
        for (const Unit& u : dualSources)
            step->needed += g.Need(UnitNumber(shape, u));
        step->units = std::move(dualSources);
        step->units.insert(step->units.end(), dualTargets.begin(), dualTargets.end());
        return step;
    }

    static std::optional<Step> FindContradiction(const Grid& g, const Technique& self)
    {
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
            trial.path.insert(trial.path.end(),
                              last->path.begin() + static_cast<std::ptrdiff_t>(t + 1),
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
            Trial* last =
                next < earlier.size() && earlier[next].cell == i ? &earlier[next] : nullptr;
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
        // A chain ends in a unit short of open cells, or, where a step of several stars put one
        // too many into a unit, in that unit: the first trial, in the order of the cells, whose
        // chain ends so after the fewest steps.
        const auto deadUnit = [](const Trial& trial) {
            const int empty = trial.grid.EmptyUnit();
            return empty >= 0 || !trial.grid.broken ? empty : trial.grid.FullUnit();
        };
        const auto ends = [&](Trial& trial, size_t round) {
            return !trial.over && trial.chain.size() == round && deadUnit(trial) >= 0;
        };
        const auto contradiction = [&](Trial& trial) {
            const int dead = deadUnit(trial);
            Step step = StepOf(self, {g.shape->UnitOf(dead)}, {}, Mask::Of(trial.cell),
                               trial.grid.Need(dead));
            step.chain = trial.chain;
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
                    std::optional<Step> step = trial.grid.Solved() || trial.grid.broken
                                                   ? std::nullopt
                                                   : FirstStep(trial.grid, below);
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

    // The technique's find on masks of this width.
    static auto FindOf(const Technique& technique)
    {
        if constexpr (W == 2)
            return technique.find;
        else if constexpr (W == 4)
            return technique.find16;
        else
            return technique.find25;
    }

    static std::optional<Step> FirstStep(const Grid& g, int maxLevel)
    {
        for (const Technique& technique : LadderRows()) {
            if (technique.level > maxLevel)
                break;
            if (std::optional<Step> step = FindOf(technique)(g, technique))
                return step;
        }
        return std::nullopt;
    }

    static Grid GridOf(const Shape& shape, const Position& position)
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

    static Position PositionOf(const Board& board, const Grid& g)
    {
        Position p{board, {}, {}};
        g.stars.ForEach([&](int i) { p.stars.Set(CellAt(i)); });
        (g.shape->cells & ~g.stars & ~g.open).ForEach([&](int i) { p.crosses.Set(CellAt(i)); });
        return p;
    }

    // Why no step follows on the position (see DescribeDeadEnd).
    static std::string DeadEnd(const Position& position)
    {
        const HeldShape held(position.board);
        const Shape& shape = *held;
        const Grid g = GridOf(shape, position);
        const Board& board = position.board;
        const auto count = [](int k, const char* one, const char* more) {
            return std::to_string(k) + (k == 1 ? one : more);
        };
        if (g.broken) {
            bool touching = false;
            Cell a, b;
            g.stars.ForEach([&](int i) {
                const Mask other = shape.near[static_cast<size_t>(i)] & g.stars;
                if (!touching && !other.Empty()) {
                    touching = true;
                    a = CellAt(i);
                    b = CellAt(other.First());
                }
            });
            if (touching)
                return "The stars on " + detail::CellName(a) + " and " + detail::CellName(b) +
                       " touch.";
            if (const int u = g.FullUnit(); u >= 0)
                return detail::Capitalised(DescribeUnit(board, shape.UnitOf(u))) + " holds " +
                       count(shape.k - g.Need(u), " star", " stars") + ".";
        }
        const int u = g.EmptyUnit();
        if (u < 0)
            return {};
        const std::string unit = detail::Capitalised(DescribeUnit(board, shape.UnitOf(u)));
        const int open = g.OpenIn(u).Count();
        const std::string stars = shape.k == 1 ? "its star" : count(g.Need(u), " star", " stars");
        return unit +
               (open == 0 ? " has no open cell left for "
                          : " has " + count(open, " open cell", " open cells") + " left for ") +
               (shape.k == 1 ? stars : "its " + stars) + ".";
    }
};

// The ladder, simplest first: a technique is its row here, and nothing else lists it.
constexpr Technique kLadder[] = {
    {"Last cell", 1, Rungs<2>::FindLastCell, Rungs<4>::FindLastCell, Rungs<10>::FindLastCell,
     detail::SayLastCell},
    {"Confined to one line", 2, Rungs<2>::FindConfinedToLine, Rungs<4>::FindConfinedToLine,
     Rungs<10>::FindConfinedToLine, detail::SayConfined},
    {"Touch", 3, Rungs<2>::FindTouch, Rungs<4>::FindTouch, Rungs<10>::FindTouch, detail::SayTouch},
    {"Squeeze", 3, Rungs<2>::FindSqueeze, Rungs<4>::FindSqueeze, Rungs<10>::FindSqueeze,
     detail::SaySqueeze},
    {"2 × 2 blocks", 4, Rungs<2>::FindBlocks, Rungs<4>::FindBlocks, Rungs<10>::FindBlocks,
     detail::SayBlocks},
    {"Confined groups", 4, Rungs<2>::FindConfinedGroups, Rungs<4>::FindConfinedGroups,
     Rungs<10>::FindConfinedGroups, detail::SayConfined},
    {"2 × 2 blocks on two lines", 4, Rungs<2>::FindLinePairBlocks, Rungs<4>::FindLinePairBlocks,
     Rungs<10>::FindLinePairBlocks, detail::SayBlocks},
    {"Counting across units", 4, Rungs<2>::FindCounting, Rungs<4>::FindCounting,
     Rungs<10>::FindCounting, detail::SayCounting},
    {"Contradiction", 5, Rungs<2>::FindContradiction, Rungs<4>::FindContradiction,
     Rungs<10>::FindContradiction, detail::SayContradiction, true},
};

// The grades, each up to its top level; the last one's is the ladder's top level.
constexpr GradeLevel kGrades[] = {
    {Grade::Easy, "Easy", 2},
    {Grade::Medium, "Medium", 3},
    {Grade::Hard, "Hard", 4},
    {Grade::Expert, "Expert", 5},
};
static_assert(std::end(kGrades)[-1].topLevel == std::end(kLadder)[-1].level);

std::span<const Technique> LadderRows()
{
    return kLadder;
}

// Calls f with the width of masks that the board's side needs, as a std::integral_constant.
template <class F> decltype(auto) ByWidth(const Board& board, F&& f)
{
    switch (detail::WordsFor(board.Side())) {
    case 2:
        return f(std::integral_constant<int, 2>());
    case 4:
        return f(std::integral_constant<int, 4>());
    default:
        return f(std::integral_constant<int, 10>());
    }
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
    return ByWidth(position.board, [&]<int W>(std::integral_constant<int, W>) {
        using R = Rungs<W>;
        const typename R::HeldShape shape(position.board);
        const typename R::Grid g = R::GridOf(*shape, position);
        if (g.Solved() || g.Dead())
            return std::optional<Step>();
        return R::FirstStep(g, maxLevel);
    });
}

Position Apply(const Position& position, const Step& step)
{
    return ByWidth(position.board, [&]<int W>(std::integral_constant<int, W>) {
        using R = Rungs<W>;
        const typename R::HeldShape shape(position.board);
        typename R::Grid g = R::GridOf(*shape, position);
        g.Take(step);
        return R::PositionOf(position.board, g);
    });
}

Stars OpenCells(const Position& position)
{
    return ByWidth(position.board, [&]<int W>(std::integral_constant<int, W>) {
        using R = Rungs<W>;
        Stars open;
        const typename R::HeldShape shape(position.board);
        R::GridOf(*shape, position).open.ForEach([&](int i) { open.Set(R::CellAt(i)); });
        return open;
    });
}

std::string DescribeDeadEnd(const Position& position)
{
    return ByWidth(position.board, [&]<int W>(std::integral_constant<int, W>) {
        return Rungs<W>::DeadEnd(position);
    });
}

namespace {

Explanation ExplainFrom(const Position& position, int maxLevel,
                        const std::function<void(const Step&)>& taken)
{
    return ByWidth(position.board, [&]<int W>(std::integral_constant<int, W>) {
        using R = Rungs<W>;
        Explanation e;
        const typename R::HeldShape shape(position.board);
        typename R::Grid g = R::GridOf(*shape, position);
        detail::Trials<W> trials;
        g.trials = &trials;
        while (!g.Solved() && !g.Dead()) {
            std::optional<Step> step = R::FirstStep(g, maxLevel);
            if (!step)
                break;
            g.Take(*step);
            e.topLevel = std::max(e.topLevel, step->technique->level);
            if (taken)
                taken(*step);
            e.steps.push_back(std::move(*step));
        }
        e.solved = g.Solved();
        e.end = R::PositionOf(position.board, g);
        return e;
    });
}

} // namespace

Explanation Explain(const Position& position, int maxLevel)
{
    return ExplainFrom(position, maxLevel, nullptr);
}

Explanation Explain(const Board& board, int maxLevel)
{
    return Explain(Position{board, {}, {}}, maxLevel);
}

Explanation Explain(const Board& board, const std::function<void(const Step&)>& taken)
{
    return ExplainFrom(Position{board, {}, {}}, kEveryLevel, taken);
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

int ScoreOf(const Explanation& explanation)
{
    if (!explanation.solved)
        return 0;
    const Grade grade = GradeOf(explanation);
    const std::span<const GradeLevel> grades = LadderGrades();
    size_t g = 0;
    while (grades[g].grade != grade)
        ++g;
    const int below = g == 0 ? 0 : grades[g - 1].topLevel;
    int steps = 0;
    for (const Step& step : explanation.steps)
        if (step.technique->level > below)
            ++steps;
    return static_cast<int>(g) * 25 + std::clamp(steps, 1, 25);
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
