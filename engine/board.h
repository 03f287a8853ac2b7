// The puzzle's board as plain values: its side N, its k stars per unit and the section of every
// cell, the stars a player puts on it, and a one-star solution as the row of each column. No Qt
// here: the window, the case tool, the tests, the benchmark and the fuzzers all share these.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxSide = 10; // the case file's and the window's: ten letters, ten colours
inline constexpr int kLetters = 10; // "A" to "J"
// The engine's largest side, for boards from links and pzprv3 text, and the most stars per
// row, column and section it holds.
inline constexpr int kMaxBoardSide = 25;
inline constexpr int kMaxStarsPerUnit = 6;

// A cell: column and row counted from 0, row 0 at the top.
struct Cell
{
    int col = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// N, k and the section of every cell. A solution puts exactly k stars in every row, column and
// section, no two touching, not even at a corner. Cells with the same section number form one
// section; nothing requires a section to be connected or the numbers to be the first N. On a
// board of more than N sections each holds at most k stars, so some hold fewer, as one-star
// boards always had it. By convention the letters "A" to "J" are sections 0 to 9 (see
// ParseBoard).
class Board
{
  public:
    // A board of one cell in section 0, one star per unit.
    Board() = default;
    // A side x side board with every cell in section 0. Preconditions: 1 <= side <=
    // kMaxBoardSide, 1 <= starsPerUnit <= kMaxStarsPerUnit.
    explicit Board(int side, int starsPerUnit = 1) : m_side(side), m_stars(starsPerUnit) {}

    int Side() const { return m_side; }
    // k: the stars every row, column and section holds in a solution.
    int StarsPerUnit() const { return m_stars; }
    // Precondition: 1 <= starsPerUnit <= kMaxStarsPerUnit.
    void SetStarsPerUnit(int starsPerUnit) { m_stars = starsPerUnit; }
    // Precondition for both: the cell lies on the board.
    std::uint8_t Section(Cell at) const { return m_section[Index(at)]; }
    void SetSection(Cell at, std::uint8_t section) { m_section[Index(at)] = section; }

    friend bool operator==(const Board& a, const Board& b)
    {
        if (a.m_side != b.m_side || a.m_stars != b.m_stars)
            return false;
        for (int c = 0; c < a.m_side; ++c)
            for (int r = 0; r < a.m_side; ++r)
                if (a.Section({c, r}) != b.Section({c, r}))
                    return false;
        return true;
    }

  private:
    static int Index(Cell at) { return at.col * kMaxBoardSide + at.row; }

    int m_side = 1;
    int m_stars = 1;
    std::array<std::uint8_t, kMaxBoardSide * kMaxBoardSide> m_section{};
};

enum class BoardError
{
    None,
    SideOutOfRange,  // N is not 1 to 10 (ParseAnyBoard: 1 to 25)
    CellCount,       // the cells text does not hold exactly N x N characters
    StarsOutOfRange, // ParseAnyBoard: k is not 1 to 6
};

struct ParsedBoard
{
    Board board;
    BoardError error = BoardError::None;
};

// Reads a board from its cells in column-major order, as the case file stores them: character
// c x N + r is the cell in column c, row r. "A" to "J" are sections 0 to 9; every other
// character is a section of its own, numbered from 10 in order of first appearance, so any
// text of the right length is a board. The error says why there is none; the board is then
// the default one.
ParsedBoard ParseBoard(int side, std::string_view cells);
ParsedBoard ParseBoard(int side, std::u32string_view cells);
// The same for any side and star count the engine holds, 1 to kMaxBoardSide and 1 to
// kMaxStarsPerUnit: boards that no case file stores. A text holds at most 256 distinct
// characters, so every section number fits.
ParsedBoard ParseAnyBoard(int side, std::string_view cells, int starsPerUnit = 1);

// The cells in column-major order, sections 0 to 9 as "A" to "J" and any other as "?".
std::string Letters(const Board& board);

// A section's name by its number from 0: "A" to "Z", then two letters as a spreadsheet names
// its columns ("AA", "AB", ... "ZZ"), then three. The first kLetters are the case file's.
std::string SectionLetters(int section);
// What a board of `sectionCount` sections shows for its section `section`: its SectionLetters,
// except that on a board of at most kLetters sections a number from kLetters on is a case
// file's character outside "A" to "J", not a section beyond "J", and shows as "?".
std::string SectionLabel(int section, int sectionCount);

// True when every section is one piece of cells joined by their sides.
bool SectionsConnected(const Board& board);
// For each section number, the pieces of cells joined by their sides it makes on the board:
// 0 for a number no cell has.
std::array<int, 256> SectionPieces(const Board& board);
// The number of distinct sections, the one count of them that every caller reads.
int SectionCount(const Board& board);

// Whether some board of this side has a solution with k stars per unit: k stars in every row and
// column, none touching (any such placement can be cut into N sections). For k = 1, sides 1 and
// 4 up; false outside 1 to kMaxBoardSide and 1 to kMaxStarsPerUnit.
bool SideHoldsStars(int side, int starsPerUnit);

// Stars on any cells of a board of the largest side; a plain set, copied freely.
class Stars
{
  public:
    bool Has(Cell at) const { return m_bits[Index(at)]; }
    void Set(Cell at, bool star = true) { m_bits[Index(at)] = star; }
    void Toggle(Cell at) { m_bits.flip(static_cast<size_t>(Index(at))); }
    int Count() const { return static_cast<int>(m_bits.count()); }
    friend bool operator==(const Stars&, const Stars&) = default;

  private:
    static size_t Index(Cell at) { return static_cast<size_t>(at.col * kMaxBoardSide + at.row); }

    std::bitset<kMaxBoardSide * kMaxBoardSide> m_bits;
};

// A full placement of one star per unit: the row, counted from 0, of the star in each of the
// first `side` columns (at most kMaxSide). Boards of more stars, or larger, give their
// solutions as Stars.
struct Solution
{
    int side = 0;
    std::array<std::uint8_t, kMaxSide> row{};

    friend bool operator==(const Solution& a, const Solution& b)
    {
        if (a.side != b.side)
            return false;
        for (int c = 0; c < a.side; ++c)
            if (a.row[static_cast<size_t>(c)] != b.row[static_cast<size_t>(c)])
                return false;
        return true;
    }
};

// The solution's stars.
Stars StarsOf(const Solution& solution);

// The solution as the window lists it: one digit per column, left to right, the row counted
// from 1 with "0" for row 10.
std::string SolutionLine(const Solution& solution);

// A solution of more than one star per unit, as the window lists it and morvane-cases solve
// prints it: for each column from the left, the rows of its stars counted from 1, top first,
// joined by ",", and a blank between columns ("2,7 4,9 1,6 ..."); unambiguous at any side.
// In JSON the same rows as an array per column ("[[2, 7], [4, 9], ...]").
enum class StarsForm
{
    Text,
    Json
};
std::string StarsLine(const Stars& stars, int side, StarsForm form = StarsForm::Text);

// The most bytes WriteStarsLine writes: every cell of the largest board a star, in JSON.
inline constexpr size_t kStarsLineRoom =
    kMaxBoardSide * (2 + 4 * kMaxBoardSide - 2) + 2 * kMaxBoardSide;
// StarsLine written at `to`, which has room for kStarsLineRoom bytes, without a string of its
// own, for lists of millions of lines; returns the end of what it wrote.
char* WriteStarsLine(const Stars& stars, int side, StarsForm form, char* to);

} // namespace engine
