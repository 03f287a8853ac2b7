// Measures the search on the 10 x 10 rows board (every full placement is a solution, 479,306
// lines) against the floor, a bare enumeration of the same placements into one text buffer:
// the engine's search, "FIND ALL SOLUTIONS" in the window hidden and shown (also as a screen
// reader meets it, and with two stars per unit), the list view alone at two lengths, the board's
// paint plain and under a hint's marks, morvane-cases solve as a whole process, the uniqueness
// check of every shipped case, the generator, and the ladder of deductions (an explanation, the
// slowest boards to explain, a hint, a board of a chosen grade), and boards of k stars per unit
// (uniqueness of boards up to 25 x 25, every solution of a two-star board, the generator, the
// window's Ctrl+N of a grade).
// Every benchmark reports `floor_ratio`: its fastest run over the floor's fastest run in the
// same process.
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "casestore/storedcase.h"
#include "inifile/inifile.h"
#include "toolkit/accessible.h"
#include "toolkit/application.h"
#include "toolkit/listbox.h"
#include "toolkit/random.h"
#include "toolkit/stringgrid.h"

#include "engine/generator.h"
#include "engine/hint.h"
#include "engine/logic.h"
#include "engine/search.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

using casestore::ReadStoredCase;
using casestore::StoredCase;

extern char** environ;

namespace {

constexpr int kN = 10;
constexpr int kPlacements = 479306;
constexpr int kTwoStarPlacements = 146510; // the same board with two stars per unit

const QString kRowsCells = QStringLiteral("ABCDEFGHIJ").repeated(kN);

QByteArray rowsCaseFile()
{
    return IniLines({QStringLiteral("[Default]"), QStringLiteral("Title=Rows"),
                     QStringLiteral("Starcount=10"), QStringLiteral("Cells=") + kRowsCells});
}

// One window for every benchmark, loaded with the rows board at start-up.
struct Window
{
    CaseFolder folder{rowsCaseFile()};
    Tflist form;
};
std::unique_ptr<Window> window;

using Clock = std::chrono::steady_clock;

// The fastest run of a benchmark, in milliseconds; the machine is shared, so the fastest is
// the figure to compare.
class Fastest
{
  public:
    void Start() { m_start = Clock::now(); }
    void Stop()
    {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - m_start).count();
        m_ms = std::min(m_ms, ms);
    }
    double Ms() const { return m_ms; }

  private:
    Clock::time_point m_start;
    double m_ms = std::numeric_limits<double>::infinity();
};

double floorMs = 0; // BM_Floor's fastest run; it runs first

void reportAgainstFloor(benchmark::State& state, const Fastest& fastest)
{
    state.counters["fastest_ms"] = fastest.Ms();
    if (floorMs > 0)
        state.counters["floor_ratio"] = fastest.Ms() / floorMs;
}

bool rightCount(benchmark::State& state, const toolkit::ListItems& items)
{
    if (items.Count() == kPlacements + 1)
        return true;
    state.SkipWithError("wrong number of lines");
    return false;
}

// The floor: the permutations of rows 1..10 with no two neighbours differing by 1, found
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
    Fastest fastest;
    size_t size = 0;
    for (auto _ : state) {
        fastest.Start();
        Floor floor;
        floor.place(0, 0x7FEu, 0);
        benchmark::DoNotOptimize(floor.text.data());
        size = floor.text.size();
        fastest.Stop();
    }
    if (size != static_cast<size_t>(kPlacements) * kN)
        state.SkipWithError("wrong number of placements");
    floorMs = floorMs > 0 ? std::min(floorMs, fastest.Ms()) : fastest.Ms();
    reportAgainstFloor(state, fastest);
}

// The same with the buffer's memory kept from the run before: no growing, no fresh pages. A
// lower bound still, for reference.
void BM_FloorWarmBuffer(benchmark::State& state)
{
    Fastest fastest;
    Floor floor;
    for (auto _ : state) {
        fastest.Start();
        floor.text.clear();
        floor.place(0, 0x7FEu, 0);
        benchmark::DoNotOptimize(floor.text.data());
        fastest.Stop();
    }
    if (floor.text.size() != static_cast<size_t>(kPlacements) * kN)
        state.SkipWithError("wrong number of placements");
    reportAgainstFloor(state, fastest);
}

