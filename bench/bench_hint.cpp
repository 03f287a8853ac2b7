// Measures a hint on 10 x 10 boards: a generated board with one solution, the rows board where
// every full placement is a solution, and the rows board with stars that break no rule yet fit
// no solution, where the hint must visit all 479,306 solutions before it names a star to go.
#include "engine/board.h"
#include "engine/generator.h"
#include "engine/hint.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

engine::Board rowsBoard()
{
    std::string cells;
    for (int c = 0; c < engine::kMaxSide; ++c)
        cells += "ABCDEFGHIJ";
    return engine::ParseBoard(engine::kMaxSide, cells).board;
}

engine::Stars starsAt(std::initializer_list<engine::Cell> cells)
{
    engine::Stars stars;
    for (const engine::Cell& at : cells)
        stars.Set(at);
    return stars;
}

// `expected`: the kind of hint the board gives, or none to accept any that names a cell.
void run(benchmark::State& state, const engine::Board& board, const engine::Stars& stars,
         std::optional<engine::HintKind> expected)
{
    for (auto _ : state) {
        const engine::Hint hint = engine::FindHint(board, stars);
        benchmark::DoNotOptimize(hint);
        if (expected ? hint.kind != *expected
                     : hint.kind == engine::HintKind::NoSolution ||
                           hint.kind == engine::HintKind::Solved) {
            state.SkipWithError("unexpected hint");
            return;
        }
    }
}

void BM_HintGenerated(benchmark::State& state)
{
    run(state, engine::GenerateBoard(engine::kMaxSide, 1).board, {}, std::nullopt);
}

void BM_HintRowsBoard(benchmark::State& state)
{
    run(state, rowsBoard(), {}, engine::HintKind::InSomeSolution);
}

// Column 1 has no row left: rows 0 to 5 touch the stars of columns 0 and 2, rows 6 to 9 hold
// stars.
void BM_HintRowsDeadEnd(benchmark::State& state)
{
    run(state, rowsBoard(), starsAt({{0, 1}, {2, 4}, {4, 6}, {6, 8}, {8, 7}, {9, 9}}),
        engine::HintKind::TakeAway);
}

double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_HintGenerated)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HintRowsBoard)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_HintRowsDeadEnd)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

BENCHMARK_MAIN();
