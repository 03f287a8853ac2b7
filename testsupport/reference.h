// Slow, plainly correct readings of the rules, for checking the engine: every permutation of the
// rows tried in turn, and the hand check as pairs of stars. No Qt, so the fuzzers share them.
#pragma once

#include "engine/board.h"
#include "engine/rules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace reference {

// Every solution line whose first columns have the rows of `prefix`, in the order of the
// permutations of the rows taken lexicographically: every order of the rows that `prefix` leaves
// is tried, and a placement is kept when no two neighbouring columns have neighbouring rows and
// its stars lie in N different sections. An empty prefix tries every permutation.
inline std::vector<std::string> SolutionLines(const engine::Board& board,
                                              const std::vector<int>& prefix = {})
{
    const int n = board.Side();
    std::array<int, engine::kMaxSide> rows{};
    std::array<bool, engine::kMaxSide> taken{};
    const int fixed = static_cast<int>(prefix.size());
    for (int c = 0; c < fixed; ++c) {
        if (prefix[static_cast<size_t>(c)] < 0 || prefix[static_cast<size_t>(c)] >= n ||
            taken[static_cast<size_t>(prefix[static_cast<size_t>(c)])])
            return {}; // no permutation starts so
        rows[static_cast<size_t>(c)] = prefix[static_cast<size_t>(c)];
        taken[static_cast<size_t>(prefix[static_cast<size_t>(c)])] = true;
    }
    int next = fixed;
    for (int r = 0; r < n; ++r)
        if (!taken[static_cast<size_t>(r)])
            rows[static_cast<size_t>(next++)] = r;
    std::vector<std::string> lines;
    do {
        bool keep = true;
        for (int c = 1; c < n && keep; ++c)
            keep = std::abs(rows[static_cast<size_t>(c)] - rows[static_cast<size_t>(c - 1)]) != 1;
        for (int a = 0; a < n && keep; ++a)
            for (int b = a + 1; b < n && keep; ++b)
                keep = board.Section({a, rows[static_cast<size_t>(a)]}) !=
                       board.Section({b, rows[static_cast<size_t>(b)]});
        if (!keep)
            continue;
        std::string line;
        for (int c = 0; c < n; ++c)
            line += static_cast<char>('0' + (rows[static_cast<size_t>(c)] + 1) % 10);
        lines.push_back(line);
    } while (std::next_permutation(rows.begin() + fixed, rows.begin() + n));
    return lines;
}

// The first star, in column-major order, that breaks a rule, and the first rule it breaks in
// the order column, row, section, diagonal, touching: k stars earlier in the scan in its
// column, in its row or in its section, a star touching it from the row above on a diagonal,
// or one right above it or right left of it.
inline engine::Verdict CheckStars(const engine::Board& board, const engine::Stars& stars)
{
    const int n = board.Side();
    const long k = board.StarsPerUnit();
    std::vector<engine::Cell> seen;
    engine::Verdict verdict;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            if (!stars.Has({c, r}))
                continue;
            ++verdict.stars;
            const auto earlier = [&](auto same) {
                return std::count_if(seen.begin(), seen.end(), same) >= k;
            };
            engine::BrokenRule broken = engine::BrokenRule::None;
            if (earlier([&](engine::Cell s) { return s.col == c; }))
                broken = engine::BrokenRule::Column;
            else if (earlier([&](engine::Cell s) { return s.row == r; }))
                broken = engine::BrokenRule::Row;
            else if (earlier([&](engine::Cell s) {
                         return board.Section(s) == board.Section({c, r});
                     }))
                broken = engine::BrokenRule::Section;
            else if (r > 0 && ((c > 0 && stars.Has({c - 1, r - 1})) ||
                               (c + 1 < n && stars.Has({c + 1, r - 1}))))
                broken = engine::BrokenRule::Diagonal;
            else if ((r > 0 && stars.Has({c, r - 1})) || (c > 0 && stars.Has({c - 1, r})))
                broken = engine::BrokenRule::Touching;
            if (broken != engine::BrokenRule::None) {
                verdict.broken = broken;
                verdict.at = {c, r};
                return verdict;
            }
            seen.push_back({c, r});
        }
    return verdict;
}

} // namespace reference
