// Reading a board from its cells, writing its letters, and whether its sections are connected.
#include "engine/board.h"

#include <vector>

namespace engine {

namespace {

template <class Char> ParsedBoard Parse(int side, std::basic_string_view<Char> cells)
{
    if (side < 1 || side > kMaxSide)
        return {Board(), BoardError::SideOutOfRange};
    if (cells.size() != static_cast<size_t>(side * side))
        return {Board(), BoardError::CellCount};
    Board board(side);
    Char others[kMaxSide * kMaxSide];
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
    return Parse(side, cells);
}

ParsedBoard ParseBoard(int side, std::u32string_view cells)
{
    return Parse(side, cells);
}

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
    std::bitset<kMaxSide * kMaxSide> visited;
    std::vector<Cell> todo;
    todo.reserve(kMaxSide * kMaxSide);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (visited[static_cast<size_t>(c * kMaxSide + r)])
                continue;
            const std::uint8_t section = board.Section({c, r});
            ++pieces[section];
            visited[static_cast<size_t>(c * kMaxSide + r)] = true;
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
                    const size_t i = static_cast<size_t>(to.col * kMaxSide + to.row);
                    if (visited[i] || board.Section(to) != section)
                        continue;
                    visited[i] = true;
                    todo.push_back(to);
                }
            }
        }
    return pieces;
}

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
    for (int c = 0; c < solution.side; ++c)
        stars.Set({c, solution.row[static_cast<size_t>(c)]});
    return stars;
}

std::string SolutionLine(const Solution& solution)
{
    std::string line;
    for (int c = 0; c < solution.side; ++c)
        line += static_cast<char>('0' + (solution.row[static_cast<size_t>(c)] + 1) % 10);
    return line;
}

} // namespace engine
