#pragma once

#include "store/sessionlocation.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The rows of a shared run that processes take from one pool: a process claims a small block
// of open rows at a time under its worker id with a lease (FOR UPDATE SKIP LOCKED, so two never
// take the same row), renews the lease while it works and marks a row done once its answers
// are committed. A row whose lease ran out (its process died) goes back to the pool. A
// connection of its own, on the thread that made it; PostgreSQL only.
class RowClaims
{
public:
    RowClaims(SessionLocation location, QString worker);
    ~RowClaims();
    RowClaims(const RowClaims &) = delete;
    RowClaims &operator=(const RowClaims &) = delete;

    bool open();
    QString lastError() const { return m_error; }
    const QString &worker() const { return m_worker; }

    // Held while a process imports the list and joins or begins the run, so that processes
    // starting together end up in one run.
    bool lockJoining();
    void unlockJoining();
    // The run's rows 0..rowCount-1 enter the pool (rows already there stay as they are).
    bool join(qint64 runId, int rowCount);
    // Up to count open rows whose claim is free or expired, now ours until leaseMs from now,
    // in row order; nothing on failure (lastError() says).
    std::optional<QList<int>> claim(int count, qint64 leaseMs);
    // Every open claim of ours lasts leaseMs from now.
    bool renew(qint64 leaseMs);
    bool markDone(const QList<int> &rows);
    // Rows of the run not done yet (claimed or not); -1 on failure.
    qint64 openRows();

private:
    bool fail(const QString &reason);

    SessionLocation m_location;
    QString m_worker;
    QString m_connection;
    QSqlDatabase m_db;
    qint64 m_runId = 0;
    QString m_error;
};
