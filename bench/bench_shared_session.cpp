// A shared session on a PostgreSQL server: one refscope-batch process on 3,000 sites, then
// three started together on one fresh session of the same list, each with 30 threads, against
// the emulator at 50 ms per reply. The figure is the three's wall time over the one's, in the
// same run; the reference is one process on a shared session, so both pay the same claims and
// writes. Every process's result file is checked against the emulator's counts and every cell
// must be asked exactly once, so that a broken or duplicated run cannot pass as a fast one.
//
// The server is as far away as each round trip of REFSCOPE_BENCH_RTT_MS says (milliseconds,
// default "0,20,50"): the processes reach it through a relay that holds every byte for half of
// it each way. REFSCOPE_BENCH_BASELINE_BATCH names another build's refscope-batch to run beside
// this one at each distance, for a before and after in one run.
#include "benchsites.h"
#include "delayproxy.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "support/postgresserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kThreads = 30;
// REFSCOPE_BENCH_SITES, default 3,000: a few dozen show what a run costs besides its sites.
int siteCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("REFSCOPE_BENCH_SITES", &ok);
    return ok && n > 0 ? n : 3000;
}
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
TogetherRun runTogether(const QString &batch, const EmulatorThread &emulator, const QString &root,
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
        processes[i]->start(batch, args);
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
    const int sites = siteCount();
    if (requests != sites * BenchSites::kRequestsPerSite)
        return QStringLiteral("%1 process(es): the emulator saw %2 requests for %3 sites (%4 each)")
            .arg(processes)
            .arg(requests)
            .arg(sites)
            .arg(BenchSites::kRequestsPerSite);
    const int peak = emulator.emulator().peakHeldReplies();
    if (peak > processes * kThreads)
        return QStringLiteral("%1 process(es): %2 sites were served at once with %3 workers")
            .arg(processes)
            .arg(peak)
            .arg(processes * kThreads);
    return {};
}

// One process's time on the server close by, per build: what it keeps of its throughput
// further away.
QHash<QString, double> g_nearbySeconds;

void runSharedSession(benchmark::State &state, const QString &batch, int roundTripMs)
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
    const QList<QByteArray> sites = BenchSites::names(siteCount());
    for (auto _ : state) {
        PostgresServer server;
        QString error;
        if (!server.start(&error)) {
            state.SkipWithError(qPrintable(QStringLiteral("PostgreSQL: ") + error));
            break;
        }
        std::unique_ptr<DelayProxy> proxy;
        if (roundTripMs > 0) {
            proxy = std::make_unique<DelayProxy>(quint16(server.port()), roundTripMs);
            if (!proxy->isListening()) {
                state.SkipWithError("the delaying relay cannot listen");
                break;
            }
        }
        const auto sessionUrl = [&](const QString &name) {
            QString url = server.url(name);
            if (proxy)
                url.replace(QStringLiteral(":%1/").arg(server.port()),
                    QStringLiteral(":%1/").arg(proxy->port()));
            return url;
        };
        EmulatorThread emulator;
        emulator.setLatencyMs(kLatencyMs);
        QTemporaryDir dir;
        const QString siteFile = dir.filePath(QStringLiteral("sites.txt"));
        if (!emulator.isListening() || !dir.isValid() || !BenchSites::writeLines(siteFile, sites)) {
            state.SkipWithError("no emulator, temporary folder or site file");
            break;
        }

        TogetherRun one = runTogether(batch, emulator, dir.filePath(QStringLiteral("one")),
            siteFile, sites, sessionUrl(QStringLiteral("bench_one")), 1);
        if (one.error.isEmpty())
            one.error = requestError(emulator, 1);
        if (!one.error.isEmpty()) {
            state.SkipWithError(qPrintable(QStringLiteral("one process: ") + one.error));
            break;
        }
        const int oneRequests = emulator.totalRequests();
        const int onePeak = emulator.emulator().peakHeldReplies();
        const qint64 oneRoundTrips = proxy ? proxy->roundTrips() : 0;
        const qint64 oneConnections = proxy ? proxy->connections() : 0;

        emulator.resetStatistics();
        if (proxy)
            proxy->resetStatistics();
        TogetherRun three = runTogether(batch, emulator, dir.filePath(QStringLiteral("three")),
            siteFile, sites, sessionUrl(QStringLiteral("bench_three")), 3);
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
        if (roundTripMs == 0)
            g_nearbySeconds.insert(batch, one.seconds);
        else if (g_nearbySeconds.contains(batch))
            state.counters["one_kept"] = g_nearbySeconds.value(batch) / one.seconds;
        state.counters["one_requests"] = oneRequests;
        state.counters["three_requests"] = emulator.totalRequests();
        state.counters["one_served_at_once"] = onePeak;
        state.counters["three_served_at_once"] = emulator.emulator().peakHeldReplies();
        if (proxy) {
            // Turns of every connection to the server, one process alone.
            state.counters["one_round_trips"] = double(oneRoundTrips);
            state.counters["one_connections"] = double(oneConnections);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QList<int> roundTrips;
    const QString rtt = qEnvironmentVariable("REFSCOPE_BENCH_RTT_MS", QStringLiteral("0,20,50"));
    for (const QString &ms : rtt.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = ms.trimmed().toInt(&ok);
        if (!ok || value < 0) {
            std::fprintf(
                stderr, "REFSCOPE_BENCH_RTT_MS: not a list of milliseconds: %s\n", qPrintable(rtt));
            return 1;
        }
        roundTrips << value;
    }
    const QString baseline = qEnvironmentVariable("REFSCOPE_BENCH_BASELINE_BATCH");
    for (const int ms : std::as_const(roundTrips)) {
        const std::string suffix = "/rtt_ms:" + std::to_string(ms);
        benchmark::RegisterBenchmark(("BM_SharedSessionThreeProcesses" + suffix).c_str(),
            [ms](benchmark::State &state) {
                runSharedSession(state, QStringLiteral(REFSCOPE_BATCH_PATH), ms);
            })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        if (!baseline.isEmpty()) {
            benchmark::RegisterBenchmark(("BM_SharedSessionBaseline" + suffix).c_str(),
                [ms, baseline](benchmark::State &state) { runSharedSession(state, baseline, ms); })
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kSecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
