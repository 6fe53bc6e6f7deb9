#include "core/messages.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/messageposter.h"
#include "engine/queryworker.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"
#include "run/runsettings.h"

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// Collects what a worker posts, from the worker's thread.
class CollectingPoster final : public MessagePoster
{
public:
    struct Post
    {
        int message;
        qint64 wParam;
        qint64 lParam;
    };

    void postMessage(int message, qint64 wParam, qint64 lParam) override
    {
        std::lock_guard lock(m_mutex);
        m_posts.push_back({message, wParam, lParam});
        m_changed.notify_all();
    }

    // Waits (bounded) for WM_WORKER_DONE; false when it did not come.
    bool waitDone(std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, limit, [this] {
            for (const Post &p : m_posts)
                if (p.message == WM_WORKER_DONE)
                    return true;
            return false;
        });
    }

    void reset()
    {
        std::lock_guard lock(m_mutex);
        m_posts.clear();
    }

    std::vector<Post> posts()
    {
        std::lock_guard lock(m_mutex);
        return m_posts;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Post> m_posts;
};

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

    // Runs one worker for site to its end and returns what it posted.
    std::vector<CollectingPoster::Post> run(
        const QByteArray &site, int interval = 0, std::shared_ptr<const ServiceHosts> hosts = {})
    {
        auto task = std::make_unique<QueryTask>();
        task->listView = &poster;
        task->siteText = site;
        task->row = 77;
        task->intervalSeconds = interval;
        QueryWorker worker(std::move(task), settings,
            hosts ? hosts : std::make_shared<const ServiceHosts>(emulator.hosts()));
        EXPECT_TRUE(worker.start());
        EXPECT_TRUE(poster.waitDone());
        worker.join();
        return poster.posts();
    }

    EmulatorThread emulator;
    RunSettings settings;
    CollectingPoster poster;
};

TEST_F(QueryWorkerTest, EveryTickedKindPostsItsCountInTheFixedOrderThenDoneLast)
{
    tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // An even and an odd length: GBK and UTF-8 pages for kinds 1, 2 and 7.
    for (const QByteArray &site : {QByteArray("example.com"), QByteArray("abc.example")}) {
        poster.reset();
        emulator.resetStatistics();
        const auto posts = run(site);
        ASSERT_EQ(posts.size(), 14u) << site.constData();
        for (size_t i = 0; i < 13; ++i) {
            const int kind = ServiceCatalog::kindOrder[i];
            EXPECT_EQ(posts[i].message, WM_QUERY_RESULT_BASE + kind + 1) << kind;
            EXPECT_EQ(posts[i].lParam, 77);
            const qint64 expected = kind == 9 ? 0
                : kind == 6                   ? ServiceEmulator::expectedRank(site)
                                              : ServiceEmulator::expectedCount(kind, site);
            EXPECT_EQ(posts[i].wParam, expected) << "kind " << kind << " site " << site.constData();
        }
        EXPECT_EQ(posts.back().message, WM_WORKER_DONE);
        EXPECT_EQ(posts.back().wParam, 0);
        EXPECT_EQ(posts.back().lParam, 77);
        // Kind 9 asks nothing; the other twelve share one connection.
        EXPECT_EQ(emulator.totalRequests(), 12);
        EXPECT_EQ(emulator.connectionCount(), 1);
    }
}

TEST_F(QueryWorkerTest, OnlyTickedKindsRun)
{
    tick({13, 2, 9});
    const auto posts = run("site.example");
    ASSERT_EQ(posts.size(), 4u);
    EXPECT_EQ(posts[0].message, WM_QUERY_RESULT_BASE + 3);
    EXPECT_EQ(posts[1].message, WM_QUERY_RESULT_BASE + 14);
    EXPECT_EQ(posts[2].message, WM_QUERY_RESULT_BASE + 10);
    EXPECT_EQ(posts[2].wParam, 0);
    EXPECT_EQ(posts[3].message, WM_WORKER_DONE);
}

