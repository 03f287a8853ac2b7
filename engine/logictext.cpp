// A step of the ladder as one English sentence, written from the step's data alone, so that the
// hint, the case tool's explanation and the tests read the same words.
#include "engine/logictext.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

std::string CellName(Cell at)
{
    return "column " + std::to_string(at.col + 1) + ", row " + std::to_string(at.row + 1);
}

std::string Capitalised(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

} // namespace detail

namespace {

std::string Number(int k)
{
    return std::to_string(k + 1);
}

using detail::Capitalised;
using detail::CellName;

// "a", "a and b", "a, b and c"; `separator` stands between items that hold commas themselves.
std::string Joined(const std::vector<std::string>& items, const std::string& word,
                   const std::string& separator = ", ")
{
    std::string text;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k > 0)
            text += k + 1 == items.size() ? " " + word + " " : separator;
        text += items[k];
    }
    return text;
}

// Consecutive numbers, zero-based and ascending, as runs: a run of three or more is one item
// "a to b", shorter ones stay apart, so [0, 2, 3, 4, 6] reads as 1, 3 to 5 and 7. `noun` (with
// `nouns` for a run) names each item; empty for bare numbers.
std::vector<std::string> RunItems(const std::vector<int>& numbers, const std::string& noun,
                                  const std::string& nouns)
{
    std::vector<std::string> items;
    for (size_t k = 0; k < numbers.size();) {
        size_t end = k + 1;
        while (end < numbers.size() && numbers[end] == numbers[end - 1] + 1)
            ++end;
        if (end - k >= 3) {
            items.push_back(nouns + Number(numbers[k]) + " to " + Number(numbers[end - 1]));
            k = end;
        } else {
            items.push_back(noun + Number(numbers[k]));
            ++k;
        }
    }
    return items;
}

// The colours DescribeStep names sections by, for the sentence it is writing on this thread.
thread_local std::span<const std::string> tSectionColours;

std::string SectionName(const Board& board, int number)
{
    if (number < kLetters) {
        const std::string letter(1, static_cast<char>('A' + number));
        if (static_cast<size_t>(number) < tSectionColours.size())
            return letter + " (" + tSectionColours[static_cast<size_t>(number)] + ")";
        return letter;
    }
    if (const std::string name = SectionLabel(number, SectionCount(board)); name != "?")
        return name;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            if (board.Section({c, r}) == number)
                return "of " + CellName({c, r});
    return "?";
}

std::string UnitName(const Board& board, const Unit& unit)
{
    switch (unit.kind) {
    case UnitKind::Row:
        return "row " + Number(unit.index);
    case UnitKind::Column:
        return "column " + Number(unit.index);
    case UnitKind::Section:
        break;
    }
    const std::string name = SectionName(board, unit.index);
    return name.starts_with("of ") ? "the section " + name : "section " + name;
}

// Units of one kind together: "rows 2 and 3", "sections B, D and E". Sections without a
// letter are named one by one.
std::string UnitsName(const Board& board, const std::vector<Unit>& units)
{
    if (units.size() == 1)
        return UnitName(board, units[0]);
    std::vector<std::string> names;
    bool lettered = true;
    if (units[0].kind != UnitKind::Section) {
        std::vector<int> lines;
        for (const Unit& u : units)
            lines.push_back(u.index);
        std::sort(lines.begin(), lines.end());
        names = RunItems(lines, "", "");
    }
    for (const Unit& u : units) {
        if (u.kind == UnitKind::Section) {
            const std::string name = SectionName(board, u.index);
            lettered = lettered && !name.starts_with("of ");
            names.push_back(lettered ? name : UnitName(board, u));
        }
    }
    if (units[0].kind == UnitKind::Section && !lettered) {
        names.clear();
        for (const Unit& u : units)
            names.push_back(UnitName(board, u));
        return Joined(names, "and", "; ");
    }
    const char* kind = units[0].kind == UnitKind::Row      ? "rows "
                       : units[0].kind == UnitKind::Column ? "columns "
                                                           : "sections ";
    return kind + Joined(names, "and");
}

// Cells grouped by their row (or column): "column 1 and column 6 of row 3", a run of three or
// more as "columns 3 to 8 of row 8", groups joined by commas and a last `word` ("rows 1 to 4 of
// column 1, row 6 of column 2 and rows 1 to 3 of column 3"); one cell, or two in lines of
// their own, as "column 4, row 7".
// A step's units parted by kind: those of the first unit's kind (the confined or counted
// ones), then the others.
std::pair<std::vector<Unit>, std::vector<Unit>> Parted(const std::vector<Unit>& units)
{
    std::pair<std::vector<Unit>, std::vector<Unit>> parted;
    for (const Unit& u : units)
        (u.kind == units[0].kind ? parted.first : parted.second).push_back(u);
    return parted;
}

