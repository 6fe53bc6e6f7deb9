// End to end: refscope-batch against the service emulator with a fixed reply latency, next to
// the same requests made by curl processes under xargs. Wall times, and over https the
// connections opened per 1,000 requests; every run's output is checked against the emulator's
// counts so that a broken run cannot pass as a fast one.
#include "benchsites.h"
#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "emulator/throwawaycertificate.h"
#include "engine/pagerank.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <iterator>
#include <utility>

namespace {

constexpr int kLatencyMs = 50;
constexpr int kThreads = 30;
constexpr int kSites = 1000;
constexpr int kRequestsPerSite = BenchSites::kRequestsPerSite;
constexpr int kRunTimeoutMs = 300'000;

// The ideal of a run limited to `threads` sites at a time: full waves, each site's replies one
// after another.
double idealSeconds(int sites, int threads)
{
    const int waves = (sites + threads - 1) / threads;
    return waves * kRequestsPerSite * kLatencyMs / 1000.0;
}

struct ProcessRun
{
    double seconds = 0;
    double cpuSeconds = 0; // user and system time of the program
    QString error; // empty when the program ran and exited 0
};

double childCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a program to its end; stdin and stdout from and to files when given. Killed after the
// time-out, so no child outlives the benchmark.
ProcessRun runProgram(const QString &program, const QStringList &args,
    const QString &stdinFile = {}, const QString &stdoutFile = {})
{
    QProcess p;
    if (!stdinFile.isEmpty())
        p.setStandardInputFile(stdinFile);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile);
    ProcessRun run;
    const double cpuBefore = childCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    p.start(program, args);
    if (!p.waitForStarted(10'000)) {
        run.error = program + QStringLiteral(": ") + p.errorString();
        return run;
    }
    if (!p.waitForFinished(kRunTimeoutMs)) {
        p.kill();
        p.waitForFinished(10'000);
        run.error = program + QStringLiteral(": timed out");
        return run;
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.cpuSeconds = childCpuSeconds() - cpuBefore;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        run.error = program + QStringLiteral(" failed (%1): ").arg(p.exitCode())
            + QString::fromLocal8Bit(p.readAllStandardError().right(500));
    return run;
}

// A run of refscope-batch over the sites, in a folder of its own with a throw-away settings
// file; an error when the result file or the requests the emulator got are not what they
// should be.
ProcessRun runBatch(const EmulatorThread &emulator, const QList<QByteArray> &sites, int threads,
    const QStringList &kinds = BenchSites::allKindsArgs(), int requestsPerSite = kRequestsPerSite)
{
    ProcessRun run;
    QTemporaryDir dir;
    const QString siteFile = dir.filePath(QStringLiteral("sites.txt"));
    const QString output = dir.filePath(QStringLiteral("out.csv"));
    if (!dir.isValid() || !BenchSites::writeLines(siteFile, sites)) {
        run.error = QStringLiteral("cannot write the site file");
        return run;
    }
    QStringList args {QStringLiteral("--config"), dir.filePath(QStringLiteral("refscope.ini")),
        QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
        QStringLiteral("--threads"), QString::number(threads), QStringLiteral("--interval"),
        QStringLiteral("0")};
    args << kinds << siteFile << QStringLiteral("-o") << output;
    run = runProgram(QStringLiteral(REFSCOPE_BATCH_PATH), args);
    if (run.error.isEmpty() && kinds == BenchSites::allKindsArgs())
        run.error = BenchSites::checkResults(output, sites);
    const int requests = emulator.emulator().totalRequests();
    if (run.error.isEmpty() && requests != sites.size() * requestsPerSite)
        run.error = QStringLiteral("%1 requests for %2 sites").arg(requests).arg(sites.size());
    return run;
}

void reportServer(benchmark::State &state, const EmulatorThread &emulator)
{
    state.counters["requests"] = emulator.emulator().totalRequests();
    state.counters["connections"] = emulator.emulator().connectionCount();
    state.counters["served_at_once"] = emulator.emulator().peakHeldReplies();
}

// A run that served more sites at once than its thread limit is no figure for the limit: it
// would pass as fast because it broke the rule.
QString limitError(const EmulatorThread &emulator, int threads, double seconds, double ideal)
{
    const int peak = emulator.emulator().peakHeldReplies();
    if (peak <= threads)
        return {};
    return QStringLiteral("%1 sites were served at once with a limit of %2 workers (wall %3 s, "
                          "%4 x the ideal %5 s)")
        .arg(peak)
        .arg(threads)
        .arg(seconds, 0, 'f', 2)
        .arg(ideal / seconds, 0, 'f', 2)
        .arg(ideal, 0, 'f', 1);
}

void BM_BatchEndToEnd(benchmark::State &state)
{
    const QList<QByteArray> sites = BenchSites::names(kSites);
    const double ideal = idealSeconds(kSites, kThreads);
    for (auto _ : state) {
        EmulatorThread emulator;
        emulator.setLatencyMs(kLatencyMs);
        if (!emulator.isListening()) {
            state.SkipWithError("the emulator does not listen");
            break;
        }
        ProcessRun run = runBatch(emulator, sites, kThreads);
        if (run.error.isEmpty())
            run.error = limitError(emulator, kThreads, run.seconds, ideal);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["sites_per_s"] = kSites / run.seconds;
        state.counters["ideal_s"] = ideal;
        state.counters["of_ideal"] = ideal / run.seconds;
        state.counters["cpu_s_per_1000_requests"]
            = run.cpuSeconds * 1000.0 / (kSites * kRequestsPerSite);
        reportServer(state, emulator);
    }
}
BENCHMARK(BM_BatchEndToEnd)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One site, two kinds, 200 ms replies: the ideal is the two replies, 0.4 s. What is over it is
// the program's own start, dispatch and end.
void BM_BatchOneSiteTwoKinds(benchmark::State &state)
{
    constexpr int latencyMs = 200;
    const double ideal = 2 * latencyMs / 1000.0;
    for (auto _ : state) {
        EmulatorThread emulator;
        emulator.setLatencyMs(latencyMs);
        if (!emulator.isListening()) {
            state.SkipWithError("the emulator does not listen");
            break;
        }
        const ProcessRun run = runBatch(emulator, BenchSites::names(1), 1,
            {QStringLiteral("--kinds"), QStringLiteral("4,10")}, 2);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["ideal_s"] = ideal;
        state.counters["x_ideal"] = run.seconds / ideal;
    }
}
BENCHMARK(BM_BatchOneSiteTwoKinds)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

// curl and xargs from the PATH; empty, with the benchmark skipped, when either is missing.
std::pair<QString, QString> curlAndXargs(benchmark::State &state)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    const QString xargs = QStandardPaths::findExecutable(QStringLiteral("xargs"));
    if (curl.isEmpty() || xargs.isEmpty()) {
        state.SkipWithError("curl or xargs is not installed");
        return {};
    }
    return {curl, xargs};
}

// The same 12,000 requests from curl processes, 30 at a time under xargs, each asking the sites
// of its line one URL after another on a connection it keeps: one site per process, or a
// thread's share of the sites per process (no process start between sites, so what stays
// between curl and the ideal is the emulator's own time per request).
void curlRun(benchmark::State &state, int sitesPerProcess)
{
    const auto [curl, xargs] = curlAndXargs(state);
    if (curl.isEmpty())
        return;
    const QList<QByteArray> sites = BenchSites::names(kSites);
    for (auto _ : state) {
        EmulatorThread emulator;
        emulator.setLatencyMs(kLatencyMs);
        QTemporaryDir dir;
        if (!emulator.isListening() || !dir.isValid()) {
            state.SkipWithError("no emulator or no temporary folder");
            break;
        }
        // One line per site: its URLs exactly as a worker builds them, in the worker's order.
        const ServiceHosts hosts = ServiceHosts::allAt(emulator.hostAndPort());
        QList<QByteArray> lines;
        QByteArray line;
        for (qsizetype i = 0; i < sites.size(); ++i) {
            const QByteArray &site = sites[i];
            for (const int kind : QueryKinds::kOrder) {
                if (kind == 9)
                    continue;
                const QByteArray url = kind == 6
                    ? PageRank::requestUrl(
                        hosts.googleToolbarHost, ServiceCatalog::makePlainText(site))
                    : ServiceCatalog::queryUrl(kind, site, false, hosts);
                line += (line.isEmpty() ? "" : " ") + url;
            }
            if ((i + 1) % sitesPerProcess == 0 || i + 1 == sites.size()) {
                lines << line;
                line.clear();
            }
        }
        const QString urlFile = dir.filePath(QStringLiteral("urls.txt"));
        const QString report = dir.filePath(QStringLiteral("codes.txt"));
        if (!BenchSites::writeLines(urlFile, lines)) {
            state.SkipWithError("cannot write the URL file");
            break;
        }
        QStringList args {QStringLiteral("-P"), QString::number(kThreads), QStringLiteral("-L"),
            QStringLiteral("1"), curl, QStringLiteral("-s"), QStringLiteral("-g"),
            QStringLiteral("-w"), QStringLiteral("%{http_code} %{num_connects}\\n")};
        // A shorter last line leaves some unused, which curl passes over.
        for (int i = 0; i < kRequestsPerSite * sitesPerProcess; ++i)
            args << QStringLiteral("-o") << QStringLiteral("/dev/null");
        const ProcessRun run = runProgram(xargs, args, urlFile, report);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        // Every request answered 200, on one connection per process.
        QFile f(report);
        if (!f.open(QIODevice::ReadOnly)) {
            state.SkipWithError("no curl report");
            break;
        }
        int ok = 0;
        int connects = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2 && parts[0] == "200") {
                ++ok;
                connects += parts[1].toInt();
            }
        }
        if (ok != kSites * kRequestsPerSite || emulator.emulator().totalRequests() != ok) {
            state.SkipWithError(qPrintable(QStringLiteral("%1 of %2 requests answered 200")
                                               .arg(ok)
                                               .arg(kSites * kRequestsPerSite)));
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["sites_per_s"] = kSites / run.seconds;
        state.counters["of_ideal"] = idealSeconds(kSites, kThreads) / run.seconds;
        state.counters["curl_connects"] = connects;
        state.counters["processes"] = double(lines.size());
        reportServer(state, emulator);
    }
}

void BM_XargsCurl(benchmark::State &state)
{
    curlRun(state, 1);
}
BENCHMARK(BM_XargsCurl)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_CurlKeptConnections(benchmark::State &state)
{
    curlRun(state, (kSites + kThreads - 1) / kThreads);
}
BENCHMARK(BM_CurlKeptConnections)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One full wave against a single site: with 30 threads, 30 sites should take about as long as
// one (12 replies).
void BM_BatchOneWave(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    const QList<QByteArray> sites = BenchSites::names(count);
    for (auto _ : state) {
        EmulatorThread emulator;
        emulator.setLatencyMs(kLatencyMs);
        if (!emulator.isListening()) {
            state.SkipWithError("the emulator does not listen");
            break;
        }
        ProcessRun run = runBatch(emulator, sites, kThreads);
        if (run.error.isEmpty())
            run.error = limitError(emulator, kThreads, run.seconds, idealSeconds(count, kThreads));
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["ideal_s"] = idealSeconds(count, kThreads);
        reportServer(state, emulator);
    }
}
BENCHMARK(BM_BatchOneWave)
    ->ArgName("sites")
    ->Arg(1)
    ->Arg(kThreads)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// --- https: connections per 1,000 requests, with and without reuse -----------------------

constexpr int kHttpsLatencyMs = 5;
constexpr int kHttpsHosts = 12;

// The 12 service host keys that requests go to, each at a name of its own; kind 7 moves from
// baiduWebHost (kind 2's) to googleNewsHost, which no request uses (kind 9 asks nothing), so
// every asking kind has its host.
const char *const kServicesJson = R"({"kinds": [{"kind": 7, "host": "googleNewsHost"}]})";
QByteArray ServiceHosts::*const kRequestHosts[] = {&ServiceHosts::googleWebHost,
    &ServiceHosts::googleNewsHost, &ServiceHosts::googleToolbarHost, &ServiceHosts::baiduWebHost,
    &ServiceHosts::baiduNewsHost, &ServiceHosts::yahooWebHost, &ServiceHosts::yahooCnSitemapHost,
    &ServiceHosts::yahooCnNewsHost, &ServiceHosts::sogouWebHost, &ServiceHosts::sogouNewsHost,
    &ServiceHosts::sosoNewsHost, &ServiceHosts::chinazOutlinkHost};
static_assert(std::size(kRequestHosts) == kHttpsHosts);

// A loopback https emulator with a throw-away certificate for s1.localhost .. s12.localhost
// (libcurl takes every *.localhost to 127.0.0.1 itself), and a settings folder that points
// one service host at each name.
struct HttpsSetup
{
    HttpsSetup()
        : certificate(hostNames())
        , emulator(certificate.serverConfiguration())
    {
        if (!certificate.isValid()) {
            error = certificate.errorString();
            return;
        }
        if (!emulator.isListening() || !dir.isValid()) {
            error = QStringLiteral("no https emulator or no temporary folder");
            return;
        }
        hosts = ServiceHosts::defaults();
        for (size_t i = 0; i < std::size(kRequestHosts); ++i)
            hosts.*kRequestHosts[i] = "https://s" + QByteArray::number(int(i) + 1)
                + ".localhost:" + QByteArray::number(emulator.port());
        QByteArray ini = "[hosts]\n";
        for (const QString &key : ServiceHosts::keyNames())
            ini += key.toLatin1() + '=' + hosts.value(key.toLatin1()) + '\n';
        QFile iniFile(config());
        QFile json(dir.filePath(QStringLiteral("services.json")));
        if (!iniFile.open(QIODevice::WriteOnly) || iniFile.write(ini) != ini.size()
            || !json.open(QIODevice::WriteOnly) || json.write(kServicesJson) < 0) {
            error = QStringLiteral("cannot write the settings");
            return;
        }
        iniFile.close();
        json.close();
        definitions = ServiceDefinitions::inForce(json.fileName(), &error);
    }

