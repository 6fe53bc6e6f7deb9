#include "table/listcleaner.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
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

// A site file of kRows lines: mixed case, some with a scheme, some with "www.", CRLF ends.
const QString &siteFile()
{
    static const QString path = [] {
        const QString p = tempDir().filePath(QStringLiteral("sites.txt"));
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray block;
        for (int i = 0; i < kRows; ++i) {
            if (i % 10 == 0)
                block += "http://";
            if (i % 7 == 0)
                block += "www.";
            block += siteOf(i);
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

void BM_MemoryPerRow(benchmark::State &state)
{
    const QString &path = siteFile();
    for (auto _ : state) {
        const long before = residentBytes();
        ResultModel model;
        SiteListImporter::loadSiteList(path, rules(), model);
        const long after = residentBytes();
        state.counters["bytes_per_row"] = double(after - before) / model.rows();
        benchmark::DoNotOptimize(model.rows());
    }
}
BENCHMARK(BM_MemoryPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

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

void BM_WriteResults(benchmark::State &state)
{
    ResultModel model;
    SiteListImporter::loadSiteList(siteFile(), rules(), model);
    fillCounts(model);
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
BENCHMARK(BM_WriteResults)->Unit(benchmark::kMillisecond)->Iterations(5);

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