// The engine's exhaustive search, every line into a fresh text, as the window takes them.
void BM_EngineSearch(benchmark::State& state)
{
    const engine::Board board = engine::ParseBoard(kN, kRowsCells.toStdString()).board;
    Fastest fastest;
    size_t size = 0;
    for (auto _ : state) {
        fastest.Start();
        const std::string lines = engine::SolutionLines(board);
        benchmark::DoNotOptimize(lines.data());
        size = lines.size();
        fastest.Stop();
    }
    if (size != static_cast<size_t>(kPlacements) * kN)
        state.SkipWithError("wrong number of lines");
    reportAgainstFloor(state, fastest);
}

// "FIND ALL SOLUTIONS" with the window hidden, so nothing draws the list.
void BM_SearchHidden(benchmark::State& state)
{
    Tflist& form = window->form;
    form.hide();
    Fastest fastest;
    for (auto _ : state) {
        fastest.Start();
        form.WirthBtnClick(nullptr);
        fastest.Stop();
    }
    const toolkit::ListItems& items = form.ListBox1->Items();
    if (!rightCount(state, items))
        return;
    state.counters["lines"] = items.Count();
    state.counters["list_bytes"] = static_cast<double>(items.MemoryBytes());
    reportAgainstFloor(state, fastest);
}

// Heap bytes in use, whoever holds them: the list's store and anything the view keeps per row.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

