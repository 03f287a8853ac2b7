// The hand check, in the order in which the player's messages report the rules.
#include "engine/rules.h"

#include <bitset>

namespace engine {

Verdict CheckStars(const Board& board, const Stars& stars)
{
    const int n = board.Side();
    std::bitset<kMaxSide> columns;
    std::bitset<kMaxSide> rows;
    std::bitset<256> sections;
    Verdict verdict;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!stars.Has({c, r}))
                continue;
            verdict.at = {c, r};
            ++verdict.stars;
            if (columns[static_cast<size_t>(c)]) {
                verdict.broken = BrokenRule::Column;
                return verdict;
            }
            columns[static_cast<size_t>(c)] = true;
            if (rows[static_cast<size_t>(r)]) {
                verdict.broken = BrokenRule::Row;
                return verdict;
            }
            rows[static_cast<size_t>(r)] = true;
            const std::uint8_t section = board.Section({c, r});
            if (sections[section]) {
                verdict.broken = BrokenRule::Section;
                return verdict;
            }
            sections[section] = true;
            // Only the row above: a touching pair is found from its lower star.
            if (r > 0 && ((c > 0 && stars.Has({c - 1, r - 1})) ||
                          (c < n - 1 && stars.Has({c + 1, r - 1})))) {
                verdict.broken = BrokenRule::Diagonal;
                return verdict;
            }
        }
    verdict.at = {};
    return verdict;
}

} // namespace engine
