// A shared session on a PostgreSQL server: one refscope-batch process on 3,000 sites, then
// three started together on one fresh session of the same list, each with 30 threads, against
// the emulator at 50 ms per reply. The figure is the three's wall time over the one's, in the
// same run; the reference is one process on a shared session, so both pay the same claims and
// writes. Every process's result file is checked against the emulator's counts and every cell
// must be asked exactly once, so that a broken or duplicated run cannot pass as a fast one.
#include "benchsites.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "support/postgresserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kThreads = 30;
constexpr int kSites = 3000;
constexpr int kRunTimeoutMs = 300'000;

struct TogetherRun
{
    double seconds = 0; // from the first start until the last exit
    std::vector<double> exitSeconds; // each process's exit, from the same start
    QString error; // empty when every process exited 0 with the right result file
};

// The tail of a process's output, for the reason of a failure.
QString logTail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(500));
}

// `count` refscope-batch processes on one session, started together, each in a folder of its
// own (settings file, output, log) under `root`. Killed at the time-out, so no child outlives
// the benchmark.
TogetherRun runTogether(const EmulatorThread &emulator, const QString &root,
    const QString &siteFile, const QList<QByteArray> &sites, const QString &sessionUrl, int count)
{
    TogetherRun run;
    run.exitSeconds.assign(count, 0);
    std::vector<std::unique_ptr<QProcess>> processes;
    QStringList outputs;
    QStringList logs;
    for (int i = 0; i < count; ++i) {
        const QString dir = root + QStringLiteral("/p%1").arg(i);
        if (!QDir().mkpath(dir)) {
            run.error = QStringLiteral("cannot make ") + dir;
            return run;
        }
        outputs << dir + QStringLiteral("/out.csv");
        logs << dir + QStringLiteral("/log.txt");
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->setStandardOutputFile(logs.last());
        p->setStandardInputFile(QProcess::nullDevice());
        processes.push_back(std::move(p));
    }

    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    int running = 0;
    for (int i = 0; i < count; ++i) {
        QObject::connect(processes[i].get(), &QProcess::finished, &loop, [&, i] {
            run.exitSeconds[i] = clock.nsecsElapsed() / 1e9;
            if (--running == 0)
                loop.quit();
        });
    }
    clock.start();
    for (int i = 0; i < count; ++i) {
        const QString dir = root + QStringLiteral("/p%1").arg(i);
        QStringList args {QStringLiteral("--config"), dir + QStringLiteral("/refscope.ini"),
            QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
            QStringLiteral("--threads"), QString::number(kThreads), QStringLiteral("--interval"),
            QStringLiteral("0"), QStringLiteral("--session"), sessionUrl};
        args << BenchSites::allKindsArgs() << siteFile << QStringLiteral("-o") << outputs[i];
        processes[i]->start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
        if (!processes[i]->waitForStarted(10'000)) {
            run.error = QStringLiteral("refscope-batch: ") + processes[i]->errorString();
            return run; // the destructors kill what was started
        }
        ++running;
    }
    timeout.start(kRunTimeoutMs);
    loop.exec();
    run.seconds = clock.nsecsElapsed() / 1e9;

    for (int i = 0; i < count && run.error.isEmpty(); ++i) {
        QProcess &p = *processes[i];
        if (p.state() != QProcess::NotRunning) {
            run.error = QStringLiteral("process %1 timed out").arg(i + 1);
        } else if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            run.error = QStringLiteral("process %1 failed (%2): ").arg(i + 1).arg(p.exitCode())
                + logTail(logs[i]);
        } else {
            const QString wrong = BenchSites::checkResults(outputs[i], sites);
            if (!wrong.isEmpty())
                run.error = QStringLiteral("process %1: ").arg(i + 1) + wrong;
        }
    }
    for (auto &p : processes) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(10'000);
        }
    }
    return run;
}

// Every cell asked once, and no process over its thread limit: a run that asked cells twice or
// served more sites at once than its workers is no figure for sharing.
QString requestError(const EmulatorThread &emulator, int processes)
{
    const int requests = emulator.totalRequests();
    if (requests != kSites * BenchSites::kRequestsPerSite)
        return QStringLiteral("%1 process(es): the emulator saw %2 requests for %3 sites (%4 each)")
            .arg(processes)
            .arg(requests)
            .arg(kSites)
            .arg(BenchSites::kRequestsPerSite);
    const int peak = emulator.emulator().peakHeldReplies();
    if (peak > processes * kThreads)
        return QStringLiteral("%1 process(es): %2 sites were served at once with %3 workers")
            .arg(processes)
            .arg(peak)
            .arg(processes * kThreads);
    return {};
}

void BM_SharedSessionThreeProcesses(benchmark::State &state)
{
    if (PostgresServer::binDir().isEmpty()) {
        state.SkipWithError("no PostgreSQL server binaries under /usr/lib/postgresql (Debian: "
                            "apt-get install postgresql)");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        state.SkipWithError("no Qt PostgreSQL driver (Debian: apt-get install libqt6sql6-psql)");
        return;
    }
    const QList<QByteArray> sites = BenchSites::names(kSites);
    for (auto _ : state) {
        PostgresServer server;
        QString error;
        if (!server.start(&error)) {
            state.SkipWithError(qPrintable(QStringLiteral("PostgreSQL: ") + error));
            break;
        }
        EmulatorThread emulator;
        emulator.setLatencyMs(kLatencyMs);
        QTemporaryDir dir;
        const QString siteFile = dir.filePath(QStringLiteral("sites.txt"));
        if (!emulator.isListening() || !dir.isValid() || !BenchSites::writeLines(siteFile, sites)) {
            state.SkipWithError("no emulator, temporary folder or site file");
            break;
        }

        TogetherRun one = runTogether(emulator, dir.filePath(QStringLiteral("one")), siteFile,
            sites, server.url(QStringLiteral("bench_one")), 1);
        if (one.error.isEmpty())
            one.error = requestError(emulator, 1);
        if (!one.error.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("one process: ") + one.error));
            break;
        }
        const int oneRequests = emulator.totalRequests();
        const int onePeak = emulator.emulator().peakHeldReplies();

        emulator.resetStatistics();
        TogetherRun three = runTogether(emulator, dir.filePath(QStringLiteral("three")), siteFile,
            sites, server.url(QStringLiteral("bench_three")), 3);
        if (three.error.isEmpty())
            three.error = requestError(emulator, 3);
        if (!three.error.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("three processes: ") + three.error));
            break;
        }

        state.SetIterationTime(three.seconds);
        state.counters["one_s"] = one.seconds;
        state.counters["three_s"] = three.seconds;
        for (int i = 0; i < 3; ++i)
            state.counters["three_p" + std::to_string(i + 1) + "_s"] = three.exitSeconds[i];
        state.counters["ratio"] = three.seconds / one.seconds;
        state.counters["one_requests"] = oneRequests;
        state.counters["three_requests"] = emulator.totalRequests();
        state.counters["one_served_at_once"] = onePeak;
        state.counters["three_served_at_once"] = emulator.emulator().peakHeldReplies();
    }
}
BENCHMARK(BM_SharedSessionThreeProcesses)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
