// The ladder of deductions on any board of side 1 to 10 with any sections, on boards of two stars
// a unit of sides 8 to 10 and on boards of three of sides 12 and 13, from any stars and crosses
// that some solution keeps: every star a step places lies in every solution that keeps
// the position, every cross it makes (and every cell its stars rule out) in none, so the
// solutions kept never change; where the ladder solves, the result is the one solution kept.
// From the empty board (sides up to 8, two stars a unit, and three on side 12, on one input in
// four), a board the ladder solves has exactly one solution, and a board of grade G is not
// solved by the levels below G.
//
// The solutions are those of the search whose first N - 7 columns hold the rows the input
// chooses, and those stars are part of the position, so that the solutions kept are exactly
// those the search lists from there: every input costs at most a board of side 7.
//
// Input: byte 0 gives N (from 240 up: a board of two or three stars a unit, see ManyStars); byte 1
// how the cells become sections (0: the byte itself, any of 256 sections; 11: the byte modulo N +
// 1; else the byte modulo that many sections); then the N x N cells, column after column; then the
// rows of the first N - 7 columns; then two bytes choose the solution the position keeps; then a
// byte for each column, a star of that solution where it is below 64; then a density and a bit for
// each cell, a cross where both say so and the solution has no star. Missing bytes read as 0.
#include "fuzz/require.h"

#include "engine/board.h"
#include "engine/generator.h"
#include "engine/logic.h"
#include "engine/rules.h"
#include "engine/search.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kFree = 7; // columns the search leaves open at any side

struct Input
{
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;
    std::uint8_t Next() { return at < size ? data[at++] : 0; }
};

bool Within(const engine::Stars& a, const engine::Stars& b, int n)
{
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (a.Has({c, r}) && !b.Has({c, r}))
                return false;
    return true;
}

bool Apart(const engine::Stars& a, const engine::Stars& b, int n)
{
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r)
            if (a.Has({c, r}) && b.Has({c, r}))
                return false;
    return true;
}

// The crosses the input puts on cells without a star of the kept solution: a density, then a
// bit for each cell.
engine::Stars Crosses(Input& in, int n, const engine::Stars& kept)
{
    engine::Stars crosses;
    const int density = in.Next() % 5;
    std::uint8_t bits = 0;
    for (int i = 0; i < n * n; ++i) {
        if (i % 8 == 0)
            bits = in.Next();
        const engine::Cell at{i / n, i % n};
        if (((bits >> (i % 8)) & 1) && i % 4 < density && !kept.Has(at))
            crosses.Set(at);
    }
    return crosses;
}

// From the empty board: a board the ladder solves has one solution, the one it found, and its
// grade's levels are all it needs.
void CheckGrade(const engine::Board& board)
{
    const int n = board.Side();
    const engine::Explanation e = engine::Explain(board);
    const engine::Uniqueness u = engine::SolutionUniqueness(board);
    if (e.solved) {
        const engine::Verdict v = engine::CheckStars(board, e.end.stars);
        require(v.broken == engine::BrokenRule::None && v.stars == n * board.StarsPerUnit());
        require(u == engine::Uniqueness::One);
    }
    const engine::Grade grade = engine::GradeBoard(board, e);
    require((grade == engine::Grade::NoSingleSolution) == (u != engine::Uniqueness::One));
    if (grade > engine::Grade::Expert)
        return;
    const int top = engine::TopLevelOf(grade);
    require(engine::Explain(board, top).solved);
    if (grade != engine::LadderGrades().front().grade)
        require(!engine::Explain(board, top - 1).solved);
}

// The ladder's steps from the position checked against the solutions that keep it: each star a
// step places lies in every one of them, each cross in none.
void CheckSteps(engine::Position p, const std::vector<engine::Stars>& solutions, bool sampled)
{
    const int n = p.board.Side();
    // The cells that every solution keeping the position has, and those that some has.
    engine::Stars inAll, inAny;
    bool any = false;
    for (const engine::Stars& stars : solutions) {
        if (!Within(p.stars, stars, n) || !Apart(p.crosses, stars, n))
            continue;
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                inAll.Set({c, r}, stars.Has({c, r}) && (!any || inAll.Has({c, r})));
        for (int c = 0; c < n; ++c)
            for (int r = 0; r < n; ++r)
                if (stars.Has({c, r}))
                    inAny.Set({c, r});
        any = true;
    }
    require(any); // the one picked keeps it

    // The ladder's steps from the position, each checked as it is applied; they end where no
    // step follows.
    const engine::Explanation e = engine::Explain(p);
    require(e.steps.size() <= static_cast<size_t>(n * n)); // every step makes progress
    for (const engine::Step& step : e.steps) {
        for (const engine::Cell& at : step.stars)
            require(inAll.Has(at));
        for (const engine::Cell& at : step.crosses)
            require(!inAny.Has(at) && !p.stars.Has(at));
        require(!step.stars.empty() || !step.crosses.empty());
        require(!engine::DescribeStep(p.board, step).empty());
        p = engine::Apply(p, step);
        require(Within(p.stars, inAll, n) && Apart(p.crosses, inAny, n));
    }
    require(p.stars == e.end.stars && engine::OpenCells(p) == engine::OpenCells(e.end));
    if (sampled)
        require(!engine::NextStep(p));
    if (p.stars.Count() == n * p.board.StarsPerUnit())
        require(p.stars == inAll && inAll == inAny);
}