    static QStringList hostNames()
    {
        QStringList names;
        for (int i = 1; i <= kHttpsHosts; ++i)
            names << QStringLiteral("s%1.localhost").arg(i);
        return names;
    }
    QString config() const { return dir.filePath(QStringLiteral("refscope.ini")); }

    // Every request reached its host: 12 names, each asked once per site; no handshake failed.
    QString checkServer(int sites) const
    {
        const QHash<QByteArray, int> byHost = emulator.emulator().requestsByHost();
        if (byHost.size() != kHttpsHosts)
            return QStringLiteral("%1 host names asked, not %2")
                .arg(byHost.size())
                .arg(kHttpsHosts);
        for (auto it = byHost.cbegin(); it != byHost.cend(); ++it) {
            if (it.value() != sites)
                return QStringLiteral("%1 got %2 requests for %3 sites")
                    .arg(QString::fromLatin1(it.key()))
                    .arg(it.value())
                    .arg(sites);
        }
        if (emulator.failedHandshakes() != 0)
            return QStringLiteral("%1 failed handshakes").arg(emulator.failedHandshakes());
        return {};
    }

    void report(benchmark::State &state, const ProcessRun &run) const
    {
        const int requests = emulator.totalRequests();
        const int connections = emulator.connectionCount();
        state.SetIterationTime(run.seconds);
        state.counters["wall_s"] = run.seconds;
        state.counters["requests"] = requests;
        state.counters["connections"] = connections;
        state.counters["connections_per_1000_requests"]
            = requests > 0 ? connections * 1000.0 / requests : 0;
        state.counters["hosts"] = double(emulator.emulator().requestsByHost().size());
    }