// "FIND ALL SOLUTIONS" as the user sees it: from the click until the window has taken in and
// painted the new list. The counters split the time between the search and the view.
// With the argument 1, as a screen reader meets the list: its accessible interface is asked for
// before the search, every event the list raises goes to a listener, and after each search the
// reader asks for the number of lines and the last one, which makes that line's object alone.
void BM_SearchShown(benchmark::State& state)
{
    const bool reader = state.range(0) != 0;
    Tflist& form = window->form;
    form.show();
    form.ResetBtnClick(nullptr); // an empty list to start from
    QCoreApplication::processEvents();
    QAccessibleInterface* list = nullptr;
    if (reader) {
        toolkit::WatchAccessibleEvents([](QAccessibleEvent&) {});
        list = QAccessible::queryAccessibleInterface(form.ListBox1);
    }
    const double heapBefore = heapInUse();
    double heapShown = 0;
    double searchMs = 0;
    double viewMs = 0;
    QString lastLine;
    Fastest fastest;
    for (auto _ : state) {
        fastest.Start();
        const Clock::time_point start = Clock::now();
        form.WirthBtnClick(nullptr);
        const Clock::time_point searched = Clock::now();
        form.ListBox1->viewport()->repaint();
        QCoreApplication::processEvents();
        if (list)
            lastLine = list->child(list->childCount() - 1)->text(QAccessible::Name);
        const Clock::time_point shown = Clock::now();
        fastest.Stop();
        searchMs += std::chrono::duration<double, std::milli>(searched - start).count();
        viewMs += std::chrono::duration<double, std::milli>(shown - searched).count();
        heapShown = heapInUse();
    }
    toolkit::WatchAccessibleEvents({});
    if (!rightCount(state, form.ListBox1->Items()))
        return;
    if (list && lastLine != QStringLiteral(" %1 solutions found").arg(kPlacements)) {
        state.SkipWithError("the reader read the wrong last line");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["search_ms"] = searchMs / n;
    state.counters["view_ms"] = viewMs / n;
    // The scroll bar covers the whole list: the box did take in every line.
    state.counters["scroll_max"] = form.ListBox1->verticalScrollBar()->maximum();
    state.counters["heap_bytes"] = heapShown - heapBefore;
    reportAgainstFloor(state, fastest);
    form.hide();
}

// "FIND ALL SOLUTIONS" as the user sees it on the rows board with two stars per unit: every
// placement of two stars a row and a column, none touching, is a solution, 146,510 of them,
// the most a 10 x 10 board of two stars has. The figures are the time until the window has
// painted the list, the heap it holds then, and the process's peak resident size.
void BM_SearchShownK(benchmark::State& state)
{
    Tflist& form = window->form;
    TflistProbe probe(form);
    form.show();
    form.ResetBtnClick(nullptr); // an empty list to start from
    probe.StarsPerUnit() = 2;
    QCoreApplication::processEvents();
    const double heapBefore = heapInUse();
    double heapShown = 0;
    Fastest fastest;
    for (auto _ : state) {
        fastest.Start();
        form.WirthBtnClick(nullptr);
        form.ListBox1->viewport()->repaint();
        QCoreApplication::processEvents();
        fastest.Stop();
        heapShown = heapInUse();
    }
    const toolkit::ListItems& items = form.ListBox1->Items();
    state.counters["lines"] = items.Count();
    state.counters["list_bytes"] = static_cast<double>(items.MemoryBytes());
    state.counters["heap_mb"] = (heapShown - heapBefore) / (1024.0 * 1024.0);
    struct rusage usage
    {
    };
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    const bool listed = items.Count() == kTwoStarPlacements + 1 &&
                        items.Strings(kTwoStarPlacements) ==
                            QStringLiteral(" %1 solutions found").arg(kTwoStarPlacements);
    probe.StarsPerUnit() = 1;
    form.ResetBtnClick(nullptr);
    form.hide();
    if (!listed) {
        state.SkipWithError("wrong lines");
        return;
    }
    reportAgainstFloor(state, fastest);
}

// The list box alone taking in a new list of so many lines and painting it: the same for ten
// lines as for the rows board's 479,307.
void BM_ListShown(benchmark::State& state)
{
    toolkit::ListBox box;
    box.setGeometry(0, 0, 299, 207);
    box.show();
    const int lines = static_cast<int>(state.range(0));
    Fastest fastest;
    for (auto _ : state) {
        std::string text(static_cast<size_t>(lines) * kN, '7');
        fastest.Start();
        {
            const toolkit::ListUpdate update(box.Items());
            box.Items().Clear();
            box.Items().AddLines(std::move(text), kN);
        }
        box.viewport()->repaint();
        QCoreApplication::processEvents();
        fastest.Stop();
    }
    if (box.Items().Count() != lines)
        state.SkipWithError("wrong number of lines");
    reportAgainstFloor(state, fastest);
}

// The board's paint, the rows board shown: 0, plain; 1, a hint's marks on every other cell, a
// checkerboard, so that each marked cell is outlined on its own, round all four corners, and
// holds a star to come; 2, every cell read (one outline round the board), with a star and a
// cross to come in each. The hint's outline is worked out pixel by pixel.
void BM_BoardPaint(benchmark::State& state)
{
    Tflist& form = window->form;
    TflistProbe p(form);
    form.show();
    QStringList read;
    QStringList crosses;
    for (int c = 0; c < kN; ++c)
        for (int r = 0; r < kN; ++r) {
            const QString cell = QStringLiteral("%1,%2").arg(c).arg(r);
            if (state.range(0) == 2 || (state.range(0) == 1 && (c + r) % 2 == 0))
                read << cell;
            if (state.range(0) == 2)
                crosses << cell;
        }
    if (state.range(0) > 0)
        p.ShowHintMarks(read, read, crosses);
    Fastest fastest;
    for (auto _ : state) {
        fastest.Start();
        benchmark::DoNotOptimize(form.StringGrid2->grab());
        fastest.Stop();
    }
    p.ForgetHint();
    reportAgainstFloor(state, fastest);
}

// morvane-cases solve on the rows board as a whole process, start-up included, its lines
// written to a new file. The run before's file goes first, untimed: truncating its 5 MB is the
// file system's work, not the tool's, and costs about a third of the tool's own run on ext4.
void BM_CasesSolve(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString cases = dir.filePath(QStringLiteral("rows.ini"));
    const QString out = dir.filePath(QStringLiteral("lines.txt"));
    QFile file(cases);
    if (!file.open(QIODevice::WriteOnly) || file.write(rowsCaseFile()) < 0) {
        state.SkipWithError("cannot write the case file");
        return;
    }
    file.close();
    const QByteArray casesPath = QFile::encodeName(cases);
    const QByteArray outPath = QFile::encodeName(out);
    char tool[] = MORVANE_CASES_PATH;
    char solve[] = "solve";
    char name[] = "Default";
    char* argv[] = {tool, solve, const_cast<char*>(casesPath.constData()), name, nullptr};
    Fastest fastest;
    for (auto _ : state) {
        QFile::remove(out);
        fastest.Start();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawn(&pid, tool, &actions, nullptr, argv, environ) == 0)
            waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
        fastest.Stop();
        if (status != 0) {
            state.SkipWithError("morvane-cases failed");
            return;
        }
    }
    if (QFileInfo(out).size() != static_cast<qint64>(kPlacements) * (kN + 1) + 24) {
        state.SkipWithError("wrong output size");
        return;
    }
    reportAgainstFloor(state, fastest);
}

