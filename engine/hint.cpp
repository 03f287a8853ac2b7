// The hint: one pass of the search for what concerns every solution, the single rules read off
// the board, and the choice between that and the ladder's next step that Ctrl+H shows.
#include "engine/hint.h"

#include "engine/rules.h"
#include "engine/search.h"

#include <array>
#include <limits>
#include <optional>

namespace engine {

namespace {

// The stars on the board's cells only.
Stars OnBoard(const Board& board, const Stars& stars)
{
    Stars kept;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            kept.Set({c, r}, stars.Has({c, r}));
    return kept;
}

// A cell where a star could still go: no star there, none in its row, column or section, and
// none touching it.
bool Open(const Board& board, const Stars& stars, Cell at)
{
    const int n = board.Side();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!stars.Has({c, r}))
                continue;
            const bool near =
                c >= at.col - 1 && c <= at.col + 1 && r >= at.row - 1 && r <= at.row + 1;
            if (near || c == at.col || r == at.row || board.Section({c, r}) == board.Section(at))
                return false;
        }
    return true;
}

// Deduction 4: a unit without a star whose one open cell is forced.
std::optional<Hint> SingleRule(const Board& board, const Stars& stars)
{
    const int n = board.Side();
    // For each unit: whether it holds a star, how many open cells it has, and the last one.
    struct Unit
    {
        bool starred = false;
        int open = 0;
        Cell at;
    };
    std::array<Unit, kMaxSide> rows{};
    std::array<Unit, kMaxSide> cols{};
    std::array<Unit, 256> sections{};
    std::array<bool, 256> present{};
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const Cell at{c, r};
            const std::uint8_t s = board.Section(at);
            present[s] = true;
            Unit* units[] = {&rows[static_cast<size_t>(r)], &cols[static_cast<size_t>(c)],
                             &sections[s]};
            const bool star = stars.Has(at);
            const bool open = !star && Open(board, stars, at);
            for (Unit* unit : units) {
                unit->starred = unit->starred || star;
                if (open) {
                    ++unit->open;
                    unit->at = at;
                }
            }
        }
    const auto forced = [](const Unit& unit) { return !unit.starred && unit.open == 1; };
    for (int r = 0; r < n; ++r)
        if (forced(rows[static_cast<size_t>(r)]))
            return Hint{HintKind::OnlyInRow, rows[static_cast<size_t>(r)].at};
    for (int c = 0; c < n; ++c)
        if (forced(cols[static_cast<size_t>(c)]))
            return Hint{HintKind::OnlyInColumn, cols[static_cast<size_t>(c)].at};
    for (size_t s = 0; s < sections.size(); ++s)
        if (present[s] && forced(sections[s]))
            return Hint{HintKind::OnlyInSection, sections[s].at};
    return std::nullopt;
}

// What the pass over the solutions keeps for the first deductions, whatever a solution is: a
// Solution of one star a column, or Stars.
template <class S> struct Seen
{
    bool anySolution = false;
    bool anyKeepsStars = false;    // some solution keeps every star, crosses or not
    std::optional<S> firstKeeping; // the first that keeps every star and avoids the crosses
    S closest;                     // of those that keep the most stars, the first
    int closestKept = -1;
    S leastCrossed; // of those that keep the stars, the first with the fewest crossed cells
    int fewestCrossed = std::numeric_limits<int>::max();

    // Takes solution `s`, which keeps `kept` of the `placed` stars and has `crossed` crossed
    // cells. True when it keeps every star and avoids the crosses: the caller goes on with it.
    bool Take(const S& s, int kept, int crossed, int placed)
    {
        anySolution = true;
        if (kept == placed) {
            anyKeepsStars = true;
            if (crossed == 0)
                return true;
            if (crossed < fewestCrossed) {
                fewestCrossed = crossed;
                leastCrossed = s;
            }
        } else if (kept > closestKept) {
            closestKept = kept;
            closest = s;
        }
        return false;
    }
    // Whether the search goes on after a solution that Take did not go on with: stars that
    // break a rule are in no solution, so one that lacks a single star keeps the most.
    static bool GoOn(int kept, int placed, bool broken)
    {
        return kept == placed || !(broken && kept == placed - 1);
    }
};

