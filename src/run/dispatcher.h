#pragma once

#include "engine/queryreceiver.h"
#include "engine/queryresult.h"
#include "engine/workerpool.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ResultModel;
class RunSettings;
class ServiceDefinitions;
struct ServiceHosts;

// Rows to workers and results to the model. It marks waiting rows running and starts one
// worker per row; the workers' results and ends come back through it, on the main thread, and
// it reports every start and end as it happens. Main thread only, but for the two receive
// calls, which workers make from their threads.
class Dispatcher final : public QObject, public QueryReceiver
{
    Q_OBJECT

public:
    Dispatcher(ResultModel &model, RunSettings &settings, QObject *parent = nullptr);
    ~Dispatcher() override;

    void setHosts(std::shared_ptr<const ServiceHosts> hosts) { m_pool.setHosts(std::move(hosts)); }
    std::shared_ptr<const ServiceHosts> hosts() const { return m_pool.hosts(); }
    void setDefinitions(std::shared_ptr<const ServiceDefinitions> definitions)
    {
        m_pool.setDefinitions(std::move(definitions));
    }
    void setProxies(std::shared_ptr<ProxyRotation> proxies)
    {
        m_pool.setProxies(std::move(proxies));
    }
    void setCaFile(const QByteArray &path) { m_pool.setCaFile(path); }
    void setSecrets(std::shared_ptr<const SecretValues> secrets)
    {
        m_pool.setSecrets(std::move(secrets));
    }
    WorkerPool &workers() { return m_pool; }
    // A shared run: only the waiting rows the gate lets through are started.
    void setRowGate(std::function<bool(int row)> gate) { m_rowGate = std::move(gate); }
    // Starts workers for at most freeSlots waiting rows, in list order; with no waiting row
    // left it reports nothingWaiting(). A row with nothing to ask is done at once, without a
    // worker; a row no worker can take keeps waiting for the next dispatch.
    void dispatchRows(int freeSlots);
    // A run begins: the services' back-off and pauses of an earlier run are forgotten.
    void beginRun();
    // Pacing, back-off, retry and interval waits end now (a stop); transfers in flight finish.
    void interruptWaits() { m_pool.interruptWaits(); }

    int runningWorkers() const { return m_running; }
    // Sites started and finished since this object was made (a site with nothing to ask
    // starts and finishes at once, without a worker).
    qint64 startedSites() const { return m_started; }
    qint64 finishedSites() const { return m_finished; }

    // Ends running workers at once and waits for their threads; no worker starts afterwards.
    void shutdown();

    void receiveResult(const QueryResult &result) override;
    void receiveSiteDone(qint64 rowId) override;
    void receiveLocalFault(qint64 rowId) override;

Q_SIGNALS:
    void workerStarted(int running);
    void workerEnded(int running);
    // An answer went into the model (the row may have gone meanwhile: then nothing changed).
    void resultStored(const QueryResult &result);
    // A service started refusing our queries (the first refusal since it last answered); answer
    // says why.
    void serviceRefused(const QString &service, const QueryAnswer &answer);
    // A dispatch found no waiting row: the run has nothing more to start.
    void nothingWaiting();
    // Rows wait but no worker can be started and none runs: the run cannot go on.
    void cannotStartWorkers();
    // A worker could not be started (no thread to be had); told once until one starts again.
    void workerStartFailed();
    // A row's worker could not open a file descriptor: its kinds left were not asked.
    void localFault(qint64 rowId);

private:
    enum class Start { Started, NothingToAsk, NoWorker };
    Start startWorker(int row);
    void storeResult(const QueryResult &result);
    void endWorker(qint64 rowId);
    void trackRefusals(const QueryResult &result);

    ResultModel &m_model;
    RunSettings &m_settings;
    WorkerPool m_pool;
    int m_running = 0;
    qint64 m_started = 0;
    qint64 m_finished = 0;
    int m_scanFrom = 0; // rows before it do not wait
    QHash<QString, QueryAnswer> m_refusing; // service: the refusal last told, while it refuses
    bool m_startFailureShown = false;
    bool m_shutDown = false;
    std::function<bool(int row)> m_rowGate;
};