TEST_F(QueryWorkerTest, EmptySiteOrNoKindPostsOnlyDone)
{
    tick({1, 2});
    auto posts = run("");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].message, WM_WORKER_DONE);
    EXPECT_EQ(emulator.totalRequests(), 0);

    poster.reset();
    tick({});
    QElapsedTimer clock;
    clock.start();
    posts = run("site.example", 1);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].message, WM_WORKER_DONE);
    EXPECT_EQ(emulator.totalRequests(), 0);
    // The interval is waited even when nothing was asked.
    EXPECT_GE(clock.elapsed(), 900);
}

TEST_F(QueryWorkerTest, FailedFetchIsFlaggedWhileAPageWithoutMarkersReadsZero)
{
    tick({1, 6});
    auto posts = run("fail500.example");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].wParam, kQueryFailed);
    EXPECT_EQ(posts[1].wParam, kQueryFailed);

    poster.reset();
    posts = run("nomarker.example");
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts[0].wParam, 0);
    EXPECT_EQ(posts[1].wParam, 0);
}

TEST_F(QueryWorkerTest, UnreachableHostFailsEveryKindAndStillEnds)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QByteArray closed = "127.0.0.1:" + QByteArray::number(probe.serverPort());
    probe.close();
    tick({1, 6, 9, 13});
    const auto posts
        = run("site.example", 0, std::make_shared<const ServiceHosts>(ServiceHosts::allAt(closed)));
    ASSERT_EQ(posts.size(), 5u);
    EXPECT_EQ(posts[0].wParam, kQueryFailed);
    EXPECT_EQ(posts[1].wParam, kQueryFailed);
    EXPECT_EQ(posts[2].wParam, kQueryFailed);
    EXPECT_EQ(posts[3].wParam, 0); // kind 9 asks nothing
    EXPECT_EQ(posts[4].message, WM_WORKER_DONE);
}

TEST_F(QueryWorkerTest, SiteIsQueriedInLowerCaseAndQuotesSkipKind13)
{
    tick({1, 6, 13, 8});
    settings.doubleQuote = 1;
    const auto posts = run("Shop.EXAMPLE");
    ASSERT_EQ(posts.size(), 5u);
    // The page rank checksum is over the lower-cased text, so the emulator accepts it.
    EXPECT_EQ(posts[1].wParam, ServiceEmulator::expectedRank("shop.example"));
    const QList<QByteArray> paths = emulator.paths();
    ASSERT_EQ(paths.size(), 4);
    EXPECT_TRUE(paths[0].endsWith("link%3A%22shop%2Eexample%22")) << paths[0].constData();
    EXPECT_TRUE(paths[1].contains("&q=info:shop.example&ch=")) << paths[1].constData();
    EXPECT_TRUE(paths[2].endsWith("/?h=shop%2Eexample")) << paths[2].constData();
    EXPECT_TRUE(paths[3].endsWith("word=%22shop%2Eexample%22")) << paths[3].constData();
}

TEST_F(QueryWorkerTest, AbortEndsTheTransferAndTheWaitButStillPostsDone)
{
    tick({1, 2});
    auto task = std::make_unique<QueryTask>();
    task->listView = &poster;
    task->siteText = "slow.example";
    task->row = 5;
    task->intervalSeconds = 600;
    QueryWorker worker(
        std::move(task), settings, std::make_shared<const ServiceHosts>(emulator.hosts()));
    ASSERT_TRUE(worker.start());
    // Let the first request reach the emulator, which holds it for 6 s.
    for (int i = 0; i < 200 && emulator.connectionCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    worker.abort();
    ASSERT_TRUE(poster.waitDone(std::chrono::seconds(4)));
    const auto posts = poster.posts();
    EXPECT_EQ(posts.back().message, WM_WORKER_DONE);
    EXPECT_EQ(posts.back().lParam, 5);
}

} // namespace
