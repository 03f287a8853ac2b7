// The engine on any board of side 1 to 10 with any letters, against plain readings of the rules:
// the search equals a reference that tries every permutation. Up to N = 6 the whole search is
// compared; above, the part of it whose first N - 6 columns hold rows the input chooses, against
// every permutation of the last six columns, so that no input costs more than a board of side 6
// (a whole search of a 10 x 10 board under the sanitizers takes milliseconds). The bounded count
// agrees with the search; the hand check's verdict for any stars agrees with a reading of the
// four rules star by star, and says "solved" exactly for the search's solutions.
//
// The same for k stars per unit, k from the input: the k-star search on boards of one star per
// unit finds what the one-star search finds; on boards of two stars (sides 6 to 9) every
// solution equals a brute force that tries each row's stars in turn; on boards of three
// (sides 11 and 12) every solution keeps the rule, and the generator's plainer reasoning finds
// the same solutions; the bounded count and the hand check as for one star.
//
// Input: byte 0 gives N; byte 1 the letters (0: the bytes themselves, else that many letters
// from "A"); then the N x N cells, column after column; then a bit for each cell, set where a
// star stands; then the rows that fix the first columns; then the limit of the bounded count;
// then k (1 + byte % 3). With k > 1 the board's side comes from byte 0 again and its cells
// from the bytes after the first two, read again from the start where they end. Missing bytes
// read as 0.
#include "testsupport/reference.h"

#include "engine/board.h"
#include "engine/ksearch.h"
#include "engine/rules.h"
#include "engine/search.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kFree = 6; // columns the reference permutes in full at any side

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "fuzz_engine: %s\n", what);
    std::abort();
}