// The units that others lie within, as the rest of a sentence names them: "row 3", "those
// rows".
std::string OuterName(const Board& board, const std::vector<Unit>& outer)
{
    return outer.size() == 1                   ? UnitName(board, outer[0])
           : outer[0].kind == UnitKind::Row    ? "those rows"
           : outer[0].kind == UnitKind::Column ? "those columns"
                                               : "those sections";
}

std::string CellsName(const std::vector<Cell>& cells, bool byRow, const std::string& word)
{
    std::map<int, std::vector<int>> groups;
    for (const Cell& at : cells)
        groups[byRow ? at.row : at.col].push_back(byRow ? at.col : at.row);
    // One lone cell reads plainly, and so do two.
    if (cells.size() == 1)
        return CellName(cells[0]);
    if (cells.size() == 2 && groups.size() == 2)
        return CellName(cells[0]) + " " + word + " " + CellName(cells[1]);
    std::vector<std::string> parts;
    bool compound = false; // some group names several items, with a `word` of its own
    for (const auto& [line, others] : groups) {
        std::vector<int> sorted = others;
        std::sort(sorted.begin(), sorted.end());
        const std::vector<std::string> names =
            RunItems(sorted, byRow ? "column " : "row ", byRow ? "columns " : "rows ");
        compound = compound || names.size() > 1;
        parts.push_back(Joined(names, word) + (byRow ? " of row " : " of column ") + Number(line));
    }
    // A comma before the last group's `word` where a group has one of its own: "column 3 and
    // column 4 of row 5, and column 3 and column 4 of row 6".
    if (!compound)
        return Joined(parts, word);
    std::string text;
    for (size_t k = 0; k < parts.size(); ++k)
        text += (k == 0 ? "" : k + 1 == parts.size() ? ", " + word + " " : ", ") + parts[k];
    return text;
}

// The lines the cells are grouped by: rows or columns, whichever makes fewer groups, so that
// runs along a line read as runs; where both make as many, rows when the step reads rows.
bool GroupByRow(const std::vector<Cell>& cells, const std::vector<Unit>& units)
{
    std::set<int> rows, columns;
    for (const Cell& at : cells) {
        rows.insert(at.row);
        columns.insert(at.col);
    }
    if (rows.size() != columns.size())
        return rows.size() < columns.size();
    for (const Unit& u : units)
        if (u.kind != UnitKind::Section)
            return u.kind == UnitKind::Row;
    return false;
}

std::string Crossed(const std::vector<Cell>& cells, const std::vector<Unit>& units)
{
    return CellsName(cells, GroupByRow(cells, units), "and") +
           (cells.size() == 1 ? " is crossed out." : " are crossed out.");
}

std::string Count(int k)
{
    return std::to_string(k);
}

// "1 more star", "2 more stars".
std::string MoreStars(int k)
{
    return Count(k) + (k == 1 ? " more star" : " more stars");
}

// A 2 x 2 block by its top left cell, only its cells on the board: "columns 1 and 2 of rows 2
// and 3", "column 1 of rows 2 and 3", "column 1, row 1".
std::string BlockName(const Board& board, Cell corner)
{
    std::vector<int> cols, rows;
    for (int d = 0; d <= 1; ++d) {
        if (corner.col + d >= 0 && corner.col + d < board.Side())
            cols.push_back(corner.col + d);
        if (corner.row + d >= 0 && corner.row + d < board.Side())
            rows.push_back(corner.row + d);
    }
    if (cols.size() == 1 && rows.size() == 1)
        return CellName({cols[0], rows[0]});
    const auto lines = [](const std::vector<int>& numbers, const char* one, const char* two) {
        return numbers.size() == 1 ? one + Number(numbers[0])
                                   : two + Number(numbers[0]) + " and " + Number(numbers[1]);
    };
    return lines(cols, "column ", "columns ") + " of " + lines(rows, "row ", "rows ");
}

