// Importing a site file of a million lines, side by side with `cat FILE > /dev/null` (the
// speed of the disk) and with awk doing the same normalising pass. Each import reports its
// time as a multiple of the two, measured in the same run.

#include "baselinerun.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#if __has_include("table/importedlist.h")
#include "table/importedlist.h"
#define REFSCOPE_HAS_READ_ONLY 1
#endif

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 1'000'000;

QTemporaryDir &tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString tempPath(const char *name)
{
    return tempDir().filePath(QString::fromLatin1(name));
}

// Mixed "http://" and "www." prefixes, upper case, 3 % malformed lines, about 10 % repeats of
// an earlier line, some Chinese names in GBK (a few with "。"), CRLF line ends.
const QString &siteFile()
{
    static const QString path = [] {
        // A baseline run reads the file of the run that started it.
        const QString given = qEnvironmentVariable("REFSCOPE_BENCH_SITE_FILE");
        if (!given.isEmpty())
            return given;
        const QString p = tempPath("sites.txt");
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> percent(0, 99);
        // "中文网" and "。" in GBK.
        const QByteArray chinese("\xD6\xD0\xCE\xC4\xCD\xF8");
        const QByteArray fullStop("\xA1\xA3");
        std::vector<QByteArray> earlier;
        earlier.reserve(kLines);
        QByteArray block;
        for (int i = 0; i < kLines; ++i) {
            QByteArray line;
            const int kind = percent(rng);
            if (kind < 10 && !earlier.empty()) {
                line = earlier[std::uniform_int_distribution<size_t>(0, earlier.size() - 1)(rng)];
            } else if (kind < 13) {
                line = (kind % 2) ? QByteArray("no dot ") + QByteArray::number(i)
                                  : QByteArray("nodot") + QByteArray::number(i);
            } else {
                const int prefix = percent(rng);
                if (prefix < 20)
                    line += "http://";
                else if (prefix < 35)
                    line += "www.";
                else if (prefix < 40)
                    line += "HTTP://WWW.";
                if (percent(rng) < 5) {
                    line += chinese + QByteArray::number(i);
                    line += percent(rng) < 30 ? fullStop + "cn" : QByteArray(".cn");
                } else {
                    QByteArray name = "site" + QByteArray::number(i * 2654435761u, 36) + ".example";
                    if (percent(rng) < 30)
                        name = name.toUpper();
                    line += name;
                    if (percent(rng) < 10)
                        line += ".com";
                }
                earlier.push_back(line);
            }
            if (percent(rng) < 3)
                line = "  " + line + " ";
            block += line;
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

// The normalising pass in awk: the line end and white space trimmed, ASCII lowered, "http://"
// removed, "。" made ".", and the site's check (a dot, no space) beside it.
const QString &awkProgram()
{
    static const QString path = [] {
        const QString p = tempPath("normalise.awk");
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("{\n"
                "    sub(/\\r$/, \"\")\n"
                "    gsub(/^[ \\t]+|[ \\t]+$/, \"\")\n"
                "    $0 = tolower($0)\n"
                "    gsub(/http:\\/\\//, \"\")\n"
                "    gsub(\"\\241\\243\", \".\")\n"
                "    ok = index($0, \".\") > 0 && index($0, \" \") == 0\n"
                "    print $0 \"\\t\" (ok ? \"ok\" : \"malformed\")\n"
                "}\n");
        return p;
    }();
    return path;
}

double secondsOf(const std::function<void()> &work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double medianSeconds(int runs, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(secondsOf(work));
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void runShell(const std::string &command)
{
    if (std::system(command.c_str()) != 0)
        std::abort();
}

std::string catCommand()
{
    return "cat '" + siteFile().toStdString() + "' > /dev/null";
}

std::string awkCommand()
{
    return "LC_ALL=C awk -f '" + awkProgram().toStdString() + "' '" + siteFile().toStdString()
        + "' > /dev/null";
}

// The two yardsticks, measured once per run, the file in the page cache.
struct Yardsticks
{
    double cat = 0;
    double awk = 0;
};

const Yardsticks &yardsticks()
{
    static const Yardsticks y = [] {
        runShell(catCommand());
        Yardsticks out;
        out.cat = medianSeconds(11, [] { runShell(catCommand()); });
        out.awk = medianSeconds(5, [] { runShell(awkCommand()); });
        return out;
    }();
    return y;
}

ImportRules rules()
{
    return {QByteArray("casino gamble"), 1, 63, true};
}

void report(benchmark::State &state, const std::vector<double> &times, int rows)
{
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    state.counters["rows"] = rows;
    state.counters["median_ms"] = median * 1e3;
    state.counters["x_awk"] = median / yardsticks().awk;
    state.counters["x_cat"] = median / yardsticks().cat;
}

void BM_Cat(benchmark::State &state)
{
    siteFile();
    for (auto _ : state)
        runShell(catCommand());
    state.counters["median_ms"] = yardsticks().cat * 1e3;
}
BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->Iterations(11)->UseRealTime();

void BM_AwkNormalise(benchmark::State &state)
{
    siteFile();
    for (auto _ : state)
        runShell(awkCommand());
    state.counters["median_ms"] = yardsticks().awk * 1e3;
}
BENCHMARK(BM_AwkNormalise)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Read, decoded, normalised and in the table.
void BM_ImportIntoTable(benchmark::State &state)
{
    const QString &path = siteFile();
    yardsticks();
    ResultModel model;
    std::vector<double> times;
    for (auto _ : state) {
        times.push_back(secondsOf([&] {
            const LoadOutcome outcome = SiteListImporter::loadSiteList(path, rules(), model);
            benchmark::DoNotOptimize(outcome.rows);
        }));
    }
    report(state, times, model.rows());
}
BENCHMARK(BM_ImportIntoTable)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// The same import by another build (REFSCOPE_BENCH_BASELINE_IMPORT: its bench_import) over this
// run's file, against this run's yardsticks.
void BM_ImportIntoTableBaseline(benchmark::State &state)
{
    qputenv("REFSCOPE_BENCH_SITE_FILE", siteFile().toUtf8());
    yardsticks();
    for (auto _ : state) {
        const auto counters = BaselineRun::counters(
            "REFSCOPE_BENCH_BASELINE_IMPORT", QStringLiteral("BM_ImportIntoTable/"));
        const std::optional<double> ms = counters
            ? std::optional<double>(counters->value(u"median_ms").toDouble())
            : std::nullopt;
        if (!ms || *ms <= 0) {
            state.SkipWithError("REFSCOPE_BENCH_BASELINE_IMPORT names no bench_import that ran");
            return;
        }
        state.SetIterationTime(*ms / 1e3);
        state.counters["median_ms"] = *ms;
        state.counters["x_awk"] = *ms / 1e3 / yardsticks().awk;
        state.counters["x_cat"] = *ms / 1e3 / yardsticks().cat;
    }
}
BENCHMARK(BM_ImportIntoTableBaseline)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseManualTime();

#ifdef REFSCOPE_HAS_READ_ONLY
// Read, decoded and normalised into the list the table adopts, without the table; on the
// threads given (0: one per core).
void BM_ImportRead(benchmark::State &state)
{
    const QString &path = siteFile();
    yardsticks();
    std::vector<double> times;
    int rows = 0;
    for (auto _ : state) {
        times.push_back(secondsOf([&] {
            ImportedList list;
            ImportControl control;
            control.threads = static_cast<int>(state.range(0));
            rows = SiteListImporter::readSiteList(path, rules(), list, &control).rows;
            benchmark::DoNotOptimize(list.arena.constData());
        }));
    }
    report(state, times, rows);
}
BENCHMARK(BM_ImportRead)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
