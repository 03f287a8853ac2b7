// Reasoning a person can follow: a ladder of deductions from the simplest to the hardest, the
// step each makes on a position of stars and crosses, its sentence, and a board's grade from
// the hardest level it needs. The solver, the grader, the hints and the explanations all read
// the one table below.
#pragma once

#include "engine/board.h"
#include "engine/search.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A board with what is known about it: its stars, and its crosses (cells known to hold no
// star). A star rules out its eight neighbours, and a row, column or section that holds its k
// stars rules out its other cells (for one star per unit: a star rules out every other cell of
// its row, column and section); the ladder counts those as crossed whether or not `crosses`
// holds them. Stars and crosses outside the board's N x N cells are not looked at.
struct Position
{
    Board board;
    Stars stars;
    Stars crosses;
    friend bool operator==(const Position&, const Position&) = default;
};

// A row, a column or a section.
enum class UnitKind : std::uint8_t
{
    Row,
    Column,
    Section,
};

struct Unit
{
    UnitKind kind = UnitKind::Row;
    int index = 0; // row or column counted from 0, or the section's number on the board
    friend bool operator==(const Unit&, const Unit&) = default;
};

struct Technique;

// One deduction as data. `stars` and `crosses` are what it concludes, not what follows from a
// new star by bookkeeping (Apply adds that). Cells are in column-major order, units in the
// order the step names them.
struct Step
{
    const Technique* technique = nullptr; // its row of the ladder
    // The units it reads. Last cell: the unit. Confined to one line, confined groups and
    // counting across units: the sections first, then the lines (or the lines first, then the
    // sections, when the lines are confined). Touch: the unit that would be left empty.
    // Contradiction: the unit the chain left without an open cell.
    std::vector<Unit> units;
    std::vector<Cell> stars;
    std::vector<Cell> crosses;
    // A technique that `assumes` only: the steps, of the levels below its own, that follow from
    // a star on crosses[0], in the order the solver takes them. Empty for every other one.
    std::vector<Step> chain;
    // The 2 x 2 blocks a step of blocks covers its units with, each by its top left cell (which
    // may lie off the board by one column or row); empty for other steps.
    std::vector<Cell> blocks;
    // Counting across units: the stars the sources' open cells outside the targets hold (the
    // sources need that many more than the targets); 0 for other steps.
    int outside = 0;
    // The stars the units read still need (the first ones, for confined groups and a line
    // within one section): what a sentence on a board of more than one star per unit names.
    int needed = 0;
    friend bool operator==(const Step&, const Step&) = default;
};

namespace detail {
// The position as the techniques read it, built once per step, on masks of that many 64-bit
// words: 2 for boards of sides to 10, 4 to 16 and 10 to 25.
template <int Words> struct Grid;
} // namespace detail

// One technique of the ladder: everything about it is this row. Several techniques may share a
// level; a board's grade is the highest level its solution needed.
struct Technique
{
    std::string_view name; // "Last cell", "Confined to one line", ...
    int level;             // 1 up, never falling along the ladder
    // The first step of this technique on the position, in a fixed order, or nothing; `self`
    // is this row, which the step names. One for each width of masks, the same technique.
    template <int Words>
    using Find = std::optional<Step> (*)(const detail::Grid<Words>& grid, const Technique& self);
    Find<2> find;
    Find<4> find16;
    Find<10> find25;
    // The step as one sentence (see DescribeStep).
    std::string (*say)(const Board& board, const Step& step);
    // Whether it assumes a star and follows the lower levels from it: its steps carry that
    // chain.
    bool assumes = false;
};

// The ladder, simplest first.
std::span<const Technique> Ladder();
// The technique of that name, or nullptr.
const Technique* FindTechnique(std::string_view name);
// The highest level of the ladder.
int TopLevel();
// A `maxLevel` that allows every level.
inline constexpr int kEveryLevel = std::numeric_limits<int>::max();

// The next step: one of the lowest level that applies, up to `maxLevel`. Nothing when the
// position is solved (N x k stars), dead (a broken rule among its stars, or a row, column or
// section that needs more stars than it has open cells) or when no technique applies.
// The ladder reasons about boards of every side the engine holds (1 to 25), of any number of
// stars per unit.
std::optional<Step> NextStep(const Position& position, int maxLevel = kEveryLevel);

// The position after the step: its stars and crosses added, and every cell that the stars of
// the result rule out (their eight neighbours, and the rest of each unit they fill) crossed.
Position Apply(const Position& position, const Step& step);

// The cells of the board that are neither stars nor crossed, counting the cells the stars rule
// out as crossed.
Stars OpenCells(const Position& position);

