// The search's entry points that need no caller's code: all lines, a bounded count.
#include "engine/search.h"

namespace engine {

int FullPlacements(int side)
{
    static constexpr int kPlacements[kMaxSide + 1] = {0,  1,   0,    0,     2,     14,
                                                      90, 646, 5242, 47622, 479306};
    return side >= 1 && side <= kMaxSide ? kPlacements[side] : 0;
}

std::string SolutionLines(const Board& board)
{
    std::string text;
    // Room for the most a board of this side can have: pages that are never written cost
    // nothing, and the lines are never copied while they grow.
    const size_t most = static_cast<size_t>(FullPlacements(board.Side())) * board.Side();
    text.reserve(most);
    auto sink = [&text](const detail::SearchState& s) {
        text.append(s.line, static_cast<size_t>(s.side));
        return true;
    };
    detail::Search(board, sink);
    if (text.size() < most / 2)
        text.shrink_to_fit();
    return text;
}

std::string SummaryLine(int count)
{
    if (count == 0)
        return "No solutions found";
    std::string line = " ";
    line += std::to_string(count);
    line += count == 1 ? " solution found" : " solutions found";
    return line;
}

int CountSolutions(const Board& board, int limit)
{
    int count = 0;
    if (limit < 1)
        return 0;
    if (detail::OneStarSearch(board))
        ForEachSolution(board, [&](const Solution&) { return ++count < limit; });
    else
        ForEachSolutionStars(board, [&](const Stars&) { return ++count < limit; });
    return count;
}

Uniqueness SolutionUniqueness(const Board& board)
{
    switch (CountSolutions(board, 2)) {
    case 0:
        return Uniqueness::None;
    case 1:
        return Uniqueness::One;
    default:
        return Uniqueness::Several;
    }
}

} // namespace engine