// Each board's fastest proof of uniqueness over the benchmark's runs; a board without exactly
// one solution ends the benchmark with `notUnique`.
std::vector<Fastest> uniquenessTimes(benchmark::State& state,
                                     const std::vector<engine::Board>& boards,
                                     const char* notUnique)
{
    std::vector<Fastest> each(boards.size());
    for (auto _ : state)
        for (size_t i = 0; i < boards.size(); ++i) {
            each[i].Start();
            const engine::Uniqueness u = engine::SolutionUniqueness(boards[i]);
            benchmark::DoNotOptimize(u);
            each[i].Stop();
            if (u != engine::Uniqueness::One)
                state.SkipWithError(notUnique);
        }
    return each;
}

// Whether each shipped case has exactly one solution; the slowest case is the figure.
void BM_Unique(benchmark::State& state)
{
    inifile::IniFile ini(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    QStringList names;
    ini.ReadSections(names);
    std::vector<engine::Board> boards;
    for (const QString& name : names) {
        const StoredCase stored = ReadStoredCase(ini, name);
        if (stored.StarsPerUnit > 1)
            continue; // the two-star cases are BM_UniqueK's kind
        boards.push_back(
            engine::ParseBoard(stored.StarCount, stored.Cells.join(QString()).toStdU32String())
                .board);
    }
    const std::vector<Fastest> each =
        uniquenessTimes(state, boards, "a shipped case has not exactly one solution");
    double worst = 0;
    for (const Fastest& f : each)
        worst = std::max(worst, f.Ms());
    state.counters["cases"] = static_cast<double>(boards.size());
    state.counters["slowest_case_ms"] = worst;
    if (floorMs > 0)
        state.counters["floor_ratio"] = worst / floorMs;
}

// The generator over seeds 1 to 20 for one N; the median is the figure.
void BM_Generate(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const Clock::time_point start = Clock::now();
            const engine::Generated g = engine::GenerateBoard(n, seed);
            benchmark::DoNotOptimize(g);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (g.error != engine::GenerateError::None)
                state.SkipWithError("no board generated");
        }
    }
    std::sort(ms.begin(), ms.end());
    const double median = (ms[9] + ms[10]) / 2;
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = ms.back();
    if (floorMs > 0)
        state.counters["floor_ratio"] = median / floorMs;
}

double medianOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t k = ms.size() / 2;
    return ms.size() % 2 ? ms[k] : (ms[k - 1] + ms[k]) / 2;
}

// Each board's fastest run.
std::vector<double> timesOf(const std::vector<Fastest>& each)
{
    std::vector<double> ms;
    for (const Fastest& f : each)
        ms.push_back(f.Ms());
    return ms;
}

// Which of the figures floor_ratio compares with the floor.
enum class Against
{
    Median,
    Slowest
};

// The counters of a benchmark that times many boards, `ms` a time each: median_ms, slowest_ms,
// and floor_ratio of the one named.
void reportTimes(benchmark::State& state, const std::vector<double>& ms, Against against)
{
    const double median = medianOf(ms);
    const double slowest = *std::max_element(ms.begin(), ms.end());
    state.counters["median_ms"] = median;
    state.counters["slowest_ms"] = slowest;
    if (floorMs > 0)
        state.counters["floor_ratio"] = (against == Against::Median ? median : slowest) / floorMs;
}

constexpr int kExplainedBoards = 200;

