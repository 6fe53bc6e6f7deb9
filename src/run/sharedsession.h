#pragma once

#include "store/storedcell.h"
#include "store/workeractivity.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class Dispatcher;
class ResultModel;
class RunControl;
class RunSettings;
class SessionControl;
class SessionWatcher;
class SharedRun;

// The window's side of a session on a server that many processes share: the table fills in as
// any of them finishes rows (watched off the window's thread), every process's activity is
// known, and Start takes part in the run as a batch process does: it joins the run, claims
// rows from the pool and, when stopped, gives back the rows it had not finished.
class SharedSession final : public QObject
{
    Q_OBJECT

public:
    SharedSession(ResultModel &model, RunSettings &settings, SessionControl &session,
        Dispatcher &dispatcher, RunControl &runControl, QObject *parent = nullptr);
    ~SharedSession() override;

    // After the session control opened a session: watches its run when it is on a server.
    void follow();
    bool isTakingPart() const { return m_shared != nullptr; }
    const QList<WorkerActivity> &workers() const { return m_workers; }
    // Stops taking part (a stop, the window closing): the rows claimed here and not finished
    // go back to the pool.
    void leaveRun();

Q_SIGNALS:
    void workersChanged();
    // Rows other processes finished came into the table.
    void rowsArrived(int rows);
    // Watching or claiming failed (tried again by itself), and works again.
    void problem(const QString &reason);
    void recovered();

private:
    bool joinRun();
    void watch(qint64 runId);
    void applyRows(const QList<int> &rows, const std::vector<StoredCell> &cells);
    void blockRows();

    ResultModel &m_model;
    RunSettings &m_settings;
    SessionControl &m_session;
    Dispatcher &m_dispatcher;
    RunControl &m_runControl;
    std::unique_ptr<SessionWatcher> m_watcher;
    std::unique_ptr<SharedRun> m_shared;
    QList<WorkerActivity> m_workers;
};
