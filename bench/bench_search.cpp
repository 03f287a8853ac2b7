// Measures "FIND ALL SOLUTIONS" on the 10 x 10 rows board (every full placement is a solution,
// 479,306 lines): the search alone, the search with the list shown, the list's memory, and the
// floor, a bare enumeration of the same placements into one text buffer.
#include "tests/support/casefolder.h"

#include "app/u_morvane.h"
#include "toolkit/application.h"
#include "toolkit/listbox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kN = 10;
constexpr int kPlacements = 479306;

QByteArray rowsCaseFile()
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Rows"),
                     QStringLiteral("Starcount=10"),
                     QStringLiteral("Cells=") + QStringLiteral("ABCDEFGHIJ").repeated(kN)});
}

// One window for every benchmark, loaded with the rows board at start-up.
struct Window
{
    CaseFolder folder{rowsCaseFile()};
    Tflist form;
};
std::unique_ptr<Window> window;

bool rightCount(benchmark::State& state, const toolkit::ListItems& items)
{
    if (items.Count() == kPlacements + 1)
        return true;
    state.SkipWithError("wrong number of lines");
    return false;
}

// (1) The search alone: the window is hidden, so nothing draws the list.
void BM_SearchHidden(benchmark::State& state)
{
    Tflist& form = window->form;
    form.hide();
    for (auto _ : state)
        form.WirthBtnClick(nullptr);
    const toolkit::ListItems& items = form.ListBox1->Items();
    if (!rightCount(state, items))
        return;
    // (3) What the list holds for its lines.
    state.counters["lines"] = items.Count();
    state.counters["list_bytes"] = static_cast<double>(items.MemoryBytes());
    state.counters["bytes_per_line"] = static_cast<double>(items.MemoryBytes()) / items.Count();
}

// Heap bytes in use, whoever holds them: the list's store and the view's own per-row layout.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// (2) The search as the user sees it: the window is shown, and the list box takes in and paints
// the new list before the next press. The counters split the time between the two.
void BM_SearchShown(benchmark::State& state)
{
    Tflist& form = window->form;
    form.show();
    form.ResetBtnClick(nullptr); // an empty list to start from
    QCoreApplication::processEvents();
    const double heapBefore = heapInUse();
    double heapShown = 0;
    double searchMs = 0;
    double viewMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        form.WirthBtnClick(nullptr);
        searchMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        QCoreApplication::processEvents();
        viewMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        heapShown = heapInUse();
    }
    if (!rightCount(state, form.ListBox1->Items()))
        return;
    const double n = static_cast<double>(state.iterations());
    state.counters["search_ms"] = searchMs / n;
    state.counters["view_ms"] = viewMs / n;
    // The scroll bar covers the whole list: the box did take in every line.
    state.counters["scroll_max"] = form.ListBox1->verticalScrollBar()->maximum();
    // (3) What the shown list costs in all, the view's layout of its rows included.
    state.counters["heap_bytes"] = heapShown - heapBefore;
    form.hide();
}

// (4) The floor: the permutations of rows 1..10 with no two neighbours differing by 1, found
// with a bitmask of the free rows and written as digit lines into one buffer, which starts
// empty each time as the list does.
struct Floor
{
    std::string text;
    char line[kN];

    // Rows are bits 1..10; only the free rows not next to the previous row are visited.
    void place(int k, unsigned freeRows, unsigned previousBit)
    {
        unsigned candidates = freeRows & ~((previousBit << 1) | (previousBit >> 1));
        while (candidates) {
            const unsigned bit = candidates & -candidates;
            candidates ^= bit;
            line[k] = static_cast<char>('0' + std::countr_zero(bit) % 10);
            if (k + 1 < kN)
                place(k + 1, freeRows ^ bit, bit);
            else
                text.append(line, kN);
        }
    }
};

void BM_Floor(benchmark::State& state)
{
    size_t size = 0;
    for (auto _ : state) {
        Floor floor;
        floor.place(0, 0x7FEu, 0);
        benchmark::DoNotOptimize(floor.text.data());
        size = floor.text.size();
    }
    if (size != static_cast<size_t>(kPlacements) * kN)
        state.SkipWithError("wrong number of placements");
}

// The same with the buffer's memory kept from the run before: no growing, no fresh pages. A
// lower bound still, for reference.
void BM_FloorWarmBuffer(benchmark::State& state)
{
    Floor floor;
    for (auto _ : state) {
        floor.text.clear();
        floor.place(0, 0x7FEu, 0);
        benchmark::DoNotOptimize(floor.text.data());
    }
    if (floor.text.size() != static_cast<size_t>(kPlacements) * kN)
        state.SkipWithError("wrong number of placements");
}

// The machine is shared, so the fastest repetition is the figure to compare.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_FloorWarmBuffer)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SearchHidden)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);
BENCHMARK(BM_SearchShown)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", fastest);

int main(int argc, char** argv)
{
    // Headless, and with the program's own density handling.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::PrepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    window = std::make_unique<Window>();
    benchmark::RunSpecifiedBenchmarks();
    window.reset(); // before the application goes
    benchmark::Shutdown();
    return 0;
}
