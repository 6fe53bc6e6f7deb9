#pragma once

#include "engine/pagesession.h"
#include "engine/querytask.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class ConnectionShare;
class QuerySelection;
class ServiceGate;
struct QueryAnswer;

// A worker thread that lives for the run and queries one site after another, keeping its
// libcurl session (and so its connections) from site to site. For each site: the kinds of the
// task in the fixed order, each after the service gate lets it through, retried as the
// selection says, one result per kind asked, the interval wait, and the site's end exactly once
// and last. It never looks at the run state.
class QueryWorker
{
public:
    QueryWorker(const QuerySelection &selection, ServiceGate &gate, ConnectionShare *share);
    ~QueryWorker();
    QueryWorker(const QueryWorker &) = delete;
    QueryWorker &operator=(const QueryWorker &) = delete;

    // Starts the thread; false when it cannot be started.
    bool start();
    // Hands the worker its next site; false while it is busy with one.
    bool assign(std::unique_ptr<QueryTask> task);
    bool isIdle() const;
    // From any thread: the transfer in flight ends at once and the thread ends after it has
    // reported the end of its site. Waits are cut short through the gate.
    void abort();
    void join();

private:
    void run();
    void runSite(const QueryTask &task);
    // False when the site must not go on (interrupted or aborted).
    bool runQuery(const QueryTask &task, int kind, quint64 epoch);
    void report(const QueryTask &task, int kind, const QueryAnswer &answer);
    // How the site's proxy served a fetch (a proxy that does not answer is set aside).
    void reportProxy(const QueryTask &task, const FetchResult &fetched);

    const QuerySelection &m_selection;
    ServiceGate &m_gate;
    PageSession m_session;
    QByteArray m_plainText;
    std::optional<QByteArray> m_proxy;

    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::unique_ptr<QueryTask> m_task;
    bool m_busy = false;
    std::atomic<bool> m_aborted {false};
};
