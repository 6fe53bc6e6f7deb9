#pragma once

#include "batch/batchoptions.h"
#include "core/secretsfile.h"
#include "run/runsettings.h"
#include "store/runrecord.h"
#include "store/sessionlocation.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSet>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

class SettingsStore;
class Dispatcher;
class ProxyRotation;
class SessionControl;
class SharedRun;
class SignalWatcher;
class ServiceDefinitions;
class ServiceHosts;
class ResultModel;
class RunControl;
class RunSettings;

// The headless batch command: imports sites with the table's rules, runs them through the same
// run control as the window (500 ms dispatch, limits, stall growth) and writes the result
// lines. It takes the window's part in a run: the progress and the result lines.
class BatchRunner final : public QObject
{
    Q_OBJECT

public:
    BatchRunner(QObject *parent = nullptr);
    ~BatchRunner() override;

    // The settings file the options name (--config, else the user's), opened once: the one
    // store of the process.
    SettingsStore &settingsStore(const BatchOptions &options);
    // The service definitions the options name (--services, else services.json beside the
    // settings file, else the built-in ones); nothing, with the reason, when the file is bad.
    std::shared_ptr<const ServiceDefinitions> loadDefinitions(
        const BatchOptions &options, QString *error);
    // The secrets: the file (--secrets-file, else beside the settings file), then the
    // environment's REFSCOPE_SECRET_NAME over it. A file others may read is not read (the
    // reason in *warning).
    static SecretValues loadSecrets(const BatchOptions &options, QString *warning);
    // --check-services: asks every ticked kind once, prints a line for each; the exit status.
    int checkServices(const BatchOptions &options);
    // Why the settings cannot start a run, as the batch tells it.
    static QString invalidText(const RunSettings::Validation &invalid);

    // Starts the run; finished(code) is emitted at the end. False (with a message on standard
    // error) when the input cannot be read or the settings are refused.
    bool start(const BatchOptions &options);

Q_SIGNALS:
    void finished(int exitCode);

private:
    bool importSites(const BatchOptions &options);
    // False, having said why, when an option cannot be used.
    bool applyOptions(const BatchOptions &options);
    // Raises the open-file limit and starts no more workers than it leaves room for.
    void fitWorkersToDescriptors(const ServiceDefinitions &definitions, const ServiceHosts &hosts);
    void maybeFinish();
    void finish();
    void showProgress(bool final);
    bool startSession(const BatchOptions &options);
    bool openSession(const BatchOptions &options, const SessionLocation &location);
    // The site file's list into the open session, or the run to resume from it.
    bool takeList(const BatchOptions &options, const SessionLocation &location);
    // SIGINT or SIGTERM: stop, abort, write what is done, exit with 128 + the signal.
    void interrupt(int signal);
    // The session's server stayed out of reach past --server-wait: stop, abort, write what is
    // done, say what the session lacks, exit with 4.
    void giveUpOnServer();
    // A row whose every ticked kind was answered, or that is never queried.
    bool isRowDone(int row) const;
    void writeResults(const std::function<bool(int row)> &include);
    // After a run in a session: the list's name and group as the options give them.
    void labelList(const BatchOptions &options, qint64 listId);
    // After a run in a session: its changes past the list's rules, one line each, and every
    // alert waiting posted; raises the exit status to say so.
    void checkAlerts(const RunRecord &run, const QString &sessionName);

    std::unique_ptr<RunSettings> m_settings;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ResultModel> m_model;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<RunControl> m_runControl;
    std::unique_ptr<SessionControl> m_session;
    // A session on a server: the rows this process claims from the shared run.
    std::unique_ptr<SharedRun> m_shared;
    std::unique_ptr<SignalWatcher> m_signals;
    std::unique_ptr<QTemporaryFile> m_sitesFile;
    // The proxies of this run, from the settings and the options, built at start; the workers
    // pick a proxy per site from it and report how it served.
    std::shared_ptr<ProxyRotation> m_proxyRotation;
    QString m_output;
    TextEncoding m_outputEncoding = TextEncoding::Gbk;
    QSet<qint64> m_localFaults; // rows left not asked for lack of file descriptors
    bool m_runDone = false;
    bool m_waitingForSession = false; // the run is over; answers wait for the session to take them
    int m_exitCode = 0;
    bool m_finished = false;
    bool m_tty = false;
    int m_total = 0;
    QElapsedTimer m_clock;
    // Runs while the session's server is out of reach.
    QTimer m_serverWait;
    qint64 m_lastProgressMs = -1;
    // The secrets, for the webhooks' tokens.
    SecretValues m_secrets;
    QString m_caFile;
    SessionLocation m_location;
};
