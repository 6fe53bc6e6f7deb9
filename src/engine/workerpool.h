#pragma once

#include <QtGlobal>

#include <list>
#include <memory>

class QueryWorker;
class QuerySelection;
struct QueryTask;
class ServiceDefinitions;
struct ServiceHosts;

// Owns the running workers so that shutdown can end them at once and wait for them before
// anything they post to is destroyed. Used on the main thread only.
class WorkerPool
{
public:
    explicit WorkerPool(const QuerySelection &settings);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The endpoints handed to workers started from now on.
    void setHosts(std::shared_ptr<const ServiceHosts> hosts);
    std::shared_ptr<const ServiceHosts> hosts() const { return m_hosts; }
    // The service definitions handed to workers started from now on.
    void setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions);
    std::shared_ptr<const ServiceDefinitions> definitions() const { return m_definitions; }
    // At most this many worker threads at once (a guard against exhausting the system);
    // a start beyond it fails as a thread that cannot start does.
    void setThreadCap(int cap) { m_cap = cap; }

    // Creates the worker and starts its thread; false when it could not be started.
    bool startWorker(std::unique_ptr<QueryTask> task);
    // Workers whose thread has not yet ended.
    int liveCount();
    // Ends every worker at once (each still reports its end) and waits for all threads.
    void shutdown();

private:
    void reap();

    const QuerySelection &m_settings;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;
    std::list<std::unique_ptr<QueryWorker>> m_workers;
    int m_cap = 1000;
};
