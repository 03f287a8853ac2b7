// The hand check, in the order in which the player's messages report the rules.
#include "engine/rules.h"

#include <array>

namespace engine {

Verdict CheckStars(const Board& board, const Stars& stars)
{
    const int n = board.Side();
    const int k = board.StarsPerUnit();
    std::array<int, kMaxBoardSide> columns{};
    std::array<int, kMaxBoardSide> rows{};
    std::array<int, 256> sections{};
    Verdict verdict;
    const auto broke = [&verdict](BrokenRule rule) {
        verdict.broken = rule;
        return verdict;
    };
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!stars.Has({c, r}))
                continue;
            verdict.at = {c, r};
            ++verdict.stars;
            if (++columns[static_cast<size_t>(c)] > k)
                return broke(BrokenRule::Column);
            if (++rows[static_cast<size_t>(r)] > k)
                return broke(BrokenRule::Row);
            if (++sections[board.Section({c, r})] > k)
                return broke(BrokenRule::Section);
            // Only the row above and the cell to the left: a touching pair is found from the
            // star below or to the right.
            if (r > 0 &&
                ((c > 0 && stars.Has({c - 1, r - 1})) || (c < n - 1 && stars.Has({c + 1, r - 1}))))
                return broke(BrokenRule::Diagonal);
            if ((r > 0 && stars.Has({c, r - 1})) || (c > 0 && stars.Has({c - 1, r})))
                return broke(BrokenRule::Touching);
        }
    verdict.at = {};
    return verdict;
}

} // namespace engine
