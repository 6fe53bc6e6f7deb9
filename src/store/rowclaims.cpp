#include "store/rowclaims.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

// Leases and times of the pool are the server's milliseconds: the machines' clocks differ, and
// one running ahead would take every other machine's rows as expired.
const QString kServerNow
    = QStringLiteral("CAST(EXTRACT(EPOCH FROM clock_timestamp()) * 1000 AS BIGINT)");

QString withNow(const char *sql)
{
    return QString::fromLatin1(sql).replace(QLatin1String("$NOW"), kServerNow);
}

// The row indexes a query gives, in its order.
QList<int> rowsOf(QSqlQuery &q)
{
    QList<int> rows;
    while (q.next())
        rows << q.value(0).toInt();
    return rows;
}

QString rowList(const QList<int> &rows)
{
    QStringList list;
    list.reserve(rows.size());
    for (const int row : rows)
        list << QString::number(row);
    return list.join(QLatin1Char(','));
}

} // namespace

RowClaims::RowClaims(SessionLocation location, QString worker)
    : m_location(location)
    , m_worker(std::move(worker))
    , m_link(std::move(location), QStringLiteral("claims"))
    , m_db(m_link.database())
{ }

RowClaims::~RowClaims() = default;

bool RowClaims::fail(const QString &reason)
{
    m_error = m_location.displayName() + QStringLiteral(": ") + reason;
    return false;
}

bool RowClaims::open()
{
    // The connection sets the session's search_path.
    if (!m_link.open())
        return fail(m_link.lastError());
    return true;
}

bool RowClaims::ready()
{
    if (m_link.ready())
        return true;
    return fail(m_link.lastError().isEmpty() ? QStringLiteral("not open") : m_link.lastError());
}

std::optional<QList<int>> RowClaims::heldRows()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT row_index FROM claims WHERE run_id = ? AND worker = ? AND "
                             "done = 0 ORDER BY row_index"));
    q.addBindValue(m_runId);
    q.addBindValue(m_worker);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    return rowsOf(q);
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

bool RowClaims::join(qint64 runId, int rowCount, const QList<int> &settled)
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
    constexpr qsizetype kSlice = 1000;
    for (qsizetype first = 0; first < settled.size(); first += kSlice) {
        QSqlQuery done(m_db);
        done.prepare(QStringLiteral("UPDATE claims SET done = 1 WHERE run_id = ? AND done = 0 AND "
                                    "row_index IN (%1)")
                         .arg(rowList(settled.mid(first, kSlice))));
        done.addBindValue(runId);
        if (!done.exec())
            return fail(done.lastError().text());
    }
    return true;
}

