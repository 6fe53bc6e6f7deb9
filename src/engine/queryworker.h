#pragma once

#include "engine/pagesession.h"
#include "engine/querytask.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class QuerySelection;
struct ServiceHosts;

// Does all the querying for one site on a thread of its own: one session for the site, every
// ticked kind in the fixed order, one count message per kind, the interval wait after the
// session is closed, and WM_WORKER_DONE exactly once and last. It never looks at the run state.
class QueryWorker
{
public:
    QueryWorker(std::unique_ptr<QueryTask> task, const QuerySelection &settings,
        std::shared_ptr<const ServiceHosts> hosts);
    ~QueryWorker();
    QueryWorker(const QueryWorker &) = delete;
    QueryWorker &operator=(const QueryWorker &) = delete;

    // Starts the thread; false when it cannot be started (nothing is posted then).
    bool start();
    // From any thread: the transfer in flight ends at once and the interval wait is cut short.
    // The worker still posts WM_WORKER_DONE.
    void abort();
    void join();
    bool isFinished() const { return m_finished.load(); }

    // The controlling function: runs the task on the worker named in it.
    static int threadMain(QueryTask *task);
    void runTask(const QueryTask &task);
    void runQuery(int kind);

    bool openSession();
    FetchResult fetchPage(const QByteArray &url);
    bool closeRequest();
    bool closeSession();

    const QByteArray &queryText() const { return m_queryText; }
    const QByteArray &plainText() const { return m_plainText; }

private:
    void post(int message, qint64 wParam);
    void waitInterval(int seconds);

    std::unique_ptr<QueryTask> m_task;
    const QuerySelection &m_settings;
    std::shared_ptr<const ServiceHosts> m_hosts;

    qint64 m_row = 0;
    int m_intervalSeconds = 0;
    QByteArray m_queryText;
    QByteArray m_plainText;
    MessagePoster *m_listView = nullptr;
    uint32_t m_hashSeed = 0;
    PageSession m_session;

    std::thread m_thread;
    std::atomic<bool> m_aborted {false};
    std::atomic<bool> m_finished {false};
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
};