// The stars and crosses a step concludes: "column 2, row 3 holds a star, and column 1 and
// column 3 of row 4 are crossed out".
std::string Conclusions(const Step& step)
{
    std::string text;
    if (!step.stars.empty())
        text = CellsName(step.stars, GroupByRow(step.stars, step.units), "and") +
               (step.stars.size() == 1 ? " holds a star" : " hold stars");
    if (!step.crosses.empty()) {
        std::string crossed = Crossed(step.crosses, step.units);
        crossed.pop_back(); // its full stop
        text += (text.empty() ? "" : ", and ") + crossed;
    }
    return text;
}

} // namespace

std::string DescribeUnit(const Board& board, const Unit& unit)
{
    return UnitName(board, unit);
}

std::string DescribeUnits(const Board& board, const std::vector<Unit>& units)
{
    return UnitsName(board, units);
}

std::string DescribeStep(const Board& board, const Step& step)
{
    return step.technique->say(board, step);
}

std::string DescribeStep(const Board& board, const Step& step,
                         std::span<const std::string> sectionColours)
{
    // Every sentence names its sections through SectionName, which reads the colours here.
    struct Colours
    {
        std::span<const std::string> before = tSectionColours;
        ~Colours() { tSectionColours = before; }
    } restored;
    tSectionColours = sectionColours;
    return step.technique->say(board, step);
}

std::string DescribeCells(const std::vector<Cell>& cells, const std::string& word)
{
    return CellsName(cells, GroupByRow(cells, {}), word);
}

