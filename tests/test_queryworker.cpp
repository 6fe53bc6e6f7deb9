#include "core/gbk.h"
#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/proxyrotation.h"
#include "engine/queryworker.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicegate.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"
#include "support/loopbackproxy.h"
#include "support/qtprinters.h"
#include "support/resultrecorder.h"
#include "support/scriptedhttpserver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

class QueryWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(emulator.isListening());
        ASSERT_TRUE(started);
    }

    void tick(std::initializer_list<int> kinds)
    {
        for (int k = 1; k <= RunSettings::kKindCount; ++k)
            settings.setKind(k, false);
        for (int k : kinds)
            settings.setKind(k, true);
    }

    // A task for the site with the ticked kinds, reporting as row id.
    std::unique_ptr<QueryTask> task(const QByteArray &site, qint64 id = 77, int interval = 0,
        std::shared_ptr<const ServiceHosts> hosts = {})
    {
        auto t = std::make_unique<QueryTask>();
        t->receiver = &recorder;
        t->siteText = site;
        t->rowId = id;
        t->intervalSeconds = interval;
        t->kinds = settings.kinds();
        t->hosts = hosts ? hosts : std::make_shared<const ServiceHosts>(emulator.hosts());
        t->definitions = definitions;
        return t;
    }

    // Runs site on the fixture's worker to its end and returns its results.
    std::vector<QueryResult> run(
        const QByteArray &site, int interval = 0, std::shared_ptr<const ServiceHosts> hosts = {})
    {
        const size_t before = recorder.sitesDone().size();
        EXPECT_TRUE(worker.assign(task(site, 77, interval, hosts)));
        EXPECT_TRUE(recorder.waitSitesDone(int(before) + 1));
        // The site's end comes once, after every result.
        EXPECT_EQ(recorder.sitesDone().size(), before + 1);
        EXPECT_EQ(recorder.sitesDone().back(), 77);
        EXPECT_EQ(recorder.resultsBeforeLastDone(), recorder.results().size());
        // Idle again right after its end: the next site may come at once.
        for (int i = 0; i < 200 && !worker.isIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(worker.isIdle());
        return recorder.results();
    }

    EmulatorThread emulator;
    RunSettings settings;
    ResultRecorder recorder;
    std::shared_ptr<const ServiceDefinitions> definitions
        = std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn());
    // Short back-offs, so that refusals can be shown in a test's time.
    ServiceGate gate {ServiceGate::Settings {0, 50, 400, 5}};
    QueryWorker worker {settings, gate, nullptr};
    bool started = worker.start();
};

using Reason = QueryAnswer::Reason;

QByteArray *mixedField(ServiceHosts &hosts, const QByteArray &key)
{
    static const std::pair<const char *, QByteArray ServiceHosts::*> fields[] = {
        {"yahooCnSitemapHost", &ServiceHosts::yahooCnSitemapHost},
        {"googleToolbarHost", &ServiceHosts::googleToolbarHost},
        {"googleNewsHost", &ServiceHosts::googleNewsHost},
        {"sosoNewsHost", &ServiceHosts::sosoNewsHost},
        {"yahooCnNewsHost", &ServiceHosts::yahooCnNewsHost},
    };
    for (const auto &[name, field] : fields) {
        if (key == name)
            return &(hosts.*field);
    }
    return nullptr;
}

// The kinds of the results, in arrival order.
std::vector<int> kindsOf(const std::vector<QueryResult> &results)
{
    std::vector<int> kinds;
    for (const QueryResult &r : results)
        kinds.push_back(static_cast<int>(r.kind));
    return kinds;
}