struct Input
{
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;
    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

// The row of column c in a line, counted from 1: "0" is row 10.
int rowAt(const std::string& line, size_t c)
{
    return line[c] == '0' ? 10 : line[c] - '0';
}

// Whether the stars of a line break none of the rules, read plainly from the line.
bool validLine(const engine::Board& board, const std::string& line)
{
    const int n = board.Side();
    if (static_cast<int>(line.size()) != n)
        return false;
    for (int a = 0; a < n; ++a) {
        const int ra = rowAt(line, static_cast<size_t>(a)) - 1;
        if (ra < 0 || ra >= n)
            return false;
        for (int b = a + 1; b < n; ++b) {
            const int rb = rowAt(line, static_cast<size_t>(b)) - 1;
            if (ra == rb || (b == a + 1 && std::abs(ra - rb) == 1) ||
                board.Section({a, ra}) == board.Section({b, rb}))
                return false;
        }
    }
    return true;
}

// Search order: by the first column's row, then the second's, row 10 after row 9.
bool comesBefore(const std::string& a, const std::string& b)
{
    for (size_t c = 0; c < a.size() && c < b.size(); ++c)
        if (rowAt(a, c) != rowAt(b, c))
            return rowAt(a, c) < rowAt(b, c);
    return a.size() < b.size();
}

// The hand check against the rules read star by star, on any k.
void compareHandCheck(const engine::Board& board, const engine::Stars& stars)
{
    const engine::Verdict verdict = engine::CheckStars(board, stars);
    const engine::Verdict plain = reference::CheckStars(board, stars);
    if (verdict.broken != plain.broken || verdict.stars != plain.stars ||
        (verdict.broken != engine::BrokenRule::None && !(verdict.at == plain.at)))
        fail("the hand check differs from the rules read plainly");
}

// Boards of k stars per unit: what the search visits against the rule, a brute force where it
// is cheap, and the bounded count.
void checkStarsPerUnit(const Input& whole, int k, std::uint8_t limitByte)
{
    const int n = k == 2 ? 6 + whole.data[0] % 4 : 11 + whole.data[0] % 2;
    const int letters = whole.size > 1 ? whole.data[1] % 16 : 0;
    std::string cells;
    for (int i = 0; i < n * n; ++i) {
        const std::uint8_t b = whole.size > 2 ? whole.data[2 + i % (whole.size - 2)] : 0;
        cells += letters == 0 ? static_cast<char>(b) : static_cast<char>('A' + b % letters);
    }
    const engine::ParsedBoard parsed = engine::ParseAnyBoard(n, cells, k);
    if (parsed.error != engine::BoardError::None)
        fail("a board of k stars of the right length was refused");
    const engine::Board& board = parsed.board;
    std::vector<std::string> found;
    engine::ForEachSolutionStars(board, [&](const engine::Stars& stars) {
        const engine::Verdict v = engine::CheckStars(board, stars);
        if (v.broken != engine::BrokenRule::None || v.stars != n * k)
            fail("the k-star search gave stars that break the rule");
        found.push_back(reference::StarsText(board, stars));
        return true;
    });
    // The search's portable build visits the same solutions in the same order.
    std::vector<std::string> portable;
    engine::detail::AllowFastStars(false);
    engine::ForEachSolutionStars(board, [&](const engine::Stars& stars) {
        portable.push_back(reference::StarsText(board, stars));
        return true;
    });
    engine::detail::AllowFastStars(true);
    if (portable != found)
        fail("the k-star search's two builds differ");
    std::sort(found.begin(), found.end());
    if (std::adjacent_find(found.begin(), found.end()) != found.end())
        fail("the k-star search gave a solution twice");
    if (k == 2 && found != reference::StarSolutions(board))
        fail("the k-star search differs from the brute force");
    // The generator's plainer reasoning finds the same solutions.
    std::pair<const engine::Board*, std::vector<std::string>> plain{&board, {}};
    engine::detail::SearchStars(
        board,
        [](void* out, const engine::Stars& stars) {
            auto& texts =
                *static_cast<std::pair<const engine::Board*, std::vector<std::string>>*>(out);
            texts.second.push_back(reference::StarsText(*texts.first, stars));
            return true;
        },
        &plain, nullptr, 0, engine::detail::Reasoning::Units);
    std::sort(plain.second.begin(), plain.second.end());
    if (plain.second != found)
        fail("the k-star search's two reasonings differ");
    const int total = static_cast<int>(found.size());
    const int limit = static_cast<int>(limitByte % (total + 3));
    if (engine::CountSolutions(board, limit) != std::min(limit, total))
        fail("the bounded count of k stars differs from the search");
    engine::Stars stars;
    for (int i = 0; i < n * n; ++i)
        if (whole.size > 0 && whole.data[i % whole.size] & 0x80)
            stars.Set({i / n, i % n});
    compareHandCheck(board, stars);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    Input in{data, size};
    const int n = 1 + in.Next() % engine::kMaxSide;
    const int letters = in.Next() % 16;
    std::string cells;
    for (int i = 0; i < n * n; ++i) {
        const std::uint8_t b = in.Next();
        cells += letters == 0 ? static_cast<char>(b) : static_cast<char>('A' + b % letters);
    }
    const engine::ParsedBoard parsed = engine::ParseBoard(n, cells);
    if (parsed.error != engine::BoardError::None)
        fail("a board of the right length was refused");
    const engine::Board& board = parsed.board;
    engine::Stars stars;
    for (int i = 0; i < n * n; i += 8) {
        const std::uint8_t bits = in.Next();
        for (int k = 0; k < 8 && i + k < n * n; ++k)
            if (bits & (1u << k))
                stars.Set({(i + k) / n, (i + k) % n});
    }
    std::vector<int> prefix;
    for (int c = 0; c < n - kFree; ++c)
        prefix.push_back(in.Next() % n);
    const std::uint8_t limitByte = in.Next();
    const int k = 1 + in.Next() % 3;
    if (k > 1) {
        checkStarsPerUnit(Input{data, size}, k, limitByte);
        return 0;
    }

    // The search: in full up to N = 6, else the part of it under the input's first columns,
    // which costs at most what a board of side 6 does.
    std::vector<std::string> lines; // short strings: no allocation of their own
    const auto keep = [&lines](const engine::Solution& solution) {
        lines.push_back(engine::SolutionLine(solution));
        return true;
    };
    if (prefix.empty())
        engine::ForEachSolution(board, keep);
    else
        engine::ForEachSolutionStartingWith(board, prefix, keep);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!validLine(board, lines[i]))
            fail("the search gave a line that breaks a rule");
        if (i > 0 && !comesBefore(lines[i - 1], lines[i]))
            fail("the search's lines are out of order");
    }
    if (lines != reference::SolutionLines(board, prefix))
        fail("the search differs from the permutations tried");
    if (prefix.empty()) {
        const int total = static_cast<int>(lines.size());
        // A limit below, at or above the number of solutions, as the input chooses.
        const int limit = static_cast<int>(limitByte % (total + 3));
        if (engine::CountSolutions(board, limit) != std::min(limit, total))
            fail("the bounded count differs from the search");
        const engine::Uniqueness u = engine::SolutionUniqueness(board);
        if (u != (total == 0   ? engine::Uniqueness::None
                  : total == 1 ? engine::Uniqueness::One
                               : engine::Uniqueness::Several))
            fail("the uniqueness differs from the search");
        std::string joined;
        for (const std::string& line : lines)
            joined += line;
        if (engine::SolutionLines(board) != joined)
            fail("the lines at once differ from the lines one by one");
        // The k-star search on the same board finds the same solutions.
        std::vector<std::string> oneStar;
        for (const std::string& line : lines) {
            engine::Stars placed;
            for (int c = 0; c < n; ++c)
                placed.Set({c, rowAt(line, static_cast<size_t>(c)) - 1});
            oneStar.push_back(reference::StarsText(board, placed));
        }
        const auto keepText = [](void* out, const engine::Stars& placed) {
            auto& texts =
                *static_cast<std::pair<const engine::Board*, std::vector<std::string>>*>(out);
            texts.second.push_back(reference::StarsText(*texts.first, placed));
            return true;
        };
        std::pair<const engine::Board*, std::vector<std::string>> texts{&board, {}};
        engine::detail::SearchStars(board, keepText, &texts);
        std::sort(oneStar.begin(), oneStar.end());
        std::sort(texts.second.begin(), texts.second.end());
        if (texts.second != oneStar)
            fail("the k-star search differs from the one-star search");
    } else {
        // The bounded count stops where the visit asks: as many solutions under the first
        // columns as the limit allows.
        const int total = static_cast<int>(lines.size());
        const int limit = static_cast<int>(limitByte % (total + 3));
        int counted = 0;
        if (limit > 0)
            engine::ForEachSolutionStartingWith(
                board, prefix, [&](const engine::Solution&) { return ++counted < limit; });
        if (counted != std::min(limit, total))
            fail("the stopped search counted wrong");
    }

    // The hand check against the rules read star by star.
    compareHandCheck(board, stars);
    const engine::Verdict verdict = engine::CheckStars(board, stars);
    if (verdict.broken == engine::BrokenRule::None) {
        // No two stars in a row, a column or a section, and none touching on a diagonal.
        std::vector<engine::Cell> placed;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (stars.Has({c, r}))
                    placed.push_back({c, r});
        if (static_cast<int>(placed.size()) != verdict.stars)
            fail("the hand check miscounted the stars");
        for (size_t a = 0; a < placed.size(); ++a)
            for (size_t b = a + 1; b < placed.size(); ++b) {
                const engine::Cell p = placed[a];
                const engine::Cell q = placed[b];
                if (p.col == q.col || p.row == q.row || board.Section(p) == board.Section(q) ||
                    (std::abs(p.col - q.col) == 1 && std::abs(p.row - q.row) == 1))
                    fail("the hand check passed stars that break a rule");
            }
    }
    // Solved by hand means one of the search's solutions, whatever the number of letters;
    // for the part of the search looked at, stars whose first columns are its first columns.
    std::string line;
    bool onePerColumn = true;
    for (int c = 0; c < n && onePerColumn; ++c) {
        int row = -1;
        int count = 0;
        for (int r = 0; r < n; ++r)
            if (stars.Has({c, r})) {
                row = r;
                ++count;
            }
        onePerColumn = count == 1;
        line += static_cast<char>('0' + (row + 1) % 10);
    }
    bool underPrefix = onePerColumn;
    for (size_t c = 0; c < prefix.size() && underPrefix; ++c)
        underPrefix = rowAt(line, c) == prefix[c] + 1;
    if (underPrefix || !onePerColumn) {
        const bool solved = verdict.broken == engine::BrokenRule::None && verdict.stars == n;
        const bool listed =
            onePerColumn && std::find(lines.begin(), lines.end(), line) != lines.end();
        if (solved != listed)
            fail("the hand check's solution is not the search's");
    }
    return 0;
}