namespace detail {

std::string SayLastCell(const Board& board, const Step& step)
{
    if (step.stars.size() == 1)
        return Capitalised(UnitName(board, step.units[0])) + " has one open cell left, so " +
               CellName(step.stars[0]) + " holds a star.";
    return Capitalised(UnitName(board, step.units[0])) + " needs " + MoreStars(step.needed) +
           " and has as many open cells left, none touching, so " +
           CellsName(step.stars, GroupByRow(step.stars, step.units), "and") + " hold stars.";
}

std::string SayConfined(const Board& board, const Step& step)
{
    // The confined units come first, then the ones they lie within.
    const auto [inner, outer] = Parted(step.units);
    const std::string where = OuterName(board, outer);
    const std::string tail =
        ", so no other cell of " + where + " can hold a star: " + Crossed(step.crosses, step.units);
    // A row within a section is not inside it: its open cells are.
    if (board.StarsPerUnit() == 1 && inner[0].kind != UnitKind::Section)
        return (inner.size() == 1 ? Capitalised(UnitName(board, inner[0])) + "'s open cells"
                                  : "The open cells of " + UnitsName(board, inner)) +
               " lie within " + UnitsName(board, outer) + tail;
    if (board.StarsPerUnit() == 1)
        return Capitalised(UnitsName(board, inner)) + (inner.size() == 1 ? " lies" : " lie") +
               " within " + UnitsName(board, outer) + tail;
    // With more stars a unit, the counts say why the outer units have none to spare.
    return Capitalised(UnitsName(board, inner)) + (inner.size() == 1 ? " needs " : " need ") +
           MoreStars(step.needed) + ", all within " + UnitsName(board, outer) +
           (outer.size() == 1 ? ", which needs " : ", which need ") + Count(step.needed) + " too" +
           tail;
}

std::string SayTouch(const Board& board, const Step& step)
{
    const std::string cells = CellsName(step.crosses, GroupByRow(step.crosses, step.units), "or");
    const std::string leaves =
        step.needed <= 1 ? " without an open cell"
                         : " fewer open cells than the " + Count(step.needed) + " stars it needs";
    return "A star on " + cells + " would leave " + UnitName(board, step.units[0]) + leaves +
           ", so " +
           (step.crosses.size() == 1   ? std::string("that cell is")
            : step.crosses.size() == 2 ? std::string("both are")
                                       : "all " + std::to_string(step.crosses.size()) + " are") +
           " crossed out.";
}

std::string SaySqueeze(const Board& board, const Step& step)
{
    std::string how;
    if (!step.stars.empty())
        how = (step.stars.size() == 1 ? "puts a star on " : "puts stars on ") +
              CellsName(step.stars, GroupByRow(step.stars, step.units), "and");
    if (!step.crosses.empty())
        how += (how.empty() ? "leaves " : " and leaves ") +
               CellsName(step.crosses, GroupByRow(step.crosses, step.units), "and") + " empty";
    return Capitalised(UnitName(board, step.units[0])) + " needs " + MoreStars(step.needed) +
           ", and as no two stars touch, its open cells have room for no more: every way to "
           "place them " +
           how + ".";
}

std::string SayBlocks(const Board& board, const Step& step)
{
    const bool one = step.units.size() == 1;
    // Block names hold "and" themselves, so semicolons part them.
    std::string blocks;
    for (const Cell& corner : step.blocks)
        blocks += (blocks.empty() ? "" : "; ") + BlockName(board, corner);
    const size_t count = step.blocks.size();
    return Capitalised(one ? UnitName(board, step.units[0]) : UnitsName(board, step.units)) +
           (one ? " needs " : " need ") + MoreStars(step.needed) + ", and " +
           (one ? "its" : "their") + " open cells lie within " +
           (count == 1 ? std::string("one block") : Count(static_cast<int>(count)) + " blocks") +
           " of 2 × 2 cells (" + blocks + "), " + (count == 1 ? "which holds" : "which hold") +
           " at most one star each, so each holds exactly one of them: " + Conclusions(step) + ".";
}

// A link of a contradiction's chain, briefly: what it concludes and from which unit, so that a
// player can follow each: "a star on column 2, row 4, the last cell of row 4", "column 5,
// row 1 crossed out, as section D lies within row 1".
std::string SayCounting(const Board& board, const Step& step)
{
    const auto [inner, outer] = Parted(step.units);
    const bool one = inner.size() == 1;
    const std::string where = OuterName(board, outer);
    return Capitalised(UnitsName(board, inner)) + (one ? " needs " : " need ") +
           MoreStars(step.needed) + " and " + UnitsName(board, outer) +
           (outer.size() == 1 ? " needs " : " need ") + Count(step.needed - step.outside) +
           ", so " + (one ? "its" : "their") + " open cells outside " + where + " hold " +
           (step.outside == 1 ? "a star" : Count(step.outside) + " stars") +
           ", all they have room for, and every star " + where +
           (outer.size() == 1 ? " still needs is " : " still need is ") + (one ? "its" : "theirs") +
           ": " + Conclusions(step) + ".";
}

std::string ChainLink(const Board& board, const Step& link)
{
    const auto cells = [&](const std::vector<Cell>& at) {
        return CellsName(at, GroupByRow(at, link.units), "and");
    };
    std::string what;
    if (!link.stars.empty())
        what = (link.stars.size() == 1 ? "a star on " : "stars on ") + cells(link.stars);
    if (!link.crosses.empty())
        what += (what.empty() ? "" : " and ") + cells(link.crosses) + " crossed out";
    const std::string unit = UnitName(board, link.units[0]);
    if (link.technique->say == SayLastCell)
        return what + (link.stars.size() == 1 ? ", the last cell of " : ", the last cells of ") +
               unit;
    if (link.technique->say == SayConfined) {
        const auto [inner, outer] = Parted(link.units);
        return what + ", as " + UnitsName(board, inner) + (inner.size() == 1 ? " lies" : " lie") +
               " within " + UnitsName(board, outer);
    }
    if (link.technique->say == SayTouch)
        return what +
               (link.crosses.size() == 1 ? ", as a star there would leave "
                                         : ", as a star on any would leave ") +
               unit + (link.needed <= 1 ? " without an open cell" : " too few open cells");
    if (link.technique->say == SaySqueeze)
        return what + ", as " + unit + " has room for no more than its stars";
    if (link.technique->say == SayCounting) {
        const auto [inner, outer] = Parted(link.units);
        return what + ", as " + UnitsName(board, inner) + (inner.size() == 1 ? " needs" : " need") +
               " more stars than " + UnitsName(board, outer);
    }
    if (link.technique->say == SayBlocks)
        return what + ", by the 2 × 2 blocks of " +
               (link.units.size() == 1 ? unit : UnitsName(board, link.units));
    return what;
}

std::string SayContradiction(const Board& board, const Step& step)
{
    const size_t length = step.chain.size();
    const std::string assumed = CellName(step.crosses[0]);
    std::string text = "A star on " + assumed + " would lead in " + std::to_string(length) +
                       (length == 1 ? " step" : " steps");
    for (size_t k = 0; k < length; ++k)
        text += (k == 0 ? " (" : "; then ") + ChainLink(board, step.chain[k]);
    if (length > 0)
        text += ")";
    const std::string end = board.StarsPerUnit() == 1 ? " without an open cell"
                            : step.needed < 0
                                ? " with more than " + Count(board.StarsPerUnit()) + " stars"
                                : " with fewer open cells than the stars it needs";
    return text + " to " + UnitName(board, step.units[0]) + end + ", so " + assumed +
           " is crossed out.";
}

} // namespace detail

} // namespace engine
