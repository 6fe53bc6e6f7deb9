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

// The rows as an array literal: numbers only, formatted here.
QString rowArray(const QList<int> &rows)
{
    return QStringLiteral("'{%1}'::int[]").arg(rowList(rows));
}

// The process's line in workers: done rows added, seen now.
const char *const kRecordWorker
    = "INSERT INTO workers (run_id, worker, done_rows, seen_at) SELECT ?, ?, COUNT(*), $NOW FROM "
      "marked ON CONFLICT (run_id, worker) DO UPDATE SET done_rows = workers.done_rows + "
      "EXCLUDED.done_rows, seen_at = EXCLUDED.seen_at";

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
    if (!m_link.exec(q,
            QStringLiteral("SELECT row_index FROM claims WHERE run_id = ? AND worker = ? AND "
                           "done = 0 ORDER BY row_index"),
            {m_runId, m_worker})) {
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

bool RowClaims::join(qint64 runId, int rowCount, const QList<int> &settled, bool unlock)
{
    m_runId = runId;
    QSqlQuery q(m_db);
    // The settled rows enter done, or are marked done when the rows are there already. A
    // process let in by the unlock before this commits waits for these rows where it adds the
    // same.
    if (!m_link.exec(q,
            QStringLiteral("WITH added AS (INSERT INTO claims (run_id, row_index, worker, "
                           "lease_until, done) SELECT ?, g, '', 0, CASE WHEN g = ANY(%1) THEN 1 "
                           "ELSE 0 END FROM generate_series(0, ? - 1) AS g ON CONFLICT (run_id, "
                           "row_index) DO NOTHING), settled AS (UPDATE claims SET done = 1 WHERE "
                           "run_id = ? AND done = 0 AND row_index = ANY(%1)) SELECT %2")
                .arg(rowArray(settled),
                    unlock ? QStringLiteral("pg_advisory_unlock(hashtext('refscope-join'))")
                           : QStringLiteral("1")),
            {runId, rowCount, runId}))
        return fail(q.lastError().text());
    return true;
}

std::optional<QList<int>> RowClaims::claim(int count, qint64 leaseMs)
{
    const auto r = round({}, count, leaseMs);
    if (!r)
        return std::nullopt;
    return r->claimed;
}

std::optional<RowClaims::Round> RowClaims::round(const QList<int> &done, int count, qint64 leaseMs)
{
    // One statement, so one round trip however far the server is. Its parts see the table as it
    // was when it began and may not change one row twice: the rows renewed are ours and not
    // marked now, the rows claimed are not ours. SKIP LOCKED: rows another process is claiming
    // right now are passed over, not waited for. The pick is materialized, evaluated once. A row
    // another process finished first (it took the row over) is not counted twice.
    const QString marked = rowArray(done);
    const QString sql = withNow(
        "WITH marked AS (UPDATE claims SET done = 1, done_at = $NOW WHERE run_id = ? AND done = 0 "
        "AND row_index = ANY(%1) RETURNING row_index), "
        "renewed AS (UPDATE claims SET lease_until = $NOW + ? WHERE run_id = ? AND worker = ? AND "
        "done = 0 AND NOT row_index = ANY(%1)), "
        "picked AS MATERIALIZED (SELECT row_index FROM claims WHERE run_id = ? AND done = 0 AND "
        "worker <> ? AND (worker = '' OR lease_until < $NOW) AND NOT row_index = ANY(%1) ORDER BY "
        "row_index LIMIT ? FOR UPDATE SKIP LOCKED), "
        "claimed AS (UPDATE claims SET worker = ?, lease_until = $NOW + ? FROM picked WHERE "
        "claims.run_id = ? AND claims.row_index = picked.row_index RETURNING claims.row_index), "
        "seen AS (%2) "
        "SELECT 0, row_index, 0, 0, 0, 0, 0, 0 FROM claimed "
        "UNION ALL SELECT 1, row_index, kind, outcome, reason, http_status, value, stored_at FROM "
        "cells WHERE run_id = ? AND row_index IN (SELECT row_index FROM claimed) "
        "UNION ALL SELECT 2, (SELECT COUNT(*) FROM claims WHERE run_id = ? AND done = 0) - "
        "(SELECT COUNT(*) FROM marked), 0, 0, 0, 0, 0, 0")
                            .arg(marked, withNow(kRecordWorker));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!m_link.exec(q, sql,
            {m_runId, leaseMs, m_runId, m_worker, m_runId, m_worker, count, m_worker, leaseMs,
                m_runId, m_runId, m_worker, m_runId, m_runId})) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    Round r;
    while (q.next()) {
        switch (q.value(0).toInt()) {
        case 0:
            r.claimed << q.value(1).toInt();
            break;
        case 1:
            r.cells.push_back({m_runId, q.value(1).toInt(), q.value(2).toInt(),
                QueryAnswer::fromStored(q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt(),
                    q.value(6).toLongLong()),
                q.value(7).toLongLong()});
            break;
        default:
            r.open = q.value(1).toLongLong();
            break;
        }
    }
    std::sort(r.claimed.begin(), r.claimed.end());
    return r;
}

