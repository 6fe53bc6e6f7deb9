/*
 * Gives each task to an idle worker, or starts a new thread while the cap allows. All workers
 * share the pool's one gate and one connection share, so a single interrupt reaches every wait.
 * The setters swap shared pointers, so a running task keeps the set it was started with.
 */
#include "engine/workerpool.h"

#include "engine/querytask.h"
#include "engine/queryworker.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

// The selection is kept by reference and has to outlive the pool.
WorkerPool::WorkerPool(const QuerySelection &selection)
    : m_selection(selection)
    , m_hosts(std::make_shared<const ServiceHosts>(ServiceHosts::defaults()))
    , m_definitions(std::make_shared<const ServiceDefinitions>(ServiceDefinitions::builtIn()))
{ }

WorkerPool::~WorkerPool()
{
    shutdown();
}

void WorkerPool::setHosts(std::shared_ptr<const ServiceHosts> hosts)
{
    if (hosts)
        m_hosts = std::move(hosts);
}

void WorkerPool::setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions)
{
    if (definitions)
        m_definitions = std::move(definitions);
}

bool WorkerPool::startWorker(std::unique_ptr<QueryTask> task)
{
    if (!task->hosts)
        task->hosts = m_hosts;
    if (!task->definitions)
        task->definitions = m_definitions;
    if (!task->proxies)
        task->proxies = m_proxies;
    if (task->caFile.isEmpty())
        task->caFile = m_caFile;
    if (!task->secrets)
        task->secrets = m_secrets;
    for (auto &w : m_workers) {
        if (w->isIdle())
            return w->assign(std::move(task));
    }
    if (threadCount() >= m_cap)
        return false;
    auto worker = std::make_unique<QueryWorker>(m_selection, m_gate, &m_share);
    if (!worker->start())
        return false;
    // The worker is kept even when it refuses the task: its thread already runs, and shutdown()
    // has to join it.
    const bool assigned = worker->assign(std::move(task));
    m_workers.push_back(std::move(worker));
    return assigned;
}

int WorkerPool::busyCount() const
{
    int busy = 0;
    for (const auto &w : m_workers)
        busy += w->isIdle() ? 0 : 1;
    return busy;
}

// Every worker is told to stop before the first join; otherwise the time each needs to end would
// add up. A second call finds no workers, so the destructor may follow an explicit shutdown.
void WorkerPool::shutdown()
{
    m_gate.interrupt();
    for (auto &w : m_workers)
        w->abort();
    for (auto &w : m_workers)
        w->join();
    m_workers.clear();
}