TEST_F(QueryWorkerTest, EveryTickedKindReportsItsCountInTheFixedOrderThenTheEnd)
{
    tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // An even and an odd length: GBK and UTF-8 pages for kinds 1, 2 and 7.
    bool first = true;
    for (const QByteArray &site : {QByteArray("example.com"), QByteArray("abc.example")}) {
        recorder.reset();
        emulator.resetStatistics();
        const auto results = run(site);
        ASSERT_EQ(results.size(), 13u) << site.constData();
        for (size_t i = 0; i < 13; ++i) {
            const int kind = QueryKinds::kOrder[i];
            EXPECT_EQ(static_cast<int>(results[i].kind), kind);
            EXPECT_EQ(results[i].rowId, 77);
            const qint64 expected = kind == 9 ? 0
                : kind == 6                   ? ServiceEmulator::expectedRank(site)
                                              : ServiceEmulator::expectedCount(kind, site);
            EXPECT_EQ(results[i].answer, QueryAnswer::value(expected))
                << "kind " << kind << " site " << site.constData();
        }
        // Kind 9 asks nothing; the other twelve share one connection, which the next site
        // goes on using.
        EXPECT_EQ(emulator.totalRequests(), 12);
        EXPECT_EQ(emulator.connectionCount(), first ? 1 : 0);
        first = false;
    }
}

// A retired service on its built-in host is not asked: its cell says so. The same kinds
// pointed at the emulator are asked and read as before.
TEST_F(QueryWorkerTest, RetiredKindsAreAskedOnlyWhenPointedElsewhere)
{
    tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    const std::set<int> retired {3, 6, 9, 11, 12};
    const ServiceHosts emulated = emulator.hosts();
    ServiceHosts mixed = emulated;
    for (const char *key : {"yahooCnSitemapHost", "googleToolbarHost", "googleNewsHost",
             "sosoNewsHost", "yahooCnNewsHost"})
        *mixedField(mixed, key) = ServiceHosts::defaults().value(key);
    const QByteArray site = "example.com";
    auto results = run(site, 0, std::make_shared<const ServiceHosts>(mixed));
    ASSERT_EQ(results.size(), 13u);
    for (const QueryResult &r : results) {
        const int kind = static_cast<int>(r.kind);
        if (retired.count(kind)) {
            EXPECT_EQ(r.answer, QueryAnswer::retired()) << kind;
        } else {
            EXPECT_EQ(r.answer, QueryAnswer::value(ServiceEmulator::expectedCount(kind, site)))
                << kind;
        }
    }
    // Only the eight live kinds reached a server.
    EXPECT_EQ(emulator.totalRequests(), 8);

    recorder.reset();
    emulator.resetStatistics();
    results = run(site, 0, std::make_shared<const ServiceHosts>(emulated));
    ASSERT_EQ(results.size(), 13u);
    for (const QueryResult &r : results)
        EXPECT_TRUE(r.answer.isCount()) << static_cast<int>(r.kind);
    EXPECT_EQ(emulator.totalRequests(), 12);
}

