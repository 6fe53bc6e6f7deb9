#pragma once

#include "core/secretsfile.h"
#include "engine/connectionshare.h"
#include "engine/servicegate.h"

#include <QByteArray>

#include <memory>
#include <vector>

class ProxyRotation;
class QueryWorker;
class QuerySelection;
class ServiceDefinitions;
struct QueryTask;
struct ServiceHosts;

// The worker threads of the program: made as they are needed, kept for site after site (with
// their connections), and ended together, so that shutdown can cut every transfer and wait
// short and join the threads before anything they report to is destroyed. Used on the main
// thread only.
class WorkerPool
{
public:
    explicit WorkerPool(const QuerySelection &selection);
    ~WorkerPool();
    WorkerPool(const WorkerPool &) = delete;
    WorkerPool &operator=(const WorkerPool &) = delete;

    // The endpoints and definitions handed with sites started from now on.
    void setHosts(std::shared_ptr<const ServiceHosts> hosts);
    std::shared_ptr<const ServiceHosts> hosts() const { return m_hosts; }
    void setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions);
    std::shared_ptr<const ServiceDefinitions> definitions() const { return m_definitions; }
    // The proxies of the sites started from now on; null: the environment's.
    void setProxies(std::shared_ptr<ProxyRotation> proxies) { m_proxies = std::move(proxies); }
    std::shared_ptr<ProxyRotation> proxies() const { return m_proxies; }
    // The CA file of the sites started from now on (PageSession::setCaFile); empty: libcurl's.
    void setCaFile(const QByteArray &path) { m_caFile = path; }
    // The secrets of the sites started from now on.
    void setSecrets(std::shared_ptr<const SecretValues> secrets) { m_secrets = std::move(secrets); }
    // At most this many worker threads (a guard against exhausting the system); a site that
    // finds every thread busy and no room for another does not start.
    void setThreadCap(int cap) { m_cap = cap; }
    ServiceGate &gate() { return m_gate; }

    // Hands the task to an idle worker, or to a new one; false when none could take it. The
    // task's hosts, definitions, proxies and CA file are filled in here when the caller left
    // them empty.
    bool startWorker(std::unique_ptr<QueryTask> task);
    int threadCount() const { return static_cast<int>(m_workers.size()); }
    int busyCount() const;
    // Pacing, back-off, retry and interval waits of every worker end now (a stop).
    void interruptWaits() { m_gate.interrupt(); }
    // Ends every worker at once (each still reports its site's end) and waits for all threads.
    void shutdown();

private:
    const QuerySelection &m_selection;
    std::shared_ptr<const ServiceHosts> m_hosts;
    std::shared_ptr<const ServiceDefinitions> m_definitions;
    std::shared_ptr<ProxyRotation> m_proxies;
    QByteArray m_caFile;
    std::shared_ptr<const SecretValues> m_secrets;
    ConnectionShare m_share;
    ServiceGate m_gate;
    std::vector<std::unique_ptr<QueryWorker>> m_workers;
    int m_cap = 1000;
};