// The whole explanation, from the empty board, of each of 200 generated 10 x 10 boards; the
// median and the slowest board are the figures, each board's time its fastest run.
void BM_Explain(benchmark::State& state)
{
    std::vector<engine::Board> boards;
    for (std::uint64_t seed = 1; seed <= kExplainedBoards; ++seed)
        boards.push_back(engine::GenerateBoard(kN, seed).board);
    std::vector<Fastest> each(boards.size());
    for (auto _ : state)
        for (size_t i = 0; i < boards.size(); ++i) {
            each[i].Start();
            const engine::Explanation e = engine::Explain(boards[i]);
            benchmark::DoNotOptimize(e);
            each[i].Stop();
            if (!e.solved)
                state.SkipWithError("a generated board was not solved");
        }
    const std::vector<double> ms = timesOf(each);
    reportTimes(state, ms, Against::Median);
}

// The slowest boards for the ladder found so far (side 10, sections as letters, column-major
// as the case file stores them): the two a user found slow, several solutions and one, and the
// slowest that BM_ExplainWorst's climb reached from them. A slower board the climb prints
// joins the list.
const char* const kSlowestBoards[] = {
    "CCAGCGGGCGCAGGGGCGGCHHBHFJAGIGFIFIGBIEECIGJEDCJGIGEAGEGFIDCGJJEDHFEEHEEGJCEADHFJDCCCCACHEG"
    "BEDHAGEAIJ",
    "AFBFBCGAFAFCFCGGJCEAICGAFFBAABBEABBDFCGJBGBCCFEIBHDBIFFHBJCDJFFCFGAFCBFDCGEBBFAFEEFFJCHICJ"
    "CAFAFIBBAC",
    "CCAGCGGGCGCAGGGGCGGCHJBHFJAGIGFIFIGBIIECIGJEDCJGIGEAGIGFIDCGJJEDHAECAEEGJCEACHFJDCCCCACHEI"
    "BEJHAGEAIJ",
    "AFBFBCGAFAFCFCGGJCEAICGAFFFAABBEABBDFCGJBGBCCFEIBHDBIFFHBJCDJFFCFGAFCBFDCGEABFAFEEFFJCHICJ"
    "CAFAFIBBAC",
    "CCAGCGGGCGCAGGGGCGGCFJBHFJAGHGFIFIGBJEECIGJEDJFAIGEAAEGFIDCAHJEDHCAEHEEEJCEADHJJDCCCCACHEG"
    "BEAGAGDGIJ",
};

// The longer of grading and explaining the board, its fastest of three runs.
double gradingMs(const engine::Board& board)
{
    Fastest grade;
    Fastest explain;
    for (int run = 0; run < 3; ++run) {
        grade.Start();
        benchmark::DoNotOptimize(engine::GradeBoard(board));
        grade.Stop();
        explain.Start();
        benchmark::DoNotOptimize(engine::Explain(board));
        explain.Stop();
    }
    return std::max(grade.Ms(), explain.Ms());
}

// Grading and explaining each of the slowest boards: the slowest is the figure, to stay under
// 20 ms. With an argument, a hill-climb of that many changes from each board (one to three
// cells given a random section "A" to "J", kept when the board grows no faster), which prints
// any board slower than the list's slowest.
void BM_ExplainWorst(benchmark::State& state)
{
    const int changes = static_cast<int>(state.range(0));
    std::vector<std::string> boards(std::begin(kSlowestBoards), std::end(kSlowestBoards));
    double kept = 0;
    double climbed = 0;
    for (auto _ : state) {
        std::vector<double> ms;
        for (const std::string& cells : boards)
            ms.push_back(gradingMs(engine::ParseBoard(kN, cells).board));
        kept = *std::max_element(ms.begin(), ms.end());
        state.counters["median_ms"] = medianOf(ms);
        std::mt19937_64 random(1);
        climbed = kept;
        for (size_t b = 0; b < boards.size() && changes > 0; ++b) {
            std::string cells = boards[b];
            double now = ms[b];
            for (int change = 0; change < changes; ++change) {
                std::string next = cells;
                for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k)
                    next[random() % next.size()] = static_cast<char>('A' + random() % 10);
                const double t = gradingMs(engine::ParseBoard(kN, next).board);
                if (t >= now) {
                    now = t;
                    cells = next;
                }
            }
            if (now > kept)
                std::fprintf(stderr, "BM_ExplainWorst: %.2f ms for %s\n", now, cells.c_str());
            climbed = std::max(climbed, now);
        }
    }
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["slowest_ms"] = kept;
    if (changes > 0)
        state.counters["climbed_slowest_ms"] = climbed;
    if (floorMs > 0)
        state.counters["floor_ratio"] = kept / floorMs;
}