// FindHint on a board that the row-per-column search does not read (more stars per unit, or a
// side above 10): the same deductions on each solution's stars, without the single rules of
// deduction 5, since the ladder's steps come before these in every hint shown.
Hint FindHintOfStars(const Board& board, const Stars& stars, const Stars& crosses, bool broken)
{
    const int n = board.Side();
    const int placed = stars.Count();
    const auto firstCell = [n](auto&& wanted) -> std::optional<Cell> {
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (wanted(Cell{c, r}))
                    return Cell{c, r};
        return std::nullopt;
    };
    Seen<Stars> seen;
    Stars common; // the cells every solution that keeps the stars and avoids the crosses has
    ForEachSolutionStars(board, [&](const Stars& s) {
        int kept = 0;
        int crossed = 0;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (s.Has({c, r})) {
                    kept += stars.Has({c, r});
                    crossed += crosses.Has({c, r});
                }
        if (!seen.Take(s, kept, crossed, placed))
            return Seen<Stars>::GoOn(kept, placed, broken);
        if (!seen.firstKeeping) {
            seen.firstKeeping = s;
            common = s;
        } else {
            for (int c = 0; c < n; ++c)
                for (int r = 0; r < n; ++r)
                    common.Set({c, r}, common.Has({c, r}) && s.Has({c, r}));
        }
        // Nothing more to learn once the common cells are all stars already.
        return firstCell([&](Cell at) { return common.Has(at) && !stars.Has(at); }).has_value();
    });

    if (!seen.anySolution)
        return {HintKind::NoSolution, {}};
    if (!seen.anyKeepsStars)
        return {HintKind::TakeAway,
                *firstCell([&](Cell at) { return stars.Has(at) && !seen.closest.Has(at); })};
    if (!seen.firstKeeping)
        return {HintKind::TakeAwayCross,
                *firstCell([&](Cell at) { return crosses.Has(at) && seen.leastCrossed.Has(at); })};
    if (placed == n * board.StarsPerUnit())
        return {HintKind::Solved, {}};
    if (const auto at = firstCell([&](Cell at) { return common.Has(at) && !stars.Has(at); }))
        return {HintKind::InEverySolution, *at};
    return {HintKind::InSomeSolution,
            *firstCell([&](Cell at) { return seen.firstKeeping->Has(at) && !stars.Has(at); })};
}

} // namespace

Hint FindHint(const Board& board, const Stars& given, const Stars& givenCrosses)
{
    const int n = board.Side();
    const Stars stars = OnBoard(board, given);
    Stars crosses = OnBoard(board, givenCrosses);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (stars.Has({c, r}))
                crosses.Set({c, r}, false);
    const int placed = stars.Count();
    // Stars that already break a rule are in no solution: the search then only looks for the
    // solution that keeps the most of them, and can stop at one that lacks a single star.
    const bool broken = CheckStars(board, stars).broken != BrokenRule::None;
    if (!detail::OneStarSearch(board))
        return FindHintOfStars(board, stars, crosses, broken);

    Seen<Solution> seen;
    // Per column, the row that every solution keeping the stars has there, or -1.
    std::array<int, kMaxSide> common{};
    common.fill(-1);
    bool commonBeyondStars = true; // some cell of `common` is not yet a star
    ForEachSolution(board, [&](const Solution& s) {
        int kept = 0;
        int crossed = 0;
        for (int c = 0; c < n; ++c) {
            kept += stars.Has({c, s.row[static_cast<size_t>(c)]});
            crossed += crosses.Has({c, s.row[static_cast<size_t>(c)]});
        }
        if (!seen.Take(s, kept, crossed, placed))
            return Seen<Solution>::GoOn(kept, placed, broken);
        if (!seen.firstKeeping) {
            seen.firstKeeping = s;
            for (int c = 0; c < n; ++c)
                common[static_cast<size_t>(c)] = s.row[static_cast<size_t>(c)];
        } else {
            commonBeyondStars = false;
            for (int c = 0; c < n; ++c) {
                int& row = common[static_cast<size_t>(c)];
                if (row != s.row[static_cast<size_t>(c)])
                    row = -1;
                if (row >= 0 && !stars.Has({c, row}))
                    commonBeyondStars = true;
            }
        }
        // Nothing more to learn once the common cells are all stars already.
        return commonBeyondStars;
    });

    if (!seen.anySolution)
        return {HintKind::NoSolution, {}};
    if (!seen.anyKeepsStars) {
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (stars.Has({c, r}) && seen.closest.row[static_cast<size_t>(c)] != r)
                    return {HintKind::TakeAway, {c, r}};
    }
    if (!seen.firstKeeping) {
        for (int c = 0; c < n; ++c) {
            const int r = seen.leastCrossed.row[static_cast<size_t>(c)];
            if (crosses.Has({c, r}))
                return {HintKind::TakeAwayCross, {c, r}};
        }
    }
    if (placed == n)
        return {HintKind::Solved, {}};
    if (const std::optional<Hint> single = SingleRule(board, stars))
        return *single;
    for (int c = 0; c < n; ++c) {
        const int r = common[static_cast<size_t>(c)];
        if (r >= 0 && !stars.Has({c, r}))
            return {HintKind::InEverySolution, {c, r}};
    }
    for (int c = 0; c < n; ++c) {
        const int r = seen.firstKeeping->row[static_cast<size_t>(c)];
        if (!stars.Has({c, r}))
            return {HintKind::InSomeSolution, {c, r}};
    }
    return {HintKind::Solved, {}}; // not reached: a solution keeping fewer than N stars has more
}

