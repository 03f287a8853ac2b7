// The exhaustive search: one star per column, column after column, the rows of each column
// tried in ascending order, backtracking when a column has no row left. A full placement is a
// solution when no two stars share a row, no two stars of neighbouring columns lie in
// neighbouring rows, and its N stars lie in N different sections. Solutions come in ascending
// order of the first column's row, then the second's, and so on; nothing random. That search
// reads boards of one star per unit up to 10 x 10; ForEachSolutionStars, CountSolutions and
// SolutionUniqueness take any board, boards of k stars or larger sides going to the k-star
// search (ksearch.h).
#pragma once

#include "engine/board.h"
#include "engine/ksearch.h"

#include <bit>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

enum class Uniqueness
{
    None,
    One,
    Several,
};

namespace detail {

// The board as the search reads it, and the placement so far.
struct SearchState
{
    int side = 0;
    std::uint8_t section[kMaxSide][kMaxSide]{}; // [column][row]
    bool used[256]{};                           // sections holding a star of the placement
    Solution solution;
    char line[kMaxSide]{}; // the placement's digits, kept as it grows

    explicit SearchState(const Board& board) : side(board.Side())
    {
        solution.side = side;
        for (int c = 0; c < side; ++c)
            for (int r = 0; r < side; ++r)
                section[c][r] = board.Section({c, r});
    }
};

// Places column K and the ones after it. Rows are bits 0 to N - 1; a star's neighbours in the
// next column are the bits beside it. A section already used ends a partial placement, which
// drops only placements that could never be kept. Returns false once `sink` asks to stop. The
// column is a template argument so that each level is code of its own, with no call between
// levels that the compiler cannot see through.
template <int K, class Sink>
bool PlaceColumn(SearchState& s, unsigned freeRows, unsigned previousBit, Sink& sink)
{
    unsigned candidates = freeRows & ~((previousBit << 1) | (previousBit >> 1));
    while (candidates) {
        const unsigned bit = candidates & (0u - candidates);
        candidates ^= bit;
        const int r = std::countr_zero(bit);
        const std::uint8_t section = s.section[K][r];
        if (s.used[section])
            continue;
        s.solution.row[K] = static_cast<std::uint8_t>(r);
        s.line[K] = static_cast<char>('0' + (r + 1) % 10);
        if constexpr (K + 1 < kMaxSide) {
            if (K + 1 < s.side) {
                s.used[section] = true;
                const bool goOn = PlaceColumn<K + 1>(s, freeRows ^ bit, bit, sink);
                s.used[section] = false;
                if (!goOn)
                    return false;
                continue;
            }
        }
        if (!sink(s))
            return false;
    }
    return true;
}

// Whether the row-per-column search reads the board: one star per unit, a case file's side.
inline bool OneStarSearch(const Board& board)
{
    return board.StarsPerUnit() == 1 && board.Side() <= kMaxSide;
}

template <class Sink> void Search(const Board& board, Sink& sink)
{
    if (!OneStarSearch(board))
        return;
    SearchState s(board);
    PlaceColumn<0>(s, (1u << s.side) - 1, 0, sink);
}

// Goes on from column `from` with the state's first columns placed; the column is a template
// argument, so this picks the level's code.
template <int K, class Sink>
void PlaceFrom(int from, SearchState& s, unsigned freeRows, unsigned previousBit, Sink& sink)
{
    if constexpr (K < kMaxSide) {
        if (from > K)
            return PlaceFrom<K + 1>(from, s, freeRows, previousBit, sink);
        PlaceColumn<K>(s, freeRows, previousBit, sink);
    }
}

// The search with the first columns' stars in the rows `first`: nothing when those stars
// already break a rule, the placement itself when they fill the board.
template <class Sink> void SearchFrom(const Board& board, std::span<const int> first, Sink& sink)
{
    if (!OneStarSearch(board))
        return;
    SearchState s(board);
    const int fixed = static_cast<int>(first.size());
    if (fixed > s.side)
        return;
    unsigned freeRows = (1u << s.side) - 1;
    unsigned previousBit = 0;
    for (int k = 0; k < fixed; ++k) {
        const int r = first[static_cast<size_t>(k)];
        if (r < 0 || r >= s.side)
            return;
        const unsigned bit = 1u << r;
        const std::uint8_t section = s.section[k][r];
        if (!(freeRows & bit) || (previousBit & ((bit << 1) | (bit >> 1))) || s.used[section])
            return;
        s.used[section] = true;
        s.solution.row[static_cast<size_t>(k)] = static_cast<std::uint8_t>(r);
        s.line[k] = static_cast<char>('0' + (r + 1) % 10);
        freeRows ^= bit;
        previousBit = bit;
    }
    if (fixed == s.side) {
        sink(s);
        return;
    }
    PlaceFrom<0>(fixed, s, freeRows, previousBit, sink);
}

} // namespace detail

// Calls visit(const Solution&) for every solution in search order; visit returns true to go on
// and false to stop the search there. Boards of more stars per unit, or larger than 10 x 10,
// visit nothing here, nor in the other row-per-column entry points below.
template <class Visit> void ForEachSolution(const Board& board, Visit&& visit)
{
    auto sink = [&visit](const detail::SearchState& s) { return visit(s.solution); };
    detail::Search(board, sink);
}

// Calls visit(std::string_view line) for every solution in search order with its line as the
// window lists it (see SolutionLine); visit returns true to go on and false to stop there.
template <class Visit> void ForEachSolutionLine(const Board& board, Visit&& visit)
{
    auto sink = [&visit](const detail::SearchState& s) {
        return visit(std::string_view(s.line, static_cast<size_t>(s.side)));
    };
    detail::Search(board, sink);
}

// As ForEachSolution, for the solutions whose first columns have their stars in the rows
// `first` (counted from 0, one for each column from column 0), without searching the others.
template <class Visit>
void ForEachSolutionStartingWith(const Board& board, std::span<const int> first, Visit&& visit)
{
    auto sink = [&visit](const detail::SearchState& s) { return visit(s.solution); };
    detail::SearchFrom(board, first, sink);
}

// Calls visit(const Stars&) for every solution of any board the engine holds, its N x k stars;
// visit returns true to go on and false to stop the search there. A board of one star per unit
// and a case file's side is searched as ForEachSolution does, in its order; any other by the
// k-star search, in an order fixed by the board alone.
template <class Visit> void ForEachSolutionStars(const Board& board, Visit&& visit)
{
    if (detail::OneStarSearch(board)) {
        ForEachSolution(board, [&visit](const Solution& s) { return visit(StarsOf(s)); });
        return;
    }
    using V = std::remove_reference_t<Visit>;
    detail::SearchStars(
        board, [](void* v, const Stars& stars) -> bool { return (*static_cast<V*>(v))(stars); },
        const_cast<void*>(static_cast<const void*>(&visit)));
}

// Every solution line in search order, back to back, N characters each and nothing between
// them: exactly the lines the window lists, without its summary line.
std::string SolutionLines(const Board& board);
// The summary line that follows them in the window's list and in morvane-cases solve:
// "No solutions found", " 1 solution found", " 12 solutions found".
std::string SummaryLine(int count);

// The number of solutions of any board the engine holds, counted up to `limit` and no further:
// the search stops at the limit-th. A limit below 1 counts nothing.
int CountSolutions(const Board& board, int limit);

// Whether the board has no solution, exactly one, or more; stops at the second.
Uniqueness SolutionUniqueness(const Board& board);

// The greatest number of solutions a board of this side can have: the full placements, which
// every board whose sections are its rows lists. 0 outside 1 to 10.
int FullPlacements(int side);

} // namespace engine
