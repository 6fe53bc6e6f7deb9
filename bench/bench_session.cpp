// Sessions at a million rows: importing a list into a new session, opening it again with a run
// of a million answers, the table's resident memory per row, and the batch command's
// throughput against the emulator with and without --session. Only 127.0.0.1, a temporary
// folder and a throw-away settings file.
#include "emulator/emulatorthread.h"
#include "store/sessionstore.h"
#include "store/storedcell.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

namespace {

// Shared by the site file, the row checks and the bytes-per-row division, so a change here keeps
// all of them in step.
constexpr int kRows = 1'000'000;

long residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field of statm counts resident pages, hence the page size factor. An unopened or
    // too short file gives 0.
    return fields.size() > 1 ? fields[1].toLong() * sysconf(_SC_PAGESIZE) : 0;
}

// Member order matters: both paths are built from dir, so it must be declared, and so constructed,
// before them.
struct Fixture
{
    QTemporaryDir dir;
    QString sites = dir.filePath(QStringLiteral("sites.txt"));
    QString session = dir.filePath(QStringLiteral("million.db"));

    Fixture()
    {
        QFile f(sites);
        f.open(QIODevice::WriteOnly);
        QByteArray block;
        for (int i = 0; i < kRows; ++i)
            block += "www.site" + QByteArray::number(i) + ".example.com\n";
        f.write(block);
    }
};

// Built at the first call and kept until the process exits, so the site file is written once and
// both session benchmarks work on the same database path.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// From the site file to a committed list in a new session.
void BM_ImportMillionLinesIntoNewSession(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        // SQLite can keep a write-ahead log and its index beside the database. All three go, so
        // that each iteration starts from an empty session.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(f.session + QLatin1String(suffix));
        ResultModel model;
        SessionStore store(SessionLocation::sqliteFile(f.session));
        if (!store.open()) {
            state.SkipWithError("cannot open the session");
            return;
        }
        SiteListImporter::loadSiteList(f.sites, ImportRules {}, model);
        // A list id of 0 counts as failure, and a lost line fails the row check, so a partial
        // import is not timed as a full one.
        if (model.rows() != kRows || store.saveList(model, f.sites) == 0) {
            state.SkipWithError("import failed");
            return;
        }
    }
}
BENCHMARK(BM_ImportMillionLinesIntoNewSession)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening the session: the list and a run with one answer per row, into a fresh table.
void BM_OpenMillionRowSession(benchmark::State &state)
{
    Fixture &f = fixture();
    {
        // Untimed setup, which works whether or not the import benchmark ran first. A run is
        // written only when the session has none; the timed loop then loads the list that run
        // names.
        SessionStore store(SessionLocation::sqliteFile(f.session));
        store.open();
        ResultModel model;
        SiteListImporter::loadSiteList(f.sites, ImportRules {}, model);
        const qint64 list = store.saveList(model, f.sites);
        if (!store.latestRun()) {
            const qint64 run = store.beginRun(list, QueryKindSet {2});
            std::vector<StoredCell> cells;
            cells.reserve(kRows);
            // One answer of kind 2 per row, three times the row number: row 10 gets 30.
            for (int i = 0; i < kRows; ++i)
                cells.push_back({run, i, 2, QueryAnswer::value(i * 3), 0});
            store.writeCells(cells);
        }
    }
    long perRow = 0;
    for (auto _ : state) {
        // Hands memory freed by the setup or the last iteration back to the system. Otherwise the
        // new table could reuse pages already counted in before, and its growth would look too
        // small.
        malloc_trim(0);
        const long before = residentBytes();
        auto model = std::make_unique<ResultModel>();
        SessionStore store(SessionLocation::sqliteFile(f.session));
        store.open();
        const auto run = store.latestRun();
        if (!run || !store.loadTable(run->listId, &*run, *model) || model->rows() != kRows) {
            state.SkipWithError("open failed");
            return;
        }
        // The store is closed and its freed memory trimmed before the second reading, so that the
        // growth is mostly the table's.
        store.close();
        malloc_trim(0);
        // Whole bytes only: a growth of 123,900,000 gives 123. The last iteration's figure is the
        // one reported.
        perRow = (residentBytes() - before) / kRows;
        state.PauseTiming();
        // The table is on the heap so that it can be destroyed here, while the clock is paused.
        model.reset();
        state.ResumeTiming();
    }
    state.counters["resident_bytes_per_row"] = double(perRow);
}
BENCHMARK(BM_OpenMillionRowSession)->Unit(benchmark::kMillisecond)->Iterations(3);

// The batch command on the same sites against the emulator, with and without a session: the
// results per second of each run.
void BM_BatchThroughput(benchmark::State &state)
{
    const bool withSession = state.range(0) != 0;
    // Unset, non-numeric, zero or negative values all fall back to 20000.
    const int sites = qEnvironmentVariableIntValue("REFSCOPE_BENCH_SITES") > 0
        ? qEnvironmentVariableIntValue("REFSCOPE_BENCH_SITES")
        : 20000;
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("sites.txt")));
    list.open(QIODevice::WriteOnly);
    for (int i = 0; i < sites; ++i)
        list.write("tp" + QByteArray::number(i) + ".example\n");
    list.close();
    EmulatorThread emulator;
    double resultsPerSecond = 0;
    for (auto _ : state) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REFSCOPE_CONFIG"), dir.filePath(QStringLiteral("r.ini")));
        p.setProcessEnvironment(env);
        // The list names 11 kinds, and the factor 11 in both result figures below must match it.
        QStringList args {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
            QStringLiteral("--kinds"), QStringLiteral("1,2,3,4,5,7,8,10,11,12,13"),
            QStringLiteral("--threads"), QStringLiteral("30"), list.fileName(),
            QStringLiteral("-o"), dir.filePath(QStringLiteral("out.csv"))};
        if (withSession) {
            QFile::remove(dir.filePath(QStringLiteral("s.db")));
            args << QStringLiteral("--session") << dir.filePath(QStringLiteral("s.db"));
        }
        QElapsedTimer clock;
        clock.start();
        p.start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
        // Waits up to 30 minutes. A process that could not start also ends here, since the wait
        // then returns false.
        if (!p.waitForFinished(1800000) || p.exitCode() != 0) {
            state.SkipWithError("the batch run failed");
            return;
        }
        const double seconds = clock.elapsed() / 1000.0;
        // With 20000 sites there are 220000 results, so a run of 44 seconds gives 5000 per second.
        // The clock started before the process did, so its start-up is included.
        resultsPerSecond = sites * 11 / seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["results_per_second"] = resultsPerSecond;
    state.counters["results"] = sites * 11;
}
// Argument 0 runs without a session, 1 with one. Manual time makes the reported duration the one
// set in the loop, without the preparation of arguments and files.
BENCHMARK(BM_BatchThroughput)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
