// Measures the case file at its size limit (16 MB) in the shapes that cost most: a pick in
// the case list of the real window (CaseInBoxClick, which reads the whole file afresh), and
// the memory that reading the file takes at its peak, as a multiple of the file's size; and
// the save of a small file, with and without the save's lock.
#include "testsupport/casefolder.h"
#include "testsupport/probe.h"

#include "app/u_morvane.h"
#include "inifile/inifile.h"
#include "toolkit/application.h"
#include "toolkit/combobox.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

enum Shape
{
    Cases,      // about 100,000 ordinary cases, the picked one last
    EmptyLines, // nothing but line ends
    Brackets,   // one "[" a line: a header of the same empty name each
    Headers,    // a header of its own name a line
    OneSection, // one case of a few hundred thousand keys, its cells last
};
const char* const kShapeNames[] = {"cases", "empty_lines", "brackets", "headers", "one_section"};

constexpr qsizetype kLimit = inifile::IniFile::kMaxFileBytes;

QByteArray picked()
{
    return "[Picked]\r\nTitle=Found at the end\r\nStarcount=10\r\nCells=" +
           QByteArray("ABCDEFGHIJ").repeated(10) + "\r\n";
}

// A file of the shape, as large as the limit allows, that ends with the case "Picked".
QByteArray fileOf(Shape shape)
{
    const QByteArray last = picked();
    QByteArray bytes;
    bytes.reserve(kLimit);
    const qsizetype room = kLimit - last.size() - 64;
    switch (shape) {
    case Cases:
        for (int i = 0; bytes.size() < room - 200; ++i)
            bytes += "[Case" + QByteArray::number(i) + "]\r\nTitle=Case number " +
                     QByteArray::number(i) +
                     "\r\nStarcount=10\r\nCells=" + QByteArray("JIHGFEDCBA").repeated(10) + "\r\n";
        break;
    case EmptyLines:
        bytes = QByteArray(room, '\n');
        break;
    case Brackets:
        bytes = QByteArray("[\n").repeated(room / 2);
        break;
    case Headers:
        for (int i = 0; bytes.size() < room - 16; ++i)
            bytes += '[' + QByteArray::number(i, 36) + "]\n";
        break;
    case OneSection:
        bytes = "[Picked]\r\nTitle=One long case\r\n";
        for (int i = 0; bytes.size() < room - 140; ++i)
            bytes += 'k' + QByteArray::number(i, 36) + "=v\r\n";
        bytes += "Starcount=10\r\nCells=" + QByteArray("ABCDEFGHIJ").repeated(10) + "\r\n";
        return bytes;
    }
    return bytes + last;
}

// The heap in use and its peak, counted at every allocation: the allocator is wrapped in this
// program (glibc's own functions underneath), so that a peak between two samples is not missed.
std::atomic<long long> heapNow{0};
std::atomic<long long> heapPeak{0};