bool RowClaims::renew(qint64 leaseMs)
{
    return round({}, 0, leaseMs).has_value();
}

bool RowClaims::markDone(const QList<int> &rows)
{
    if (rows.isEmpty())
        return true;
    QSqlQuery q(m_db);
    // One statement: the rows and the process's count change together.
    if (!m_link.exec(q,
            withNow("WITH marked AS (UPDATE claims SET done = 1, done_at = $NOW WHERE run_id = ? "
                    "AND done = 0 AND row_index = ANY(%1) RETURNING row_index) %2")
                .arg(rowArray(rows), withNow(kRecordWorker)),
            {m_runId, m_runId, m_worker}))
        return fail(q.lastError().text());
    return true;
}

bool RowClaims::release()
{
    QSqlQuery q(m_db);
    if (!m_link.exec(q,
            QStringLiteral("UPDATE claims SET worker = '', lease_until = 0 WHERE run_id = ? AND "
                           "worker = ? AND done = 0"),
            {m_runId, m_worker}))
        return fail(q.lastError().text());
    return true;
}

qint64 RowClaims::openRows()
{
    QSqlQuery q(m_db);
    if (!m_link.exec(q, QStringLiteral("SELECT COUNT(*) FROM claims WHERE run_id = ? AND done = 0"),
            {m_runId})
        || !q.next()) {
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
    if (!m_link.exec(q,
            QStringLiteral("SELECT row_index FROM claims WHERE run_id = ? AND done = 1 AND "
                           "done_at >= ? ORDER BY row_index"),
            {m_runId, serverMs})) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    return rowsOf(q);
}

std::optional<std::vector<StoredCell>> RowClaims::answersOf(const QList<int> &rows)
{
    std::vector<StoredCell> cells;
    if (rows.isEmpty())
        return cells;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!m_link.exec(q,
            QStringLiteral("SELECT row_index, kind, outcome, reason, http_status, value, stored_at "
                           "FROM cells WHERE run_id = ? AND row_index = ANY(%1)")
                .arg(rowArray(rows)),
            {m_runId})) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    while (q.next()) {
        cells.push_back({m_runId, q.value(0).toInt(), q.value(1).toInt(),
            QueryAnswer::fromStored(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                q.value(5).toLongLong()),
            q.value(6).toLongLong()});
    }
    return cells;
}

std::optional<QList<WorkerActivity>> RowClaims::workers()
{
    QSqlQuery q(m_db);
    if (!m_link.exec(q,
            QStringLiteral("SELECT worker, done_rows, %1 - seen_at FROM workers WHERE run_id = ? "
                           "ORDER BY worker")
                .arg(kServerNow),
            {m_runId})) {
        fail(q.lastError().text());
        return std::nullopt;
    }
    QList<WorkerActivity> all;
    while (q.next())
        all << WorkerActivity {q.value(0).toString(), q.value(1).toLongLong(),
            qMax<qint64>(0, q.value(2).toLongLong())};
    return all;
}