// k stars a unit: two on sides 8 to 10, three on sides 12 and 13, the smallest that hold them
// (larger ones cost the search and the ladder too much for a fuzzer): a generated board whose
// sections the input then changes a cell at a time (a cell joins a neighbour's section), so
// that most inputs keep a solution or several. Boards of 64 solutions or more are left out,
// since every solution is needed. Input after the first byte: the side, two bytes of the seed,
// the number of changes and two bytes for each (the cell and the neighbour), then as for one
// star: two bytes choose the kept solution, a byte for each of its stars, a density and bits
// for the crosses.
int ManyStars(Input& in, int k, bool sampled)
{
    const int n = k == 2 ? 8 + in.Next() % 3 : 12 + in.Next() % 2;
    const std::uint64_t seed = in.Next() | (std::uint64_t(in.Next()) << 8);
    engine::Board board = engine::GenerateBoard(n, seed, k).board;
    for (int changes = in.Next() % 8; changes > 0; --changes) {
        const int i = in.Next() % (n * n);
        const int way = in.Next() % 4;
        const engine::Cell at{i / n, i % n};
        const engine::Cell from{at.col + (way == 0) - (way == 1), at.row + (way == 2) - (way == 3)};
        if (from.col >= 0 && from.col < n && from.row >= 0 && from.row < n)
            board.SetSection(at, board.Section(from));
    }
    std::vector<engine::Stars> solutions;
    engine::ForEachSolutionStars(board, [&](const engine::Stars& s) {
        solutions.push_back(s);
        return solutions.size() < 64;
    });
    if (solutions.empty() || solutions.size() >= 64)
        return 0;
    // A 13 x 13 board of three stars that the ladder cannot finish can take it seconds of
    // contradictions from the empty board, longer than a fuzzer's input may: side 12 only.
    if (sampled && (k == 2 || n == 12))
        CheckGrade(board);
    const int pick = (in.Next() << 8) | in.Next();
    const engine::Stars& kept = solutions[static_cast<size_t>(pick) % solutions.size()];
    engine::Position p{board, {}, {}};
    for (int i = 0; i < n * n; ++i)
        if (kept.Has({i / n, i % n}) && in.Next() < 64)
            p.stars.Set({i / n, i % n});
    p.crosses = Crosses(in, n, kept);
    CheckSteps(p, solutions, sampled);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    // The checks from the empty board, and the last look for a step, run on one input in four,
    // chosen by a hash of all its bytes, so on every side and kind of board alike: explaining
    // a board from empty costs more than all the rest.
    std::uint32_t hash = 2166136261u;
    for (size_t k = 0; k < size; ++k)
        hash = (hash ^ data[k]) * 16777619u;
    const bool sampled = (hash >> 16) % 4 == 0;
    Input in{data, size};
    const std::uint8_t lead = in.Next();
    if (lead >= 240)
        return ManyStars(in, lead < 248 ? 2 : 3, sampled);
    const int n = 1 + lead % engine::kMaxSide;
    const int mode = in.Next() % 12;
    engine::Board board(n);
    for (int c = 0; c < n; ++c)
        for (int r = 0; r < n; ++r) {
            const std::uint8_t b = in.Next();
            const int section = mode == 0 ? b : mode == 11 ? b % (n + 1) : b % mode;
            board.SetSection({c, r}, static_cast<std::uint8_t>(section));
        }
    // Above side 8 a board without its one solution can take the ladder many contradictions,
    // each of which tries every open cell: tens of milliseconds under the sanitizers.
    if (n <= 8 && sampled)
        CheckGrade(board);

    std::vector<int> first;
    for (int c = 0; c + kFree < n; ++c)
        first.push_back(in.Next() % n);
    std::vector<engine::Solution> solutions;
    engine::ForEachSolutionStartingWith(board, first, [&](const engine::Solution& s) {
        solutions.push_back(s);
        return true;
    });
    if (solutions.empty())
        return 0;
    const int pick = (in.Next() << 8) | in.Next();
    const engine::Solution& kept = solutions[static_cast<size_t>(pick) % solutions.size()];
    const engine::Stars keptStars = engine::StarsOf(kept);

    engine::Position p{board, {}, {}};
    for (int c = 0; c < n; ++c) {
        const bool star = in.Next() < 64;
        if (c < static_cast<int>(first.size()) || star)
            p.stars.Set({c, kept.row[static_cast<size_t>(c)]});
    }
    p.crosses = Crosses(in, n, keptStars);

    std::vector<engine::Stars> all;
    for (const engine::Solution& s : solutions)
        all.push_back(engine::StarsOf(s));
    CheckSteps(p, all, sampled);
    return 0;
}