// A board of one grade at N = 10 for seeds 1 to 20: the median time a board, and how many
// boards were graded for each one kept.
void BM_GenerateGrade(benchmark::State& state)
{
    const engine::Grade grade = static_cast<engine::Grade>(state.range(0));
    std::vector<double> ms;
    double graded = 0;
    for (auto _ : state) {
        ms.clear();
        graded = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const Clock::time_point start = Clock::now();
            const engine::Generated g = engine::GenerateBoard(kN, seed, grade);
            benchmark::DoNotOptimize(g);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            graded += g.graded;
            if (g.error != engine::GenerateError::None)
                state.SkipWithError("no board of that grade");
        }
    }
    state.SetLabel(std::string(engine::GradeName(grade)));
    state.counters["graded_per_board"] = graded / static_cast<double>(ms.size());
    reportTimes(state, ms, Against::Median);
}

// The window's hint, as Ctrl+H gives it at every point of a player's way: the engine's check of
// the stars against the solutions, then the ladder's next step, on every position that the
// explanation of each shipped case and of 200 generated 10 x 10 boards passes through. The
// slowest hint is the figure.
void BM_LadderHint(benchmark::State& state)
{
    inifile::IniFile ini(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    QStringList names;
    ini.ReadSections(names);
    std::vector<engine::Position> positions;
    const auto addWay = [&](const engine::Board& board) {
        engine::Position p{board, {}, {}};
        for (const engine::Step& step : engine::Explain(board).steps) {
            positions.push_back(p);
            p = engine::Apply(p, step);
        }
    };
    for (const QString& name : names) {
        const StoredCase stored = ReadStoredCase(ini, name);
        if (stored.StarsPerUnit > 1)
            continue; // the two-star cases are BM_LadderHintK's kind
        addWay(engine::ParseBoard(stored.StarCount, stored.Cells.join(QString()).toStdU32String())
                   .board);
    }
    for (std::uint64_t seed = 1; seed <= kExplainedBoards; ++seed)
        addWay(engine::GenerateBoard(kN, seed).board);
    std::vector<Fastest> each(positions.size());
    for (auto _ : state)
        for (size_t i = 0; i < positions.size(); ++i) {
            each[i].Start();
            const engine::Hint hint = engine::FindHint(positions[i].board, positions[i].stars);
            const std::optional<engine::Step> step = engine::NextStep(positions[i]);
            benchmark::DoNotOptimize(hint);
            benchmark::DoNotOptimize(step);
            each[i].Stop();
            if (!step)
                state.SkipWithError("no step on the way to a solution");
        }
    const std::vector<double> ms = timesOf(each);
    state.counters["positions"] = static_cast<double>(positions.size());
    reportTimes(state, ms, Against::Slowest);
}

// Boards of k stars per unit, as bench/kboards.txt pins them: one line "N k cells" each, the
// cells column-major, "A" upward.
std::vector<engine::Board> pinnedBoards(int n, int k)
{
    std::vector<engine::Board> boards;
    QFile file(QStringLiteral(MORVANE_SOURCE_DIR "/bench/kboards.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return boards;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('#'))
            continue;
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0].toInt() == n && parts[1].toInt() == k)
            boards.push_back(engine::ParseAnyBoard(n, parts[2].toStdString(), k).board);
    }
    return boards;
}

// Proving each pinned board of one size unique; the slowest board is the figure, each board's
// time its fastest run.
void BM_UniqueK(benchmark::State& state, int n, int k)
{
    const std::vector<engine::Board> boards = pinnedBoards(n, k);
    if (boards.empty()) {
        state.SkipWithError("no pinned boards of this size");
        return;
    }
    const std::vector<Fastest> each =
        uniquenessTimes(state, boards, "a pinned board has not exactly one solution");
    const std::vector<double> ms = timesOf(each);
    state.counters["boards"] = static_cast<double>(boards.size());
    reportTimes(state, ms, Against::Slowest);
}