// The shipped API definitions, end to end through the worker and the emulator: the key in a
// header (Open PageRank) and in the URL (Google Custom Search) chooses the reply.
TEST_F(QueryWorkerTest, ApiDefinitionsReadCountsAndTellRefusalsFromFailures)
{
    auto defs = ServiceDefinitions::builtIn();
    for (const char *resource :
        {":/refscope/services-openpagerank.json", ":/refscope/services-google-cse.json"}) {
        QFile file(QString::fromLatin1(resource));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString error;
        const auto over = defs.overriddenBy(file.readAll(), QString::fromLatin1(resource), &error);
        ASSERT_TRUE(over) << error.toStdString();
        defs = *over;
    }
    definitions = std::make_shared<const ServiceDefinitions>(defs);
    tick({1, 6});
    const QByteArray site = "example.com";
    const struct
    {
        const char *key;
        QueryAnswer google;
        QueryAnswer pageRank;
    } cases[] = {
        {"k-123", QueryAnswer::value(ServiceEmulator::expectedCount(1, site)),
            QueryAnswer::value(ServiceEmulator::expectedRank(site))},
        {"badkey", QueryAnswer::blocked(Reason::InvalidKey, 400),
            QueryAnswer::blocked(Reason::InvalidKey, 401)},
        {"spentkey", QueryAnswer::blocked(Reason::QuotaUsed, 429),
            QueryAnswer::blocked(Reason::QuotaUsed, 429)},
        {"garbledkey", QueryAnswer::failed(Reason::PageNotRecognised),
            QueryAnswer::failed(Reason::PageNotRecognised)},
    };
    for (const auto &c : cases) {
        recorder.reset();
        emulator.resetStatistics();
        auto t = task(site);
        t->secrets = std::make_shared<const SecretValues>(SecretValues {
            {QStringLiteral("OPENPAGERANK_KEY"), c.key}, {QStringLiteral("GOOGLE_CSE_KEY"), c.key},
            {QStringLiteral("GOOGLE_CSE_CX"), "cx1"}});
        ASSERT_TRUE(worker.assign(std::move(t)));
        ASSERT_TRUE(recorder.waitSitesDone(1));
        const auto results = recorder.results();
        ASSERT_EQ(results.size(), 2u) << c.key;
        EXPECT_EQ(results[0].answer, c.google) << c.key;
        EXPECT_EQ(results[1].answer, c.pageRank) << c.key;
        EXPECT_EQ(emulator.requestCount(1), 1);
        EXPECT_EQ(emulator.requestCount(6), 1);
        for (int i = 0; i < 200 && !worker.isIdle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A site the API does not know: a true 0.
    recorder.reset();
    auto t = task("noresult.example");
    t->secrets = std::make_shared<const SecretValues>(
        SecretValues {{QStringLiteral("OPENPAGERANK_KEY"), "k"},
            {QStringLiteral("GOOGLE_CSE_KEY"), "k"}, {QStringLiteral("GOOGLE_CSE_CX"), "cx1"}});
    ASSERT_TRUE(worker.assign(std::move(t)));
    ASSERT_TRUE(recorder.waitSitesDone(1));
    EXPECT_EQ(recorder.results()[0].answer, QueryAnswer::value(0));
    EXPECT_EQ(recorder.results()[1].answer, QueryAnswer::value(0));
    for (int i = 0; i < 200 && !worker.isIdle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // No key set: nothing is sent, the cell says why.
    recorder.reset();
    emulator.resetStatistics();
    const auto results = run(site);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].answer, QueryAnswer::failed(Reason::MissingKey));
    EXPECT_EQ(results[1].answer, QueryAnswer::failed(Reason::MissingKey));
    EXPECT_EQ(emulator.totalRequests(), 0);
}

TEST_F(QueryWorkerTest, OnlyTickedKindsRun)
{
    tick({13, 2, 9});
    const auto results = run("site.example");
    EXPECT_EQ(kindsOf(results), (std::vector<int> {2, 13, 9}));
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[2].answer, QueryAnswer::value(0));
}

TEST_F(QueryWorkerTest, EmptySiteOrNoKindReportsOnlyTheEnd)
{
    tick({1, 2});
    auto results = run("");
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(emulator.totalRequests(), 0);

    recorder.reset();
    tick({});
    QElapsedTimer clock;
    clock.start();
    results = run("site.example", 1);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(emulator.totalRequests(), 0);
    // The interval is waited even when nothing was asked.
    EXPECT_GE(clock.elapsed(), 900);
}

