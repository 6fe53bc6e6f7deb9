#pragma once

#include "engine/pagesession.h"
#include "engine/querytask.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QuerySelection;
class ServiceDefinitions;
struct QueryAnswer;
struct ServiceHosts;

// Does all the querying for one site on a thread of its own: one session for the site, every
// ticked kind in the fixed order, one result per kind, the interval wait after the session is
// closed, and the site's end exactly once and last. It never looks at the run state.
class QueryWorker
{
public:
    QueryWorker(std::unique_ptr<QueryTask> task, const QuerySelection &selection,
        std::shared_ptr<const ServiceHosts> hosts,
        std::shared_ptr<const ServiceDefinitions> definitions);
    ~QueryWorker();
    QueryWorker(const QueryWorker &) = delete;
    QueryWorker &operator=(const QueryWorker &) = delete;

    // Starts the thread; false when it cannot be started (nothing is reported then).
    bool start();
    // From any thread: the transfer in flight ends at once and the interval wait is cut short.
    // The worker still reports the site's end.
    void abort();
    void join();
    bool isFinished() const { return m_finished.load(); }

private:
    void run();
    void runQuery(int kind);
    void report(int kind, const QueryAnswer &answer);
    void waitInterval(int seconds);

    std::unique_ptr<QueryTask> m_task;
    const QuerySelection &m_selection;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;

    QByteArray m_plainText;
    PageSession m_session;

    std::thread m_thread;
    std::atomic<bool> m_aborted {false};
    std::atomic<bool> m_finished {false};
    std::mutex m_waitMutex;
    std::condition_variable m_waitCondition;
};