std::optional<QList<int>> RowClaims::claim(int count, qint64 leaseMs)
{
    QSqlQuery q(m_db);
    // SKIP LOCKED: rows another process is claiming right now are passed over, not waited for.
    // The pick is a CTE, evaluated once: as an IN subquery the planner may run it again per
    // row and take more than LIMIT rows.
    q.prepare(withNow(
        "WITH picked AS MATERIALIZED (SELECT row_index FROM claims WHERE run_id = ? AND done = 0 "
        "AND (worker = '' OR lease_until < $NOW) ORDER BY row_index LIMIT ? FOR UPDATE SKIP "
        "LOCKED) UPDATE claims SET worker = ?, lease_until = $NOW + ? FROM picked WHERE "
        "claims.run_id = ? AND claims.row_index = picked.row_index RETURNING claims.row_index"));
    q.addBindValue(m_runId);
    q.addBindValue(count);
    q.addBindValue(m_worker);
    q.addBindValue(leaseMs);
    q.addBindValue(m_runId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    QList<int> rows = rowsOf(q);
    std::sort(rows.begin(), rows.end());
    return rows;
}

bool RowClaims::renew(qint64 leaseMs)
{
    QSqlQuery q(m_db);
    q.prepare(withNow("UPDATE claims SET lease_until = $NOW + ? WHERE run_id = ? AND worker = ? "
                      "AND done = 0"));
    q.addBindValue(leaseMs);
    q.addBindValue(m_runId);
    q.addBindValue(m_worker);
    if (!q.exec())
        return fail(q.lastError().text());
    return recordWorker(0);
}

bool RowClaims::recordWorker(qint64 doneRows)
{
    QSqlQuery q(m_db);
    q.prepare(withNow("INSERT INTO workers (run_id, worker, done_rows, seen_at) VALUES (?, ?, ?, "
                      "$NOW) ON CONFLICT (run_id, worker) DO UPDATE SET done_rows = "
                      "workers.done_rows + EXCLUDED.done_rows, seen_at = EXCLUDED.seen_at"));
    q.addBindValue(m_runId);
    q.addBindValue(m_worker);
    q.addBindValue(doneRows);
    if (!q.exec())
        return fail(q.lastError().text());
    return true;
}

bool RowClaims::markDone(const QList<int> &rows)
{
    if (rows.isEmpty())
        return true;
    if (!m_db.transaction())
        return fail(m_db.lastError().text());
    QSqlQuery q(m_db);
    // A row another process finished first (it took the row over) is not counted twice.
    q.prepare(withNow("UPDATE claims SET done = 1, done_at = $NOW WHERE run_id = ? AND done = 0 "
                      "AND row_index IN (%1)")
                  .arg(rowList(rows)));
    q.addBindValue(m_runId);
    if (!q.exec() || !recordWorker(q.numRowsAffected()) || !m_db.commit()) {
        const QString reason = q.lastError().isValid() ? q.lastError().text() : m_error;
        m_db.rollback();
        return fail(reason);
    }
    return true;
}

bool RowClaims::release()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE claims SET worker = '', lease_until = 0 WHERE run_id = ? AND "
                             "worker = ? AND done = 0"));
    q.addBindValue(m_runId);
    q.addBindValue(m_worker);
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

qint64 RowClaims::serverNow()
{
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT ") + kServerNow) || !q.next()) {
        fail(q.lastError().text());
        return -1;
    }
    return q.value(0).toLongLong();
}

std::optional<QList<int>> RowClaims::doneSince(qint64 serverMs)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT row_index FROM claims WHERE run_id = ? AND done = 1 AND "
                             "done_at >= ? ORDER BY row_index"));
    q.addBindValue(m_runId);
    q.addBindValue(serverMs);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    return rowsOf(q);
}

std::optional<std::vector<StoredCell>> RowClaims::answersOf(const QList<int> &rows)
{
    std::vector<StoredCell> cells;
    // In slices: one statement stays small however many rows finished.
    constexpr qsizetype kSlice = 500;
    for (qsizetype first = 0; first < rows.size(); first += kSlice) {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT row_index, kind, outcome, reason, http_status, value, "
                                 "stored_at FROM cells WHERE run_id = ? AND row_index IN (%1)")
                      .arg(rowList(rows.mid(first, kSlice))));
        q.addBindValue(m_runId);
        if (!q.exec()) {
            fail(q.lastError().text());
            return std::nullopt;
        }
        while (q.next()) {
            cells.push_back({m_runId, q.value(0).toInt(), q.value(1).toInt(),
                QueryAnswer::fromStored(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                    q.value(5).toLongLong()),
                q.value(6).toLongLong()});
        }
    }
    return cells;
}

std::optional<QList<WorkerActivity>> RowClaims::workers()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT worker, done_rows, %1 - seen_at FROM workers WHERE run_id = ? "
                             "ORDER BY worker")
                  .arg(kServerNow));
    q.addBindValue(m_runId);
    if (!q.exec()) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    QList<WorkerActivity> all;
    while (q.next())
        all << WorkerActivity {q.value(0).toString(), q.value(1).toLongLong(),
            qMax<qint64>(0, q.value(2).toLongLong())};
    return all;
}
