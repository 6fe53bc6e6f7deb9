#include "table/listcleaner.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <numeric>
#include <random>
#include <unistd.h>

namespace {

constexpr int kRows = 1'000'000;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray siteOf(int n)
{
    char buf[64];
    const int len = std::snprintf(buf, sizeof buf, "Site%07d-%x.Example", n, n * 2654435761u);
    return QByteArray(buf, len);
}

// A site file of kRows lines: mixed case, some with a scheme, some with "www.", CRLF ends. The
// names come in a shuffled order (a sort by site moves every row) and one line in ten repeats an
// earlier name.
const QString &siteFile()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("sites.txt"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        std::vector<int> names(kRows);
        std::iota(names.begin(), names.end(), 0);
        std::mt19937 rng(1);
        std::shuffle(names.begin(), names.end(), rng);
        QByteArray block;
        for (int i = 0; i < kRows; ++i) {
            const int name = i % 10 == 9 ? names[rng() % i] : names[i];
            if (name % 10 == 0)
                block += "http://";
            if (name % 7 == 0)
                block += "www.";
            block += siteOf(name);
            block += "\r\n";
            if (block.size() > (1 << 20)) {
                f.write(block);
                block.clear();
            }
        }
        f.write(block);
        return p;
    }();
    return path;
}

ImportRules rules()
{
    return {QByteArray("casino gamble"), 1, 63, true};
}

long residentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

// Bytes the allocator has handed out and not taken back, mapped blocks included.
long heapBytes()
{
    const struct mallinfo2 m = mallinfo2();
    return long(m.uordblks + m.hblkhd);
}

// Rows with random counts in columns 3 and 4.
void fillCounts(ResultModel &model)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> count(0, 5'000'000);
    for (int r = 0; r < model.rows(); ++r) {
        model.setRunning(r);
        model.storeCount(model.rowId(r), 3, count(rng));
        model.storeCount(model.rowId(r), 4, count(rng));
    }
}

// What a row costs once every row has an answer for each kind asked: the kinds of the first
// range(0) columns. heap_bytes_per_row is the allocator's growth, rss_bytes_per_row the
// process's resident growth once freed memory went back to the system.
void BM_MemoryPerRow(benchmark::State &state)
{
    const QString &path = siteFile();
    const int kinds = int(state.range(0));
    {
        // Once before: what the first import sets up for good (its threads, their arenas, the
        // code it touches) is not a row's.
        ResultModel warm;
        SiteListImporter::loadSiteList(path, rules(), warm);
    }
    for (auto _ : state) {
        malloc_trim(0);
        const long heapBefore = heapBytes();
        const long before = residentBytes();
        {
            ResultModel model;
            SiteListImporter::loadSiteList(path, rules(), model);
            for (int r = 0; r < model.rows(); ++r) {
                const qint64 id = model.rowId(r);
                for (int k = 0; k < kinds; ++k)
                    model.storeCount(id, ResultModel::ColFirstQuery + k, r + k);
            }
            state.counters["heap_bytes_per_row"] = double(heapBytes() - heapBefore) / model.rows();
            // What the import's threads freed goes back first: the resident growth is then
            // what the table holds.
            malloc_trim(0);
            state.counters["rss_bytes_per_row"] = double(residentBytes() - before) / model.rows();
            state.counters["rows"] = model.rows();
        }
    }
}
BENCHMARK(BM_MemoryPerRow)->Arg(2)->Arg(13)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Import(benchmark::State &state)
{
    const QString &path = siteFile();
    ResultModel model;
    for (auto _ : state) {
        const LoadOutcome outcome = SiteListImporter::loadSiteList(path, rules(), model);
        benchmark::DoNotOptimize(outcome.rows);
    }
    state.counters["rows"] = model.rows();
}
BENCHMARK(BM_Import)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortByCount(benchmark::State &state)
{
    ResultModel model;
    SiteListImporter::loadSiteList(siteFile(), rules(), model);
    fillCounts(model);
    for (auto _ : state) {
        state.PauseTiming();
        model.sort(4, Qt::AscendingOrder); // another random order to start from
        state.ResumeTiming();
        model.sort(3, Qt::DescendingOrder);
    }
}
BENCHMARK(BM_SortByCount)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SortBySite(benchmark::State &state)
{
    ResultModel model;
    SiteListImporter::loadSiteList(siteFile(), rules(), model);
    fillCounts(model);
    for (auto _ : state) {
        state.PauseTiming();
        model.sort(4, Qt::AscendingOrder);
        state.ResumeTiming();
        model.sort(1, Qt::AscendingOrder);
    }
}
BENCHMARK(BM_SortBySite)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CleanDuplicates(benchmark::State &state)
{
    // Every site twice: half the rows are duplicates, spread over the whole table.
    ResultModel model;
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        model.beginLoad(kRows);
        for (int i = 0; i < kRows; ++i)
            model.appendRow(siteOf(i % 2 == 0 ? i / 2 : (kRows - i) / 2), CellState::Empty);
        model.endLoad();
        state.ResumeTiming();
        deleted = ListCleaner::removeDuplicates(model);
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_CleanDuplicates)->Unit(benchmark::kMillisecond)->Iterations(5);

// Dedup of the shuffled site file as loaded (range 0) and after a sort by site (range 1),
// which puts the rows in an order unlike the one they are stored in.
void BM_CleanDuplicatesSorted(benchmark::State &state)
{
    int deleted = 0;
    std::unique_ptr<ResultModel> model;
    for (auto _ : state) {
        state.PauseTiming();
        model = std::make_unique<ResultModel>();
        SiteListImporter::loadSiteList(siteFile(), rules(), *model);
        fillCounts(*model);
        if (state.range(0) != 0)
            model->sort(ResultModel::ColSite, Qt::AscendingOrder);
        state.ResumeTiming();
        deleted = ListCleaner::removeDuplicates(*model);
    }
    state.counters["deleted"] = deleted;
}
BENCHMARK(BM_CleanDuplicatesSorted)
    ->ArgName("sorted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The result export as loaded (range 0) and after a sort by site (range 1).
void BM_WriteResults(benchmark::State &state)
{
    ResultModel model;
    SiteListImporter::loadSiteList(siteFile(), rules(), model);
    fillCounts(model);
    if (state.range(0) != 0)
        model.sort(ResultModel::ColSite, Qt::AscendingOrder);
    const QString out = tempDir().filePath(QStringLiteral("result_export.csv"));
    int lines = 0;
    for (auto _ : state) {
        const ExportOutcome outcome = ListExporter::writeResults(model, out, 0, 0, 0);
        if (!outcome.ok)
            state.SkipWithError("write failed");
        lines = outcome.lines;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WriteResults)
    ->ArgName("sorted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The sites' export as loaded and after a sort by site.
void BM_WriteUrls(benchmark::State &state)
{
    ResultModel model;
    SiteListImporter::loadSiteList(siteFile(), rules(), model);
    if (state.range(0) != 0)
        model.sort(ResultModel::ColSite, Qt::AscendingOrder);
    const QString out = tempDir().filePath(QStringLiteral("urls_export.txt"));
    int lines = 0;
    for (auto _ : state) {
        const ExportOutcome outcome = ListExporter::writeUrls(model, 0, out);
        if (!outcome.ok)
            state.SkipWithError("write failed");
        lines = outcome.lines;
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WriteUrls)
    ->ArgName("sorted")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