void counted(void* p, int sign)
{
    if (!p)
        return;
    const long long now = heapNow += sign * (long long)malloc_usable_size(p);
    long long peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

// A pick of the case "Picked" in the list, as the user makes it; where the list cannot hold it
// (its buffer is full before), the current case read afresh ("Clear Stars"), which reads the
// file the same way.
void BM_CasePick(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    state.SetLabel(kShapeNames[shape]);
    const QByteArray bytes = fileOf(shape);
    CaseFolder folder(bytes);
    Tflist form;
    TflistProbe p(form);
    p.CaseName() = QStringLiteral("Picked");
    const int entry = form.CaseInBox->findText(QStringLiteral("Picked"));
    for (auto _ : state) {
        if (entry >= 0) {
            form.CaseInBox->setCurrentIndex(entry);
            form.CaseInBoxClick(form.CaseInBox);
        } else {
            form.ResetBtnClick(nullptr);
        }
    }
    if (p.CaseTitle() == QStringLiteral("Unnamed"))
        state.SkipWithError("the case was not found");
    state.counters["file_MB"] = double(bytes.size()) / (1 << 20);
}

// Reading the file as LoadCaseList and LoadCase do (second argument 0), or reading every
// listed case as morvane-cases does (1), where a lookup of more than one name builds the index
// of the sections: the peak of the heap that it takes, over the file's size (the file's own
// bytes count once).
void BM_ReadPeak(benchmark::State& state)
{
    const auto shape = Shape(state.range(0));
    const bool every = state.range(1) != 0;
    state.SetLabel(std::string(kShapeNames[shape]) + (every ? ", every case" : ", one case"));
    const QByteArray bytes = fileOf(shape);
    CaseFolder folder(bytes);
    double multiple = 0;
    for (auto _ : state) {
        const long long before = heapNow.load();
        heapPeak = before;
        {
            inifile::IniFile ini(folder.CaseFile());
            QStringList names;
            ini.ReadSections(names);
            if (!every)
                names.clear();
            names << QStringLiteral("Picked");
            for (const QString& name : std::as_const(names))
                benchmark::DoNotOptimize(ini.ReadString(name, QStringLiteral("Cells"), QString()));
        }
        multiple = double(heapPeak.load() - before) / double(bytes.size());
    }
    state.counters["peak_over_size"] = multiple;
}

// SaveCase on a small file, the shipped cases, as "SAVE CASE AS..." stores the board: the file
// read, the case rewritten where it stands, the whole file stored and renamed over the old one.
void BM_SaveSmall(benchmark::State& state)
{
    QFile shipped(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the shipped cases are missing");
        return;
    }
    const QByteArray bytes = shipped.readAll();
    CaseFolder folder(bytes);
    Tflist form;
    TflistProbe p(form);
    for (auto _ : state)
        p.SaveCase();
    state.counters["file_KB"] = double(bytes.size()) / 1024;
}

// The INI layer's part of that save, without the window: the file opened for Update, which
// takes the save's lock before the read (argument 1), or for Read, without a lock (0), to
// measure what the lock costs a small save.
void BM_SaveLayer(benchmark::State& state)
{
    const bool locked = state.range(0) != 0;
    state.SetLabel(locked ? "with the lock" : "without the lock");
    QFile shipped(QStringLiteral(MORVANE_SOURCE_DIR "/resources/Morvane.ini"));
    if (!shipped.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the shipped cases are missing");
        return;
    }
    CaseFolder folder(shipped.readAll());
    const auto access = locked ? inifile::IniFile::Access::Update : inifile::IniFile::Access::Read;
    int k = 0;
    for (auto _ : state) {
        inifile::IniFile ini(folder.CaseFile(), access);
        ini.WriteString(QStringLiteral("Default"), QStringLiteral("Title"),
                        QStringLiteral("Saved %1").arg(++k % 2));
        ini.UpdateFile();
    }
}

} // namespace

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t n)
{
    void* p = __libc_malloc(n);
    counted(p, 1);
    return p;
}
void* calloc(std::size_t n, std::size_t size)
{
    void* p = __libc_calloc(n, size);
    counted(p, 1);
    return p;
}
void* realloc(void* old, std::size_t n)
{
    counted(old, -1);
    void* p = __libc_realloc(old, n);
    counted(p ? p : (n == 0 ? nullptr : old), 1);
    return p;
}
void* memalign(std::size_t alignment, std::size_t n)
{
    void* p = __libc_memalign(alignment, n);
    counted(p, 1);
    return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t n)
{
    return memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n)
{
    *out = memalign(alignment, n);
    return *out ? 0 : ENOMEM;
}
void free(void* p)
{
    counted(p, -1);
    __libc_free(p);
}
}

BENCHMARK(BM_CasePick)->DenseRange(Cases, OneSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPeak)
    ->ArgsProduct({benchmark::CreateDenseRange(Cases, OneSection, 1), {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A save's time is mostly the disk's (the temporary file is synced before the rename), and the
// machine is shared: the fastest repetition is the figure to compare.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}
BENCHMARK(BM_SaveSmall)->ComputeStatistics("fastest", fastest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveLayer)
    ->Arg(0)
    ->Arg(1)
    ->ComputeStatistics("fastest", fastest)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    toolkit::PrepareApplication();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