// Every shape a service's answer takes, for every kind, through the worker and a real server:
// the emulator serves each shape by a word in the site.
TEST_F(QueryWorkerTest, EveryKindTellsCountsZerosRefusalsAndFailuresApart)
{
    tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    const auto &defs = ServiceDefinitions::builtIn();
    enum class Shape {
        Value,
        NoResult,
        BlockPage,
        Status429,
        Captcha,
        Unterminated,
        NoMarker,
        Huge
    };
    const struct
    {
        const char *site;
        Shape shape;
    } sites[] = {
        {"plain.example", Shape::Value},
        {"noresult.example", Shape::NoResult},
        {"blockpage.example", Shape::BlockPage},
        {"fail429.example", Shape::Status429},
        {"captcha.example", Shape::Captcha},
        {"unterminated.example", Shape::Unterminated},
        {"nomarker.example", Shape::NoMarker},
        {"hugecount.example", Shape::Huge},
    };
    for (const auto &c : sites) {
        recorder.reset();
        // Every site alone: the refusals of one must not hold back the next.
        gate.reset();
        const auto results = run(c.site);
        ASSERT_EQ(results.size(), 13u) << c.site;
        // Every kind asks the one emulator: after five refusals in a row it is paused.
        int refusals = 0;
        for (const QueryResult &r : results) {
            const int kind = static_cast<int>(r.kind);
            const ServiceDefinition &def = defs.kind(kind);
            const bool markers = def.reader == ServiceDefinition::Reader::Markers;
            QueryAnswer expected = QueryAnswer::value(kind == 6
                    ? ServiceEmulator::expectedRank(c.site)
                    : (kind == 9 ? 0 : ServiceEmulator::expectedCount(kind, c.site)));
            switch (c.shape) {
            case Shape::Value:
            case Shape::Huge:
                break;
            case Shape::NoResult:
                if (markers)
                    expected = QueryAnswer::value(0);
                break;
            case Shape::BlockPage:
                if (markers)
                    expected = QueryAnswer::blocked(Reason::VerificationPage);
                break;
            case Shape::Status429:
                if (kind != 9)
                    expected = QueryAnswer::blocked(Reason::HttpStatus, 429);
                break;
            case Shape::Captcha:
                if (!def.blockPaths.isEmpty())
                    expected = QueryAnswer::blocked(Reason::VerificationPage);
                break;
            case Shape::Unterminated:
                if (markers)
                    expected = QueryAnswer::failed(Reason::PageNotRecognised);
                break;
            case Shape::NoMarker:
                if (kind != 9)
                    expected = QueryAnswer::failed(Reason::PageNotRecognised);
                break;
            }
            // Five refusals in a row pause the host; a count breaks the row.
            if (kind != 9) {
                if (refusals >= 5)
                    expected = QueryAnswer::blocked(Reason::ServicePaused);
                else if (expected.outcome == QueryAnswer::Outcome::Blocked)
                    ++refusals;
                else if (expected.isCount())
                    refusals = 0;
            }
            EXPECT_EQ(r.answer, expected) << c.site << " kind " << kind;
        }
    }
    // The huge count is read whole, not clamped to 32 bits.
    EXPECT_EQ(ServiceEmulator::expectedCount(4, "hugecount.example"), 99999999999);
}

// What a page writes between the markers, read by the worker from a real fetch.
TEST_F(QueryWorkerTest, CountFormsOnAPage)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    const auto hosts = std::make_shared<const ServiceHosts>(
        ServiceHosts::allAt("127.0.0.1:" + QByteArray::number(server.port())));
    const ServiceDefinition &baidu = definitions->kind(2);
    const struct
    {
        const char *between;
        QueryAnswer answer;
    } cases[] = {
        {"约1,230", QueryAnswer::value(1230)},
        {"12万", QueryAnswer::value(120000)},
        {"约 12 万", QueryAnswer::value(120000)},
        {"3亿", QueryAnswer::value(300000000)},
        {"1.5亿", QueryAnswer::value(150000000)},
        {"1.2万", QueryAnswer::value(12000)},
        {"9,223,372,036,854,775,807", QueryAnswer::value(std::numeric_limits<qint64>::max())},
        {"9,223,372,036,854,775,808", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"1.23456万", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"1.5", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"42abc", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"1e5", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"-5", QueryAnswer::failed(Reason::PageNotRecognised)},
        {"+5", QueryAnswer::value(5)},
    };
    tick({2});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.between);
        const QByteArray page = "<html><body><div>" + baidu.countStart
            + Gbk::fromUnicode(QString::fromUtf8(c.between)) + baidu.countEnd
            + "/div></body></html>";
        ScriptedResponse response = ScriptedResponse::ok(page);
        response.headers.append(
            qMakePair(QByteArray("Content-Type"), QByteArray("text/html; charset=gbk")));
        server.enqueue(response);
        recorder.reset();
        const auto results = run("count.example", 0, hosts);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].answer, c.answer);
    }
}

TEST_F(QueryWorkerTest, AFailedFetchSaysWhy)
{
    tick({1, 6});
    const auto results = run("fail500.example");
    ASSERT_EQ(results.size(), 2u);
    for (const QueryResult &r : results)
        EXPECT_EQ(r.answer, QueryAnswer::failed(Reason::HttpStatus, 500));
}