namespace {

// FindHint's answer in words. `crossed`: the player has crosses on the board, which the
// solutions it speaks of avoid; `programsSolution`: the stars are the program's.
ShownHint WordsOf(const Hint& hint, bool crossed, bool programsSolution)
{
    const std::string cell =
        "Column " + std::to_string(hint.at.col + 1) + ", row " + std::to_string(hint.at.row + 1);
    const std::string keep = crossed ? "keeps your stars and crosses" : "keeps your stars";
    ShownHint shown;
    switch (hint.kind) {
    case HintKind::NoSolution:
        shown.text = "This board has no solution.";
        shown.warning = shown.bold = true;
        break;
    case HintKind::TakeAway:
        shown.text = cell + ": take this star away first.";
        shown.warning = shown.bold = true;
        break;
    case HintKind::TakeAwayCross:
        shown.text = cell + ": take this cross away first.";
        shown.warning = shown.bold = true;
        break;
    case HintKind::Solved:
        shown.text = programsSolution
                         ? "These stars are the program's solution, shown from the list."
                         : "Your stars are a solution already.";
        shown.bold = true;
        break;
    case HintKind::OnlyInRow:
        shown.text = cell + ": the only cell left in its row.";
        break;
    case HintKind::OnlyInColumn:
        shown.text = cell + ": the only cell left in its column.";
        break;
    case HintKind::OnlyInSection:
        shown.text = cell + ": the only cell left in its section.";
        break;
    case HintKind::InEverySolution:
        shown.text = cell + " holds a star in every solution that " + keep + ".";
        break;
    case HintKind::InSomeSolution:
        shown.text = cell + " holds a star in one of the solutions that " +
                     (crossed ? "keep your stars and crosses." : "keep your stars.");
        break;
    }
    return shown;
}

// The cells of a unit of the board, added to `cells`.
void AddCellsOf(const Board& board, const Unit& unit, Stars& cells)
{
    const int n = board.Side();
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const bool in = unit.kind == UnitKind::Row      ? r == unit.index
                            : unit.kind == UnitKind::Column ? c == unit.index
                                                            : board.Section({c, r}) == unit.index;
            if (in)
                cells.Set({c, r});
        }
}

} // namespace

