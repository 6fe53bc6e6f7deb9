#pragma once

#include "store/rowclaims.h"
#include "store/storedcell.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <functional>
#include <memory>

class ConnectionThread;
class Dispatcher;
class ResultModel;
class SessionControl;

// This process's part of a run that many processes share on a server: the dispatcher takes
// only the rows claimed here; every tick it marks the claimed rows whose answers are committed
// done, renews the lease and claims more, in one round on the pool's own connection thread.
// When the pool has no row left open the table is read again from the session (every
// process's answers), so the run ends with the whole list. A server that dropped the
// connection is reached again with back-off (the session control hears of it); the rows
// claimed here are checked against the pool then, and only those still ours are kept.
class SharedRun final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTickMs = 200;

    // Joins the session's shared run under the pool's join lock (processes starting together
    // end up in one run): the list's open run with the ticked kinds, or a new one; its rows
    // enter the pool. whileConnecting runs while the pool's connection is made and the lock
    // taken (opening the session), then underLock under the lock (importing the list). Null
    // with the reason; an empty reason when either of them failed.
    static std::unique_ptr<SharedRun> join(ResultModel &model, SessionControl &session,
        Dispatcher &dispatcher, const SessionLocation &location, const QString &worker,
        const std::function<bool()> &whileConnecting, const std::function<bool()> &underLock,
        QString *error);
    // This process's name in the pool: host and process id.
    static QString workerName();

    // claims was made on thread, and is used and ended only there.
    SharedRun(ResultModel &model, SessionControl &session, Dispatcher &dispatcher,
        std::unique_ptr<ConnectionThread> thread, std::unique_ptr<RowClaims> claims,
        QObject *parent = nullptr);
    ~SharedRun() override;

    // Rows claimed at a time, and how long a claim lasts without renewal.
    void setBlock(int rows, qint64 leaseMs);
    // Claims the first block and starts the ticks.
    void start();
    void stop();
    // Stops and gives the rows claimed here and not finished back to the pool.
    void release();
    bool mayTake(int row) const;

Q_SIGNALS:
    // A claim, renewal or write of the pool failed; the next tick tries again.
    void claimFailed(const QString &reason);
    // Rows came into this process's claim: the dispatcher may start them.
    void rowsClaimed();
    // Every row of the pool is done and the table holds them all.
    void poolDone();

private:
    // What a round at the server did.
    struct Round
    {
        bool ok = false;
        QList<int> marked;
        QList<int> claimed;
        // After a reconnect: the rows still ours.
        bool rechecked = false;
        QList<int> held;
        // The answers stored for the claimed and held rows.
        std::vector<StoredCell> cells;
        qint64 open = -1;
        QString error;
        // The server dropped the connection or is out of reach.
        bool lost = false;
    };

    void tick();
    void finishRound(const Round &r);
    // Claimed rows whose answers are committed, and finished rows now waiting for that.
    QList<int> committedRows() const;
    void noteFinished();
    void continueTakenOver(const std::vector<StoredCell> &cells);
    void takeBack(const QList<int> &held);
    bool isFinished(int loadIndex) const;

    ResultModel &m_model;
    SessionControl &m_session;
    Dispatcher &m_dispatcher;
    std::unique_ptr<ConnectionThread> m_thread;
    std::unique_ptr<RowClaims> m_claims;
    QTimer m_timer;
    int m_blockRows = 16;
    qint64 m_leaseMs = 30000;
    // Load indexes claimed and not yet marked done.
    QSet<int> m_claimed;
    // Finished rows waiting for their answers to be committed: the writer's count to reach.
    QHash<int, qint64> m_finishing;
    bool m_failing = false;
    bool m_running = false;
    bool m_roundPending = false;
};