// A "#" or a '"' of the site travels as data: the server sees the whole site, and kind 13 drops
// only the quotes the option added.
TEST_F(QueryWorkerTest, HashAndQuoteInASiteReachTheServer)
{
    tick({4, 6, 13});
    settings.doubleQuote = 1;
    for (const QByteArray &site : {QByteArray("h#frag.com"), QByteArray("a\"b.com")}) {
        recorder.reset();
        const auto results = run(site);
        ASSERT_EQ(results.size(), 3u);
        EXPECT_EQ(results[0].answer, QueryAnswer::value(ServiceEmulator::expectedCount(4, site)))
            << site.constData();
        // The page-rank checksum matched, so the whole text arrived.
        EXPECT_EQ(results[1].answer, QueryAnswer::value(ServiceEmulator::expectedRank(site)))
            << site.constData();
        EXPECT_EQ(results[2].answer, QueryAnswer::value(ServiceEmulator::expectedCount(13, site)))
            << site.constData();
    }
    const QList<QByteArray> paths = emulator.paths();
    EXPECT_TRUE(paths.contains("/web?query=%22h%23frag%2Ecom%22"));
    EXPECT_TRUE(paths.contains("/?h=a%22b%2Ecom"));
}

TEST_F(QueryWorkerTest, UnreachableHostFailsEveryKindAndStillEnds)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(probe.serverPort());
    probe.close();
    tick({1, 6, 9, 13});
    const auto results
        = run("site.example", 0, std::make_shared<const ServiceHosts>(ServiceHosts::allAt(closed)));
    ASSERT_EQ(results.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(results[i].answer, QueryAnswer::failed(Reason::Unreachable));
    // Kind 9 asks nothing.
    EXPECT_EQ(results[3].answer, QueryAnswer::value(0));
}

// With no file descriptor left the site is not asked: no answer at all (never 失败), the local
// fault told once for the row, and the site still ends. With descriptors again it is asked.
TEST_F(QueryWorkerTest, NoDescriptorLeftLeavesTheSiteNotAskedAndSaysSo)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizers' runtime opens a pipe to check memory it is asked about (UBSan's vptr
    // check): with no descriptor left it takes every object for a bad one.
    GTEST_SKIP() << "the sanitizers need file descriptors of their own";
#endif
    tick({1, 2});
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 256);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0 && filler.size() < 1024;)
        filler.push_back(fd);
    ASSERT_TRUE(worker.assign(task("site.example")));
    const bool ended = recorder.waitSitesDone(1);
    for (const int fd : filler)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(ended);
    EXPECT_TRUE(recorder.results().empty());
    EXPECT_EQ(recorder.localFaults(), std::vector<qint64> {77});

    recorder.reset();
    const auto results = run("site.example");
    ASSERT_EQ(results.size(), 2u);
    for (const QueryResult &r : results)
        EXPECT_TRUE(r.answer.isCount());
    EXPECT_TRUE(recorder.localFaults().empty());
}

TEST_F(QueryWorkerTest, SiteIsQueriedInLowerCaseAndQuotesSkipKind13)
{
    tick({1, 6, 13, 8});
    settings.doubleQuote = 1;
    const auto results = run("Shop.EXAMPLE");
    ASSERT_EQ(results.size(), 4u);
    // The page rank checksum is over the lower-cased text, so the emulator accepts it.
    EXPECT_EQ(results[1].answer, QueryAnswer::value(ServiceEmulator::expectedRank("shop.example")));
    const QList<QByteArray> paths = emulator.paths();
    ASSERT_EQ(paths.size(), 4);
    EXPECT_TRUE(paths[0].endsWith("link%3A%22shop%2Eexample%22")) << paths[0].constData();
    EXPECT_TRUE(paths[1].contains("&q=info:shop.example&ch=")) << paths[1].constData();
    EXPECT_TRUE(paths[2].endsWith("/?h=shop%2Eexample")) << paths[2].constData();
    EXPECT_TRUE(paths[3].endsWith("word=%22shop%2Eexample%22")) << paths[3].constData();
}

