#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/queryworker.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/resultrecorder.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

class QueryWorkerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(emulator.isListening()); }

    void tick(std::initializer_list<int> kinds)
    {
        for (int k = 1; k <= RunSettings::kKindCount; ++k)
            settings.setKind(k, false);
        for (int k : kinds)
            settings.setKind(k, true);
    }

    // Runs one worker for site to its end and returns its results.
    std::vector<QueryResult> run(
        const QByteArray &site, int interval = 0, std::shared_ptr<const ServiceHosts> hosts = {})
    {
        auto task = std::make_unique<QueryTask>();
        task->receiver = &recorder;
        task->siteText = site;
        task->rowId = 77;
        task->intervalSeconds = interval;
        QueryWorker worker(std::move(task), settings,
            hosts ? hosts : std::make_shared<const ServiceHosts>(emulator.hosts()), definitions);
        EXPECT_TRUE(worker.start());
        EXPECT_TRUE(recorder.waitSitesDone());
        worker.join();
        // The site's end comes once, after every result.
        EXPECT_EQ(recorder.sitesDone(), std::vector<qint64> {77});
        EXPECT_EQ(recorder.resultsBeforeLastDone(), recorder.results().size());
        return recorder.results();
    }

    EmulatorThread emulator;
    RunSettings settings;
    ResultRecorder recorder;
    std::shared_ptr<const ServiceDefinitions> definitions
        = std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn());
};

using Reason = QueryAnswer::Reason;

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
        // Kind 9 asks nothing; the other twelve share one connection.
        EXPECT_EQ(emulator.totalRequests(), 12);
        EXPECT_EQ(emulator.connectionCount(), 1);
    }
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
        const auto results = run(c.site);
        ASSERT_EQ(results.size(), 13u) << c.site;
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
            EXPECT_EQ(r.answer, expected) << c.site << " kind " << kind;
        }
    }
    // The huge count is read whole, not clamped to 32 bits.
    EXPECT_EQ(ServiceEmulator::expectedCount(4, "hugecount.example"), 99999999999);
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
    auto task = std::make_unique<QueryTask>();
    task->receiver = &recorder;
    task->siteText = "slow.example";
    task->rowId = 5;
    task->intervalSeconds = 600;
    QueryWorker worker(std::move(task), settings,
        std::make_shared<const ServiceHosts>(emulator.hosts()), definitions);
    ASSERT_TRUE(worker.start());
    // Let the first request reach the emulator, which holds it for 6 s.
    for (int i = 0; i < 200 && emulator.connectionCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    worker.abort();
    ASSERT_TRUE(recorder.waitSitesDone(1, std::chrono::seconds(4)));
    EXPECT_EQ(recorder.sitesDone(), std::vector<qint64> {5});
}

} // namespace
