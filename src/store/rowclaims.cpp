#include "store/rowclaims.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

QString nextConnectionName()
{
    static std::atomic<int> counter {0};
    return QStringLiteral("refscope-claims-%1").arg(++counter);
}

} // namespace

RowClaims::RowClaims(SessionLocation location, QString worker)
    : m_location(std::move(location))
    , m_worker(std::move(worker))
    , m_connection(nextConnectionName())
{ }

RowClaims::~RowClaims()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

bool RowClaims::fail(const QString &reason)
{
    m_error = m_location.displayName() + QStringLiteral(": ") + reason;
    return false;
}

bool RowClaims::open()
{
    m_db = QSqlDatabase::addDatabase(m_location.driver, m_connection);
    if (!m_db.isValid())
        return fail(
            QStringLiteral("the database driver %1 is not installed").arg(m_location.driver));
    m_db.setDatabaseName(m_location.database);
    m_db.setHostName(m_location.host);
    m_db.setPort(m_location.port);
    m_db.setUserName(m_location.user);
    m_db.setPassword(m_location.password);
    m_db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!m_db.open())
        return fail(m_db.lastError().text());
    QSqlQuery q(m_db);
    // The name is checked to be letters, digits and _ when the URL is read.
    if (!q.exec(QStringLiteral("SET search_path TO \"%1\"").arg(m_location.session)))
        return fail(q.lastError().text());
    return true;
}

bool RowClaims::lockJoining()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('refscope-join'))")))
        return fail(q.lastError().text());
    return true;
}

void RowClaims::unlockJoining()
{
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('refscope-join'))"));
}

bool RowClaims::join(qint64 runId, int rowCount)
{
    m_runId = runId;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO claims (run_id, row_index, worker, lease_until, done) "
                             "SELECT ?, g, '', 0, 0 FROM generate_series(0, ? - 1) AS g ON "
                             "CONFLICT (run_id, row_index) DO NOTHING"));
    q.addBindValue(runId);
    q.addBindValue(rowCount);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

std::optional<QList<int>> RowClaims::claim(int count, qint64 leaseMs)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QSqlQuery q(m_db);
    // SKIP LOCKED: rows another process is claiming right now are passed over, not waited for.
    // The pick is a CTE, evaluated once: as an IN subquery the planner may run it again per
    // row and take more than LIMIT rows.
    q.prepare(QStringLiteral(
        "WITH picked AS MATERIALIZED (SELECT row_index FROM claims WHERE run_id = ? AND done = 0 "
        "AND (worker = '' OR lease_until < ?) ORDER BY row_index LIMIT ? FOR UPDATE SKIP LOCKED) "
        "UPDATE claims SET worker = ?, lease_until = ? FROM picked WHERE claims.run_id = ? AND "
        "claims.row_index = picked.row_index RETURNING claims.row_index"));
    q.addBindValue(m_runId);
    q.addBindValue(now);
    q.addBindValue(count);
    q.addBindValue(m_worker);
    q.addBindValue(now + leaseMs);
    q.addBindValue(m_runId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    QList<int> rows;
    while (q.next())
        rows << q.value(0).toInt();
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RowClaims::renew(qint64 leaseMs)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE claims SET lease_until = ? WHERE run_id = ? AND worker = ? "
                             "AND done = 0"));
    q.addBindValue(QDateTime::currentMSecsSinceEpoch() + leaseMs);
    q.addBindValue(m_runId);
    q.addBindValue(m_worker);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

bool RowClaims::markDone(const QList<int> &rows)
{
    if (rows.isEmpty())
        return true;
    QStringList list;
    list.reserve(rows.size());
    for (const int row : rows)
        list << QString::number(row);
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE claims SET done = 1 WHERE run_id = ? AND row_index IN (%1)")
                  .arg(list.join(QLatin1Char(','))));
    q.addBindValue(m_runId);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

qint64 RowClaims::openRows()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM claims WHERE run_id = ? AND done = 0"));
    q.addBindValue(m_runId);
    if (!q.exec() || !q.next()) {
        fail(q.lastError().text());
        return -1;
    }
    return q.value(0).toLongLong();
}