// Every solution of the 10 x 10 two-star board whose sections are its rows (146,510 of them),
// up to the case tool's bound of 1,000,000, as solutions per second.
void BM_SolveK(benchmark::State& state)
{
    const engine::Board board =
        engine::ParseAnyBoard(kN, QStringLiteral("ABCDEFGHIJ").repeated(kN).toStdString(), 2).board;
    constexpr int kBound = 1000000;
    Fastest fastest;
    int count = 0;
    for (auto _ : state) {
        fastest.Start();
        count = 0;
        engine::ForEachSolutionStars(board, [&count](const engine::Stars& stars) {
            benchmark::DoNotOptimize(stars);
            return ++count < kBound;
        });
        fastest.Stop();
    }
    if (count != kTwoStarPlacements)
        state.SkipWithError("wrong number of solutions");
    state.counters["solutions"] = count;
    state.counters["solutions_per_s"] = count / (fastest.Ms() / 1000);
    reportAgainstFloor(state, fastest);
}

// The generator's 10 x 10 two-star boards for seeds 1 to 20: the median time a board, and
// how many boards were grown for each one kept.
void BM_GenerateK(benchmark::State& state)
{
    std::vector<double> ms;
    double grown = 0;
    for (auto _ : state) {
        ms.clear();
        grown = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const Clock::time_point start = Clock::now();
            const engine::Generated g = engine::GenerateBoard(kN, seed, 2);
            benchmark::DoNotOptimize(g);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            grown += g.grown;
            if (g.error != engine::GenerateError::None)
                state.SkipWithError("no board generated");
        }
    }
    state.counters["grown_per_board"] = grown / static_cast<double>(ms.size());
    reportTimes(state, ms, Against::Median);
}

constexpr int kExplainedKBoards = 100;

// The generator's 10 x 10 two-star boards, seeds 1 to 100.
std::vector<engine::Board> twoStarBoards()
{
    std::vector<engine::Board> boards;
    for (std::uint64_t seed = 1; seed <= kExplainedKBoards; ++seed)
        boards.push_back(engine::GenerateBoard(kN, seed, 2).board);
    return boards;
}

// Each board's fastest whole explanation from the empty board, in milliseconds, and how many of
// the boards the explanation solves.
std::vector<double> explainTimes(benchmark::State& state, const std::vector<engine::Board>& boards,
                                 int& solved)
{
    std::vector<Fastest> each(boards.size());
    for (auto _ : state) {
        solved = 0;
        for (size_t i = 0; i < boards.size(); ++i) {
            each[i].Start();
            const engine::Explanation e = engine::Explain(boards[i]);
            benchmark::DoNotOptimize(e);
            each[i].Stop();
            solved += e.solved;
        }
    }
    return timesOf(each);
}

// The ladder's whole explanation from the empty board of each of the 100 two-star boards; the
// median and the slowest board are the figures, each board's time its fastest run.
void BM_ExplainK(benchmark::State& state)
{
    const std::vector<engine::Board> boards = twoStarBoards();
    int solved = 0;
    const std::vector<double> ms = explainTimes(state, boards, solved);
    state.counters["solved"] = solved;
    reportTimes(state, ms, Against::Median);
}

// The ladder's whole explanation from the empty board of each pinned board of one size (the
// 14 x 14 and 15 x 15 three-star boards); the slowest board is the figure, each board's time its
// fastest run.
void BM_ExplainPinned(benchmark::State& state, int n, int k)
{
    const std::vector<engine::Board> boards = pinnedBoards(n, k);
    if (boards.empty()) {
        state.SkipWithError("no pinned boards of this size");
        return;
    }
    int solved = 0;
    const std::vector<double> ms = explainTimes(state, boards, solved);
    state.counters["boards"] = static_cast<double>(boards.size());
    state.counters["solved"] = solved;
    reportTimes(state, ms, Against::Slowest);
}