ShownHint NextHint(const Position& now, const HintSeries* shown, const HintContext& context)
{
    // Asked again on the same board: the step after the one shown, not the same one again.
    const bool goingOn = shown && shown->continues && shown->base == now;
    HintSeries series;
    if (goingOn) {
        series = *shown;
    } else {
        series.base = now;
        series.next = now;
        series.stars = now.stars;
        series.crosses = now.crosses;
    }
    series.read = Stars();
    series.continues = false;
    series.applies = goingOn;
    const Position& from = series.next;
    const Board& board = from.board;
    if (goingOn && from.stars.Count() == board.Side() * board.StarsPerUnit()) {
        ShownHint result{series, "No step follows: the steps shown complete the solution."};
        result.series.continues = true; // and says so again, rather than start over
        return result;
    }
    const Hint old = FindHint(board, from.stars, from.crosses);
    const bool fits = old.kind != HintKind::NoSolution && old.kind != HintKind::TakeAway &&
                      old.kind != HintKind::TakeAwayCross && old.kind != HintKind::Solved;
    // The ladder speaks of "every section holding one star": on a board of more (or fewer)
    // sections than N its steps would not hold for the solutions the search lists.
    const bool ladderFits = SectionCount(board) == board.Side();
    if (const std::optional<Step> step =
            fits && ladderFits ? NextStep(from) : std::optional<Step>()) {
        for (const Unit& unit : step->units)
            AddCellsOf(board, unit, series.read);
        for (const Cell& at : step->stars) {
            series.stars.Set(at);
            series.crosses.Set(at, false);
        }
        for (const Cell& at : step->crosses)
            series.crosses.Set(at);
        series.next = Apply(from, *step);
        series.continues = series.applies = true;
        return {series, DescribeStep(board, *step, context.sectionColours)};
    }
    // The crosses the ladder made on the way are no crosses of the player's.
    ShownHint result = WordsOf(old, now.crosses.Count() > 0, context.programsSolution);
    if (fits && ladderFits)
        result.text = "Logic alone finds no step here. " + result.text;
    switch (old.kind) {
    case HintKind::TakeAway:
        series.read.Set(old.at);
        series.stars.Set(old.at, false);
        series.next.stars.Set(old.at, false);
        series.continues = series.applies = true;
        break;
    case HintKind::TakeAwayCross:
        series.read.Set(old.at);
        series.crosses.Set(old.at, false);
        series.next.crosses.Set(old.at, false);
        series.continues = series.applies = true;
        break;
    case HintKind::NoSolution:
    case HintKind::Solved:
        break;
    default:
        series.stars.Set(old.at);
        series.crosses.Set(old.at, false);
        series.next.stars.Set(old.at);
        series.continues = series.applies = true;
        break;
    }
    result.series = series;
    return result;
}

std::string HintApplied(const HintSeries& series)
{
    const Position& base = series.base;
    std::vector<Cell> placed, removed, crossed, uncrossed;
    for (int c = 0; c < base.board.Side(); ++c)
        for (int r = 0; r < base.board.Side(); ++r) {
            const Cell at{c, r};
            if (series.stars.Has(at) != base.stars.Has(at))
                (series.stars.Has(at) ? placed : removed).push_back(at);
            else if (series.crosses.Has(at) != base.crosses.Has(at) && !series.stars.Has(at))
                (series.crosses.Has(at) ? crossed : uncrossed).push_back(at);
        }
    std::vector<std::string> parts;
    if (!placed.empty())
        parts.push_back((placed.size() == 1 ? "placed a star on " : "placed stars on ") +
                        DescribeCells(placed, "and"));
    // Many crosses by their number: the marks have shown where.
    if (crossed.size() > 2)
        parts.push_back("crossed out " + std::to_string(crossed.size()) + " cells");
    else if (!crossed.empty())
        parts.push_back("crossed out " + DescribeCells(crossed, "and"));
    if (!removed.empty())
        parts.push_back((removed.size() == 1 ? "took the star on " : "took the stars on ") +
                        DescribeCells(removed, "and") + " away");
    if (!uncrossed.empty())
        parts.push_back((uncrossed.size() == 1 ? "took the cross on " : "took the crosses on ") +
                        DescribeCells(uncrossed, "and") + " away");
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? "" : k + 1 == parts.size() ? ", and " : ", ") + parts[k];
    if (!text.empty())
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text.empty() ? text : text + ".";
}

} // namespace engine