TEST_F(QueryWorkerTest, AbortEndsTheTransferAndTheWaitButStillReportsTheEnd)
{
    tick({1, 2});
    ASSERT_TRUE(worker.assign(task("slow.example", 5, 600)));
    // Let the first request reach the emulator, which holds it for 6 s.
    for (int i = 0; i < 200 && emulator.connectionCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gate.interrupt();
    worker.abort();
    ASSERT_TRUE(recorder.waitSitesDone(1, std::chrono::seconds(4)));
    EXPECT_EQ(recorder.sitesDone(), std::vector<qint64> {5});
    // An aborted query is not asked: no result for it.
    EXPECT_TRUE(recorder.results().empty());
    worker.join();
}

// One worker, site after site, on the connection it opened for the first.
TEST_F(QueryWorkerTest, SitesAfterSitesReuseTheConnection)
{
    tick({4, 10});
    size_t expected = 0;
    for (const QByteArray site : {"one.example", "two.example", "three.example"}) {
        expected += 2;
        ASSERT_EQ(run(site).size(), expected);
    }
    EXPECT_EQ(emulator.totalRequests(), 6);
    EXPECT_EQ(emulator.connectionCount(), 1);
}

TEST_F(QueryWorkerTest, AFailedFetchIsTriedAgainAsOftenAsTheSettingsSay)
{
    tick({4});
    settings.retries = 2;
    QElapsedTimer clock;
    clock.start();
    const auto results = run("fail500.example");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].answer, QueryAnswer::failed(Reason::HttpStatus, 500));
    EXPECT_EQ(emulator.totalRequests(), 3);
    // 1 s, then 2 s between the tries.
    EXPECT_GE(clock.elapsed(), 2900);

    // A refusal is no failure to retry: it backs off instead.
    recorder.reset();
    emulator.resetStatistics();
    EXPECT_EQ(run("fail429.example")[0].answer, QueryAnswer::blocked(Reason::HttpStatus, 429));
    EXPECT_EQ(emulator.totalRequests(), 1);
}

TEST_F(QueryWorkerTest, RequestsToOneHostKeepTheirGap)
{
    tick({4, 10, 11});
    settings.serviceGapMs = 300;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run("gap.example").size(), 3u);
    // Three requests to one host: two gaps between them.
    EXPECT_GE(clock.elapsed(), 590);
}

// A service that refuses again and again backs off, then is paused for the run, while another
// service (another host) goes on answering.
TEST_F(QueryWorkerTest, AServiceRefusingFiveTimesIsPausedWhileAnotherGoesOn)
{
    tick({4, 8});
    EmulatorThread refusing;
    refusing.setStatusOverride(429);
    ServiceHosts split = emulator.hosts();
    split.sogouWebHost = refusing.hostAndPort();
    const auto hosts = std::make_shared<const ServiceHosts>(split);
    for (int i = 0; i < 7; ++i) {
        const QByteArray site = "site" + QByteArray::number(i) + ".example";
        const auto results = run(site, 0, hosts);
        ASSERT_EQ(results.size(), size_t(2 * (i + 1)));
        EXPECT_EQ(results[results.size() - 2].answer,
            i < 5 ? QueryAnswer::blocked(Reason::HttpStatus, 429)
                  : QueryAnswer::blocked(Reason::ServicePaused))
            << i;
        EXPECT_EQ(
            results.back().answer, QueryAnswer::value(ServiceEmulator::expectedCount(8, site)))
            << i;
    }
    EXPECT_TRUE(gate.isPaused(split.sogouWebHost));
    EXPECT_FALSE(gate.isPaused(split.baiduNewsHost));
    // A paused host is asked no more.
    EXPECT_EQ(refusing.totalRequests(), 5);
    EXPECT_EQ(emulator.totalRequests(), 7);

    // A new run forgets.
    gate.reset();
    EXPECT_FALSE(gate.isPaused(split.sogouWebHost));
}

