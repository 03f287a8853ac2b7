// Slow, plainly correct readings of the rules, for checking the engine: every permutation of the
// rows tried in turn, every row's k stars tried in turn, and the hand check as pairs of stars.
// No Qt, so the fuzzers share them.
#pragma once

#include "engine/board.h"
#include "engine/rules.h"

#include <algorithm>
#include <array>
#include <bit>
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

// A placement of stars as text: the cells in column-major order, "*" for a star, "." for none.
inline std::string StarsText(const engine::Board& board, const engine::Stars& stars)
{
    std::string text;
    for (int c = 0; c < board.Side(); ++c)
        for (int r = 0; r < board.Side(); ++r)
            text += stars.Has({c, r}) ? '*' : '.';
    return text;
}

// Every solution of a board of k stars per unit, as StarsText, sorted: each row's k stars tried
// in turn among the rows of k cells with no two side by side, kept when they touch no star of
// the row above and no column or section holds more than k; at the end every column holds k
// (and so every section, when the board has N of them).
inline std::vector<std::string> StarSolutions(const engine::Board& board)
{
    const int n = board.Side();
    const int k = board.StarsPerUnit();
    std::vector<unsigned> rows;
    for (unsigned m = 0; m < (1u << n); ++m)
        if (std::popcount(m) == k && !(m & (m << 1)))
            rows.push_back(m);
    std::vector<unsigned> chosen(static_cast<size_t>(n));
    std::vector<int> columns(static_cast<size_t>(n));
    std::vector<int> sections(256);
    std::vector<std::string> found;
    const auto place = [&](auto& self, int r, unsigned above) -> void {
        if (r == n) {
            for (int c = 0; c < n; ++c)
                if (columns[static_cast<size_t>(c)] != k)
                    return;
            engine::Stars stars;
            for (int row = 0; row < n; ++row)
                for (int c = 0; c < n; ++c)
                    if (chosen[static_cast<size_t>(row)] >> c & 1)
                        stars.Set({c, row});
            found.push_back(StarsText(board, stars));
            return;
        }
        for (const unsigned m : rows) {
            if (m & (above | (above << 1) | (above >> 1)))
                continue;
            bool over = false;
            for (int c = 0; c < n; ++c)
                if (m >> c & 1) {
                    over |= ++columns[static_cast<size_t>(c)] > k;
                    over |= ++sections[board.Section({c, r})] > k;
                }
            if (!over) {
                chosen[static_cast<size_t>(r)] = m;
                self(self, r + 1, m);
            }
            for (int c = 0; c < n; ++c)
                if (m >> c & 1) {
                    --columns[static_cast<size_t>(c)];
                    --sections[board.Section({c, r})];
                }
        }
    };
    place(place, 0, 0);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace reference
