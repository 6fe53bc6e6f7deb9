#pragma once

#include "store/sessionconnection.h"
#include "store/sessionlocation.h"
#include "store/storedcell.h"
#include "store/workeractivity.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>
#include <vector>

// The rows of a shared run that processes take from one pool: a process claims a small block
// of open rows at a time under its worker id with a lease (FOR UPDATE SKIP LOCKED, so two never
// take the same row), renews the lease while it works and marks a row done once its answers
// are committed. A row whose lease ran out (its process died) goes back to the pool. Leases and
// times are the server's clock. A connection of its own, on the thread that made it;
// PostgreSQL only. A connection the server dropped is made again by ready(); every statement
// here may be run again after that and change nothing more (a claim whose answer was lost is
// found again by heldRows()).
class RowClaims
{
public:
    RowClaims(SessionLocation location, QString worker);
    ~RowClaims();
    RowClaims(const RowClaims &) = delete;
    RowClaims &operator=(const RowClaims &) = delete;

    bool open();
    QString lastError() const { return m_error; }
    // After a failure: whether the server dropped the connection.
    bool checkLost() { return m_link.checkLost(); }
    void markLost() { m_link.markLost(); }
    // Usable now; a lost connection is made again when its back-off allows. False with
    // lastError().
    bool ready();
    // Made again since the last call.
    bool takeReconnected() { return m_link.takeReconnected(); }
    const QString &worker() const { return m_worker; }

    // Held while a process imports the list and joins or begins the run, so that processes
    // starting together end up in one run; join() with unlock, or the connection's end, ends it.
    bool lockJoining();
    // The run's rows 0..rowCount-1 enter the pool (rows already there stay as they are); the
    // settled ones (never asked: verdicts, deleted rows) enter it done.
    // With unlock, the join lock ends in the same statement.
    bool join(qint64 runId, int rowCount, const QList<int> &settled = {}, bool unlock = false);
    // Watches the run without joining it.
    void setRun(qint64 runId) { m_runId = runId; }
    // What a round did.
    struct Round
    {
        // Newly ours, in row order.
        QList<int> claimed;
        // The answers already stored for them (a process that took them before stopped).
        std::vector<StoredCell> cells;
        // Rows of the run not done after the round.
        qint64 open = -1;
    };
    // A process's round at the pool, in one statement: the rows given are marked done (counted
    // as ours in workers()), every other open claim of ours lasts leaseMs from now, and up to
    // count open rows whose claim is free or expired (another process's) are ours until then.
    // Nothing on failure (lastError() says).
    std::optional<Round> round(const QList<int> &done, int count, qint64 leaseMs);
    // A round that marks nothing done.
    std::optional<QList<int>> claim(int count, qint64 leaseMs);
    // Every open claim of ours lasts leaseMs from now; we are seen at work.
    bool renew(qint64 leaseMs);
    // Counted as ours in workers().
    bool markDone(const QList<int> &rows);
    // The rows of the run ours and not done: after a reconnect, what is still ours (a lease
    // that ran out meanwhile and was not taken by another process included).
    std::optional<QList<int>> heldRows();
    // Our open claims go back to the pool at once (a stop), for others to take.
    bool release();
    // Rows of the run not done yet (claimed or not); -1 on failure.
    qint64 openRows();

    // For those watching the run. The server's time in milliseconds; -1 on failure.
    qint64 serverNow();
    // Rows marked done at serverMs or later.
    std::optional<QList<int>> doneSince(qint64 serverMs);
    // Every answer of the run's rows.
    std::optional<std::vector<StoredCell>> answersOf(const QList<int> &rows);
    // Every process that took part in the run, by name.
    std::optional<QList<WorkerActivity>> workers();

private:
    bool fail(const QString &reason);

    SessionLocation m_location;
    QString m_worker;
    SessionConnection m_link;
    QSqlDatabase &m_db;
    qint64 m_runId = 0;
    QString m_error;
};