TEST_F(QueryWorkerTest, AStopDuringABackOffEndsTheSiteAtOnce)
{
    tick({4, 10});
    ServiceGate slow {ServiceGate::Settings {0, 60000, 60000, 5}};
    QueryWorker patient {settings, slow, nullptr};
    ASSERT_TRUE(patient.start());
    // The first refusal holds the host back a minute; the second kind waits for it.
    ASSERT_TRUE(patient.assign(task("fail429.example", 9)));
    for (int i = 0; i < 400 && recorder.results().empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(recorder.results().size(), 1u);
    QElapsedTimer clock;
    clock.start();
    slow.interrupt();
    ASSERT_TRUE(recorder.waitSitesDone(1, std::chrono::seconds(5)));
    EXPECT_LT(clock.elapsed(), 5000);
    // The kind still waiting was not asked.
    EXPECT_EQ(recorder.results().size(), 1u);
}

// Each site goes through its proxy from the list; one that does not answer three times in a row
// is set aside and the sites after that go through the others.
TEST_F(QueryWorkerTest, SitesGoThroughTheirProxyAndADeadOneIsSetAside)
{
    tick({4});
    LoopbackProxy good;
    ASSERT_TRUE(good.isListening());
    const QByteArray dead
        = "http://127.0.0.1:" + QByteArray::number(ScriptedHttpServer::closedPort());
    auto proxies = std::make_shared<ProxyRotation>(
        ProxyRotation::Mode::List, QList<QByteArray> {dead, good.url()});
    std::vector<QueryAnswer> answers;
    for (int i = 0; i < 8; ++i) {
        auto t = task("site" + QByteArray::number(i) + ".example", i);
        t->proxies = proxies;
        const size_t before = recorder.sitesDone().size();
        ASSERT_TRUE(worker.assign(std::move(t)));
        ASSERT_TRUE(recorder.waitSitesDone(int(before) + 1));
        for (int w = 0; w < 200 && !worker.isIdle(); ++w)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        answers.push_back(recorder.results().back().answer);
    }
    for (int i = 0; i < 8; ++i) {
        const bool throughDead = i < 6 && i % 2 == 0;
        const QByteArray site = "site" + QByteArray::number(i) + ".example";
        EXPECT_EQ(answers[size_t(i)],
            throughDead ? QueryAnswer::failed(Reason::Unreachable)
                        : QueryAnswer::value(ServiceEmulator::expectedCount(4, site)))
            << i;
    }
    EXPECT_TRUE(proxies->isSetAside(dead));
    // Every request that reached the server went through the proxy.
    EXPECT_EQ(good.forwardedRequests(), 5);
    EXPECT_EQ(emulator.totalRequests(), 5);
}

// Each service is asked with its definition's agent and languages (Chinese first for the
// Chinese services); the settings' agent, when set, replaces every definition's.
TEST_F(QueryWorkerTest, EachServiceIsAskedWithItsDefinitionsClientHeaders)
{
    ScriptedHttpServer server;
    ASSERT_TRUE(server.isListening());
    auto hosts = std::make_shared<ServiceHosts>(
        ServiceHosts::allAt("127.0.0.1:" + QByteArray::number(server.port())));
    tick({4, 5});
    run("headers.example", 0, hosts);
    const ServiceDefinition sogou = definitions->kind(4);
    const ServiceDefinition yahoo = definitions->kind(5);
    EXPECT_TRUE(sogou.acceptLanguage.startsWith("zh-CN"));
    EXPECT_TRUE(yahoo.acceptLanguage.startsWith("en"));
    QList<ReceivedRequest> r = server.requests();
    ASSERT_EQ(r.size(), 2);
    EXPECT_TRUE(r[0].target.startsWith("/web?query="));
    EXPECT_EQ(r[0].values("User-Agent"), QList<QByteArray> {sogou.userAgent});
    EXPECT_EQ(r[0].values("Accept-Language"), QList<QByteArray> {sogou.acceptLanguage});
    EXPECT_EQ(r[1].values("User-Agent"), QList<QByteArray> {yahoo.userAgent});
    EXPECT_EQ(r[1].values("Accept-Language"), QList<QByteArray> {yahoo.acceptLanguage});

    definitions = std::make_shared<const ServiceDefinitions>(
        ServiceDefinitions::builtIn().withUserAgent("Own Agent/3.1"));
    run("headers.example", 0, hosts);
    r = server.requests();
    ASSERT_EQ(r.size(), 4);
    for (int i : {2, 3})
        EXPECT_EQ(r[i].values("User-Agent"), QList<QByteArray> {"Own Agent/3.1"});
    EXPECT_EQ(r[2].values("Accept-Language"), QList<QByteArray> {sogou.acceptLanguage});
}

} // namespace