// Why no step follows on a position that breaks the rules or leaves a unit short, as one
// sentence: "Row 3 has no open cell left for its star.", "Column 2 has 1 open cell left for its
// 2 stars.", "The stars on column 1, row 2 and column 2, row 3 touch.", "Section C holds 3
// stars." Empty for a position that is neither.
std::string DescribeDeadEnd(const Position& position);

// The step as one English sentence, places named as the window names them, counted from 1:
// "Section C lies within row 3, so no other cell of row 3 can hold a star: column 1 and
// column 6 of row 3 are crossed out." Sections "A" to "J" by their letter, others by their
// first cell in column-major order. Three or more consecutive rows or columns read as a run,
// "columns 3 to 8 of row 8", "rows 2 to 4"; one or two are named one by one.
std::string DescribeStep(const Board& board, const Step& step);
// The same with each lettered section named by its colour too, "section C (yellow)", for a
// reader of a board that does not show its letters: `sectionColours` by section number, one
// for each letter.
std::string DescribeStep(const Board& board, const Step& step,
                         std::span<const std::string> sectionColours);
// Cells as the sentences name them together, `word` ("and", "or") before the last: "column 1
// and column 6 of row 3", "rows 2 to 4 of column 1 and row 6 of column 2".
std::string DescribeCells(const std::vector<Cell>& cells, const std::string& word);
// A unit as the sentences name it: "row 3", "column 4", "section C".
std::string DescribeUnit(const Board& board, const Unit& unit);
// Units of one kind, not empty, as the sentences name them together: "rows 2 and 5",
// "rows 2 to 4", "sections B, D and E".
std::string DescribeUnits(const Board& board, const std::vector<Unit>& units);

enum class Grade : std::uint8_t
{
    Easy,
    Medium,
    Hard,
    Expert,
    BeyondLogic,      // the ladder stops short of the one solution
    NoSingleSolution, // no solution, or several
};

// A grade a solution by the ladder can have: its name and the highest level it allows.
struct GradeLevel
{
    Grade grade;
    std::string_view name;
    int topLevel;
};

// The grades the ladder gives, easiest first, each up to its top level (the last one's is
// TopLevel()): the one table that names grades and places levels in them.
std::span<const GradeLevel> LadderGrades();
// Their names as one phrase: "Easy, Medium, Hard or Expert".
std::string LadderGradeNames();

// "Easy", "Medium", "Hard", "Expert", "Beyond logic", "no single solution".
std::string_view GradeName(Grade grade);
// A grade of LadderGrades() from its name, in any case ("medium", "Medium"); nothing for others.
std::optional<Grade> ParseGrade(std::string_view name);
// The grade that a solution needing levels up to `level` has. Precondition: 1 <= level <=
// TopLevel().
Grade GradeOfLevel(int level);
// The highest level a grade of LadderGrades() allows.
int TopLevelOf(Grade grade);

// The ladder run from a position until it is solved or nothing applies.
struct Explanation
{
    std::vector<Step> steps;
    Position end; // the position the steps reach
    bool solved = false;
    int topLevel = 0; // the highest level among the steps; 0 for none
};

// The grade of a board with one solution whose explanation from the empty board this is.
Grade GradeOf(const Explanation& explanation);
// How hard such a board is within its grade, 1 to 100, for ordering boards of one grade: each
// grade of LadderGrades() has 25 scores, the easiest first (Easy 1 to 25, Medium 26 to 50, Hard
// 51 to 75, Expert 76 to 100), and within them the score counts the steps of the grade's own
// levels, 25 at most. 0 where the explanation does not solve the board.
int ScoreOf(const Explanation& explanation);

// The steps, of levels up to `maxLevel`, from the position; each the lowest level that applies.
Explanation Explain(const Position& position, int maxLevel = kEveryLevel);
// From the board without stars or crosses.
Explanation Explain(const Board& board, int maxLevel = kEveryLevel);
// The same, handing each step to `taken` as soon as it is found: an explanation of a large board
// takes minutes, and its reader can follow the first steps meanwhile.
Explanation Explain(const Board& board, const std::function<void(const Step&)>& taken);

// The board's grade: NoSingleSolution unless it has exactly one solution, else from the
// hardest level the ladder needed from the empty board, or BeyondLogic where it stops short.
Grade GradeBoard(const Board& board);
// The same for a board of which the explanation from the empty board is known.
Grade GradeBoard(const Board& board, const Explanation& explanation);
// The same for a board whose number of solutions is known.
Grade GradeBoard(const Board& board, Uniqueness uniqueness);

} // namespace engine
