// Reading a board from its cells, writing its letters, whether its sections are connected, and
// which sides hold k stars per unit.
#include "engine/board.h"

#include <vector>

namespace engine {

namespace {

template <class Char>
ParsedBoard Parse(int side, std::basic_string_view<Char> cells, int maxSide, int starsPerUnit)
{
    if (side < 1 || side > maxSide)
        return {Board(), BoardError::SideOutOfRange};
    if (starsPerUnit < 1 || starsPerUnit > kMaxStarsPerUnit)
        return {Board(), BoardError::StarsOutOfRange};
    if (cells.size() != static_cast<size_t>(side * side))
        return {Board(), BoardError::CellCount};
    // Section numbers are bytes: a byte text has at most 246 other characters, and a u32 text
    // is read for a case file's at most 100 cells.
    static_assert(kMaxSide * kMaxSide + kLetters <= 256);
    Board board(side, starsPerUnit);
    Char others[kMaxBoardSide * kMaxBoardSide];
    int otherCount = 0;
    for (int c = 0; c < side; ++c)
        for (int r = 0; r < side; ++r) {
            const Char ch = cells[static_cast<size_t>(c * side + r)];
            int section;
            if (ch >= Char('A') && ch < Char('A' + kLetters)) {
                section = static_cast<int>(ch - Char('A'));
            } else {
                int k = 0;
                while (k < otherCount && others[k] != ch)
                    ++k;
                if (k == otherCount)
                    others[otherCount++] = ch;
                section = kLetters + k;
            }
            board.SetSection({c, r}, static_cast<std::uint8_t>(section));
        }
    return {board, BoardError::None};
}

} // namespace

ParsedBoard ParseBoard(int side, std::string_view cells)
{
    return Parse(side, cells, kMaxSide, 1);
}

ParsedBoard ParseBoard(int side, std::u32string_view cells)
{
    return Parse(side, cells, kMaxSide, 1);
}

ParsedBoard ParseAnyBoard(int side, std::string_view cells, int starsPerUnit)
{
    return Parse(side, cells, kMaxBoardSide, starsPerUnit);
}

bool SideHoldsStars(int side, int starsPerUnit)
{
    if (side < 1 || side > kMaxBoardSide || starsPerUnit < 1 || starsPerUnit > kMaxStarsPerUnit)
        return false;
    // Two neighbouring rows hold at most one star in any two neighbouring columns, so their 2k
    // stars need 4k - 1 columns, and with exactly that many every star stands in an even
    // column, leaving the odd ones empty. From 4k on a placement exists: a search of every side
    // up to 25 found one, and the tests search the sides up to 4k + 3 again.
    return (side == 1 && starsPerUnit == 1) || side >= 4 * starsPerUnit;
}

// Does not always reverse ParseBoard: sections 10 and 11 both become "?", and reading the text
// back would merge them into one.
std::string Letters(const Board& board)
{
    std::string letters;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r) {
            const int section = board.Section({c, r});
            letters += section < kLetters ? static_cast<char>('A' + section) : '?';
        }
    return letters;
}

std::string SectionLetters(int section)
{
    std::string name;
    for (int n = section + 1; n > 0; n = (n - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

std::string SectionLabel(int section, int sectionCount)
{
    if (section < kLetters || sectionCount > kLetters)
        return SectionLetters(section);
    return "?";
}

int SectionCount(const Board& board)
{
    std::bitset<256> used;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            used[board.Section({c, r})] = true;
    return static_cast<int>(used.count());
}

std::array<int, 256> SectionPieces(const Board& board)
{
    const int n = board.Side();
    // Flood each piece from its first cell in column-major order.
    std::array<int, 256> pieces{};
    std::bitset<kMaxBoardSide * kMaxBoardSide> visited;
    std::vector<Cell> todo;
    todo.reserve(static_cast<size_t>(n * n));
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (visited[static_cast<size_t>(c * n + r)])
                continue;
            const std::uint8_t section = board.Section({c, r});
            ++pieces[section];
            visited[static_cast<size_t>(c * n + r)] = true;
            todo.push_back({c, r});
            while (!todo.empty()) {
                const Cell at = todo.back();
                todo.pop_back();
                const Cell next[4] = {{at.col - 1, at.row},
                                      {at.col + 1, at.row},
                                      {at.col, at.row - 1},
                                      {at.col, at.row + 1}};
                for (const Cell& to : next) {
                    if (to.col < 0 || to.col >= n || to.row < 0 || to.row >= n)
                        continue;
                    const size_t i = static_cast<size_t>(to.col * n + to.row);
                    if (visited[i] || board.Section(to) != section)
                        continue;
                    visited[i] = true;
                    todo.push_back(to);
                }
            }
        }
    return pieces;
}

// Unused section numbers have 0 pieces and pass, so the whole table can be checked without knowing
// which numbers occur.
bool SectionsConnected(const Board& board)
{
    for (const int pieces : SectionPieces(board))
        if (pieces > 1)
            return false;
    return true;
}

Stars StarsOf(const Solution& solution)
{
    Stars stars;
    // Only the first `side` entries are read, since the rest of `row` has no meaning for a smaller
    // solution.
    for (int c = 0; c < solution.side; ++c)
        stars.Set({c, solution.row[static_cast<size_t>(c)]});
    return stars;
}

std::string SolutionLine(const Solution& solution)
{
    std::string line;
    // Row 0 gives "1", and row 9 gives 10 % 10 = 0, so each column takes a single character.
    for (int c = 0; c < solution.side; ++c)
        line += static_cast<char>('0' + (solution.row[static_cast<size_t>(c)] + 1) % 10);
    return line;
}

char* WriteStarsLine(const Stars& stars, int side, StarsForm form, char* to)
{
    const bool json = form == StarsForm::Json;
    if (json)
        *to++ = '[';
    for (int c = 0; c < side; ++c) {
        if (c > 0) {
            if (json)
                *to++ = ',';
            *to++ = ' ';
        }
        if (json)
            *to++ = '[';
        bool first = true;
        for (int r = 0; r < side; ++r) {
            if (!stars.Has({c, r}))
                continue;
            if (!first) {
                *to++ = ',';
                if (json)
                    *to++ = ' ';
            }
            first = false;
            // Digit by digit: a number formatter costs more than the search's step.
            if (r + 1 >= 10)
                *to++ = static_cast<char>('0' + (r + 1) / 10);
            *to++ = static_cast<char>('0' + (r + 1) % 10);
        }
        if (json)
            *to++ = ']';
    }
    if (json)
        *to++ = ']';
    return to;
}

std::string StarsLine(const Stars& stars, int side, StarsForm form)
{
    std::array<char, kStarsLineRoom> line;
    return std::string(line.data(), WriteStarsLine(stars, side, form, line.data()));
}

} // namespace engine
