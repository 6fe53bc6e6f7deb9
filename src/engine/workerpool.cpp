#include "engine/workerpool.h"

#include "engine/queryworker.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

WorkerPool::WorkerPool(const QuerySelection &settings)
    : m_settings(settings)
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
    reap();
    if (static_cast<int>(m_workers.size()) >= m_cap)
        return false;
    auto worker
        = std::make_unique<QueryWorker>(std::move(task), m_settings, m_hosts, m_definitions);
    if (!worker->start())
        return false;
    m_workers.push_back(std::move(worker));
    return true;
}

int WorkerPool::liveCount()
{
    reap();
    return static_cast<int>(m_workers.size());
}

void WorkerPool::shutdown()
{
    for (auto &w : m_workers)
        w->abort();
    for (auto &w : m_workers)
        w->join();
    m_workers.clear();
}

void WorkerPool::reap()
{
    m_workers.remove_if([](const std::unique_ptr<QueryWorker> &w) { return w->isFinished(); });
}