    ThrowawayCertificate certificate;
    EmulatorThread emulator;
    QTemporaryDir dir;
    ServiceHosts hosts;
    std::shared_ptr<const ServiceDefinitions> definitions;
    QString error;
};

// refscope-batch: 30 worker threads, each with its libcurl session for the whole run.
void BM_HttpsBatchWithReuse(benchmark::State &state)
{
    const QList<QByteArray> sites = BenchSites::names(kSites);
    for (auto _ : state) {
        HttpsSetup https;
        if (!https.error.isEmpty()) {
            state.SkipWithError(qPrintable(https.error));
            break;
        }
        https.emulator.setLatencyMs(kHttpsLatencyMs);
        const QString siteFile = https.dir.filePath(QStringLiteral("sites.txt"));
        const QString output = https.dir.filePath(QStringLiteral("out.csv"));
        if (!BenchSites::writeLines(siteFile, sites)) {
            state.SkipWithError("cannot write the site file");
            break;
        }
        QStringList args {QStringLiteral("--config"), https.config(), QStringLiteral("--ca-file"),
            https.certificate.certificatePath(), QStringLiteral("--threads"),
            QString::number(kThreads), QStringLiteral("--interval"), QStringLiteral("0")};
        args << BenchSites::allKindsArgs() << siteFile << QStringLiteral("-o") << output;
        ProcessRun run = runProgram(QStringLiteral(REFSCOPE_BATCH_PATH), args);
        if (run.error.isEmpty())
            run.error = BenchSites::checkResults(output, sites);
        if (run.error.isEmpty())
            run.error = https.checkServer(kSites);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        https.report(state, run);
        state.counters["threads"] = kThreads;
    }
}
BENCHMARK(BM_HttpsBatchWithReuse)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Without reuse: one curl process per request, 30 at a time under xargs, each with its own
// connection and full handshake.
void BM_HttpsCurlPerRequest(benchmark::State &state)
{
    const auto [curl, xargs] = curlAndXargs(state);
    if (curl.isEmpty())
        return;
    const QList<QByteArray> sites = BenchSites::names(kSites);
    for (auto _ : state) {
        HttpsSetup https;
        if (!https.error.isEmpty()) {
            state.SkipWithError(qPrintable(https.error));
            break;
        }
        https.emulator.setLatencyMs(kHttpsLatencyMs);
        // The URLs exactly as the workers build them, in their order.
        QList<QByteArray> urls;
        for (const QByteArray &site : sites) {
            for (const int kind : QueryKinds::kOrder) {
                const ServiceDefinition &def = https.definitions->kind(kind);
                if (def.reader == ServiceDefinition::Reader::PageRank)
                    urls << PageRank::requestUrl(
                        https.hosts.value(def.request.host), ServiceCatalog::makePlainText(site));
                else if (def.reader == ServiceDefinition::Reader::Markers)
                    urls << ServiceCatalog::queryUrl(
                        kind, site, false, https.hosts, *https.definitions);
            }
        }
        const QString urlFile = https.dir.filePath(QStringLiteral("urls.txt"));
        const QString report = https.dir.filePath(QStringLiteral("codes.txt"));
        if (!BenchSites::writeLines(urlFile, urls)) {
            state.SkipWithError("cannot write the URL file");
            break;
        }
        const QStringList args {QStringLiteral("-P"), QString::number(kThreads),
            QStringLiteral("-d"), QStringLiteral("\n"), QStringLiteral("-n"), QStringLiteral("1"),
            curl, QStringLiteral("-s"), QStringLiteral("-g"), QStringLiteral("--cacert"),
            https.certificate.certificatePath(), QStringLiteral("-o"), QStringLiteral("/dev/null"),
            QStringLiteral("-w"), QStringLiteral("%{http_code} %{num_connects}\\n")};
        ProcessRun run = runProgram(xargs, args, urlFile, report);
        QFile f(report);
        int ok = 0;
        if (run.error.isEmpty() && f.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : f.readAll().split('\n'))
                ok += line == "200 1" ? 1 : 0;
        }
        if (run.error.isEmpty() && ok != urls.size())
            run.error
                = QStringLiteral("%1 of %2 requests answered 200 on a connection of their own")
                      .arg(ok)
                      .arg(urls.size());
        if (run.error.isEmpty() && https.emulator.totalRequests() != ok)
            run.error = QStringLiteral("the emulator got %1 requests, curl reports %2")
                            .arg(https.emulator.totalRequests())
                            .arg(ok);
        if (run.error.isEmpty())
            run.error = https.checkServer(kSites);
        if (!run.error.isEmpty()) {
            state.SkipWithError(qPrintable(run.error));
            break;
        }
        https.report(state, run);
        state.counters["processes"] = double(urls.size());
    }
}
BENCHMARK(BM_HttpsCurlPerRequest)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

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
