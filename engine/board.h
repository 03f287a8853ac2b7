// The puzzle's board as plain values: its side N and the section of every cell, the stars a
// player puts on it, and a solution as the row of each column. No Qt here: the window, the case
// tool, the tests, the benchmark and the fuzzers all share these.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kMaxSide = 10; // ten section letters, ten colours
inline constexpr int kLetters = 10; // "A" to "J"

// A cell: column and row counted from 0, row 0 at the top.
struct Cell
{
    int col = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// N and the section of every cell. Cells with the same section number form one section;
// nothing requires a section to be connected or the numbers to be the first N. By convention
// the letters "A" to "J" are sections 0 to 9 (see ParseBoard).
class Board
{
  public:
    // A board of one cell in section 0.
    Board() = default;
    // A side x side board with every cell in section 0. Precondition: 1 <= side <= kMaxSide.
    explicit Board(int side) : m_side(side) {}

    int Side() const { return m_side; }
    // Precondition for both: the cell lies on the board.
    std::uint8_t Section(Cell at) const { return m_section[Index(at)]; }
    void SetSection(Cell at, std::uint8_t section) { m_section[Index(at)] = section; }

    friend bool operator==(const Board& a, const Board& b)
    {
        if (a.m_side != b.m_side)
            return false;
        for (int c = 0; c < a.m_side; ++c)
            for (int r = 0; r < a.m_side; ++r)
                if (a.Section({c, r}) != b.Section({c, r}))
                    return false;
        return true;
    }

  private:
    static int Index(Cell at) { return at.col * kMaxSide + at.row; }

    int m_side = 1;
    std::array<std::uint8_t, kMaxSide * kMaxSide> m_section{};
};

enum class BoardError
{
    None,
    SideOutOfRange, // N is not 1 to 10
    CellCount,      // the cells text does not hold exactly N x N characters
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

// The cells in column-major order, sections 0 to 9 as "A" to "J" and any other as "?".
std::string Letters(const Board& board);

// True when every section is one piece of cells joined by their sides.
bool SectionsConnected(const Board& board);
// For each section number, the pieces of cells joined by their sides it makes on the board:
// 0 for a number no cell has.
std::array<int, 256> SectionPieces(const Board& board);
// The number of distinct sections, the one count of them that every caller reads.
int SectionCount(const Board& board);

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
    static size_t Index(Cell at) { return static_cast<size_t>(at.col * kMaxSide + at.row); }

    std::bitset<kMaxSide * kMaxSide> m_bits;
};

// A full placement: the row, counted from 0, of the star in each of the first `side` columns.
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

} // namespace engine