// A 10 x 10 two-star board of one grade for seeds 1 to 20: the median time a board, and how
// many boards were graded and grown for each one kept.
void BM_GenerateGradeK(benchmark::State& state)
{
    const engine::Grade grade = static_cast<engine::Grade>(state.range(0));
    std::vector<double> ms;
    double graded = 0, grown = 0;
    for (auto _ : state) {
        ms.clear();
        graded = grown = 0;
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            const Clock::time_point start = Clock::now();
            const engine::Generated g = engine::GenerateBoard(kN, seed, 2, grade);
            benchmark::DoNotOptimize(g);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            graded += g.graded;
            grown += g.grown;
            if (g.error != engine::GenerateError::None)
                state.SkipWithError("no board of that grade");
        }
    }
    state.SetLabel(std::string(engine::GradeName(grade)));
    state.counters["graded_per_board"] = graded / static_cast<double>(ms.size());
    state.counters["grown_per_board"] = grown / static_cast<double>(ms.size());
    reportTimes(state, ms, Against::Median);
}

// The hint Ctrl+H gives (engine::NextHint: the check against the solutions, then the ladder's
// next step) at every position that the explanations of the 100 two-star boards pass through,
// the empty board first. The slowest hint is the figure.
void BM_LadderHintK(benchmark::State& state)
{
    std::vector<engine::Position> positions;
    for (const engine::Board& board : twoStarBoards()) {
        engine::Position p{board, {}, {}};
        for (const engine::Step& step : engine::Explain(board).steps) {
            positions.push_back(p);
            p = engine::Apply(p, step);
        }
    }
    std::vector<Fastest> each(positions.size());
    for (auto _ : state)
        for (size_t i = 0; i < positions.size(); ++i) {
            each[i].Start();
            const engine::ShownHint hint = engine::NextHint(positions[i]);
            benchmark::DoNotOptimize(hint);
            each[i].Stop();
        }
    const std::vector<double> ms = timesOf(each);
    state.counters["positions"] = static_cast<double>(positions.size());
    reportTimes(state, ms, Against::Slowest);
}

// Ctrl+N in the window on a 10 x 10 two-star board once a grade is chosen (Ctrl+Shift+N), for
// seeds 1 to 20: the median and the slowest board, the fresh name, the generator and the
// board's opening included. Runs last: it leaves the rows board loaded again.
void BM_NewBoardGradeK(benchmark::State& state)
{
    Tflist& form = window->form;
    TflistProbe probe(form);
    probe.NewBoardGrade() = static_cast<engine::Grade>(state.range(0));
    probe.NewBoardGradeChosen() = true;
    std::uint64_t seed = 0;
    toolkit::SetSeedsForTesting([&seed] { return seed; });
    std::vector<double> ms;
    bool made = true;
    for (auto _ : state) {
        ms.clear();
        for (seed = 1; seed <= 20; ++seed) {
            probe.StarsPerUnit() = 2;
            probe.Modified() = false; // no save question
            const Clock::time_point start = Clock::now();
            probe.NewBoard();
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            made = made && probe.CaseName() == QStringLiteral("Random10-%1").arg(seed);
        }
    }
    toolkit::SetSeedsForTesting(nullptr);
    probe.NewBoardGradeChosen() = false;
    probe.Modified() = false;
    probe.LoadCase(QStringLiteral("Default"));
    if (!made || probe.StarsPerUnit() != 1) {
        state.SkipWithError("no new board");
        return;
    }
    state.SetLabel(std::string(engine::GradeName(probe.NewBoardGrade())));
    reportTimes(state, ms, Against::Median);
}

} // namespace

BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorWarmBuffer)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_EngineSearch)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchHidden)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_SearchShownK)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ListShown)->Arg(10)->Arg(kPlacements + 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoardPaint)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CasesSolve)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Unique)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate)->DenseRange(4, 10)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Explain)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainWorst)->Arg(0)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateGrade)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadderHint)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueK, 10x10_k2, 10, 2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueK, 14x14_k3, 14, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueK, 15x15_k3, 15, 3)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueK, 20x20_k4, 20, 4)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_UniqueK, 25x25_k6, 25, 6)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolveK)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_GenerateK)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExplainK)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExplainPinned, 14x14_k3, 14, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExplainPinned, 15x15_k3, 15, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateGradeK)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LadderHintK)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewBoardGradeK)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond);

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
