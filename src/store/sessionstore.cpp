/*
 * Keeps one session's site lists, runs and answers in a SQLite file or in a PostgreSQL schema.
 * open comes first: it connects and brings the tables up to date. Lists are stored as encoded
 * blocks of rows, and answers as cells keyed by run, row and kind, where the row is the site's
 * position in its list, removed rows included. Work passed to retried may run twice when a
 * connection is lost and comes back, so it must start from scratch each time. Errors land in
 * m_failure and raise m_failures, while the methods return false, 0, -1 or something empty.
 */
#include "store/sessionstore.h"

#include "core/gbk.h"
#include "core/querykind.h"
#include "store/sessionschema.h"
#include "store/sitechunk.h"
#include "table/importedlist.h"
#include "table/listexporter.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <map>
#include <tuple>
#include <utility>

namespace {

// Rows per INSERT: one statement carries many rows, so the driver's cost per statement is paid
// once for them all.
constexpr int kCellsPerInsert = 50;

// Builds the statement for the given number of cells, with eight placeholders each in the column
// order that bindCell follows. With 0 rows nothing stands after VALUES, and writeCellsAtOnce puts
// its own text there.
QString cellInsert(int rows)
{
    QString sql = QStringLiteral("INSERT INTO cells (run_id, row_index, kind, outcome, reason, "
                                 "http_status, value, stored_at) VALUES ");
    for (int i = 0; i < rows; ++i)
        sql += i == 0 ? QStringLiteral("(?,?,?,?,?,?,?,?)") : QStringLiteral(",(?,?,?,?,?,?,?,?)");
    // A cell asked again (a resumed run) keeps its latest answer.
    sql += QStringLiteral(" ON CONFLICT (run_id, row_index, kind) DO UPDATE SET outcome = "
                          "excluded.outcome, reason = excluded.reason, http_status = "
                          "excluded.http_status, value = excluded.value, stored_at = "
                          "excluded.stored_at");
    return sql;
}

// at is the position of the cell's first placeholder. In a statement of many cells, cell i starts
// at i * 8, so the third one (i = 2) fills positions 16 to 23.
void bindCell(QSqlQuery &q, int at, const StoredCell &c)
{
    q.bindValue(at, c.runId);
    q.bindValue(at + 1, c.rowIndex);
    q.bindValue(at + 2, c.kind);
    q.bindValue(at + 3, static_cast<int>(c.answer.outcome));
    q.bindValue(at + 4, static_cast<int>(c.answer.reason));
    q.bindValue(at + 5, c.answer.httpStatus);
    q.bindValue(at + 6, c.answer.count);
    q.bindValue(at + 7, c.storedAtMs);
}

QByteArray cellText(const QueryAnswer &a)
{
    switch (a.outcome) {
    case QueryAnswer::Outcome::Count:
        return QByteArray::number(a.count);
    case QueryAnswer::Outcome::Failed:
        return ResultModel::stateTextGbk(CellState::Failed);
    case QueryAnswer::Outcome::Blocked:
        return ResultModel::stateTextGbk(CellState::Blocked);
    case QueryAnswer::Outcome::Retired:
        return ResultModel::stateTextGbk(CellState::Retired);
    }
    // Reached by an outcome the switch does not list; the exported field is then empty.
    return {};
}

} // namespace

// location is copied into m_location and then moved into m_link, and m_db comes from m_link.
// Members are initialised in the order the class declares them, so the declarations must keep this
// order too.
SessionStore::SessionStore(SessionLocation location)
    : m_location(location)
    , m_link(std::move(location), QStringLiteral("session"))
    , m_db(m_link.database())
{ }

SessionStore::~SessionStore()
{
    close();
}

// Records the failure and returns false, so a caller can write return fail(...). The count matters
// as much as the text: retried compares m_failures before and after to see whether anything went
// wrong.
bool SessionStore::fail(Step what, const QString &reason)
{
    ++m_failures;
    m_failure = {what, {}, reason, 0, {}};
    return false;
}

bool SessionStore::failOpening(const QString &reason)
{
    return failOpening(StoreFailure::of(Step::Opening, {}, reason));
}

bool SessionStore::failOpening(StoreFailure failure)
{
    ++m_failures;
    // A server's name says where; a file's path is the caller's to tell.
    if (failure.step == Step::Opening && m_location.isServer())
        failure.where = m_location.displayName();
    m_failure = std::move(failure);
    return false;
}

bool SessionStore::exec(QSqlQuery &q, Step what)
{
    if (q.exec())
        return true;
    return fail(what, q.lastError().text());
}

// Takes the SQL and its values together and runs them through m_link, unlike the overload above,
// which runs a query already prepared and bound.
bool SessionStore::exec(QSqlQuery &q, const QString &sql, const QVariantList &values, Step what)
{
    if (m_link.exec(q, sql, values))
        return true;
    return fail(what, q.lastError().text());
}

bool SessionStore::usable()
{
    if (m_link.ready())
        return true;
    return failOpening(
        m_link.lastError().isEmpty() ? QStringLiteral("not open") : m_link.lastError());
}

bool SessionStore::reconnect()
{
    return usable();
}

// Runs op, and runs it a second time only if it recorded a failure and the link was lost and is
// ready again. If m_failures goes from 4 to 5 because of a bad statement on a live connection, the
// first result stands. The count is tested first, so a successful op costs no check of the
// connection. The value failed is returned only when the link is not usable at the start;
// otherwise the result is op's own.
template<typename T, typename Op>
T SessionStore::retried(T failed, Op op)
{
    if (!usable())
        return failed;
    const int before = m_failures;
    T result = op();
    // Only a connection that was lost and is back: a statement's own failure stands.
    if (m_failures != before && m_link.checkLost() && m_link.ready())
        result = op();
    return result;
}

bool SessionStore::open()
{
    close();
    if (!m_link.open()) {
        if (m_link.driverMissing())
            return failOpening(StoreFailure::of(Step::DriverMissing, m_location.driver));
        return failOpening(m_link.lastError());
    }
    if (m_location.isServer() && !useSessionSchema())
        return false;
    if (m_location.isSqlite()) {
        QSqlQuery q(m_db);
        // WAL: a writer never blocks a reader, and a killed process leaves every committed
        // transaction in place. NORMAL: a power cut may lose the last commits, never the file.
        QStringList pragmas {
            QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL")};
        // Once the file has this many pages, writes that need more fail. Zero or less sets no
        // limit here.
        if (m_location.pageLimit > 0)
            pragmas << QStringLiteral("PRAGMA max_page_count=%1").arg(m_location.pageLimit);
        for (const QString &pragma : pragmas) {
            if (!q.exec(pragma))
                return failOpening(q.lastError().text());
        }
    }
    StoreFailure failure;
    if (m_location.isSqlite() && !SessionSchema::migrate(m_db, &failure)) {
        failOpening(failure);
        m_db.close();
        return false;
    }
    return true;
}

// Makes the session's schema if it is missing and brings its tables up to date. The name is put in
// double quotes because PostgreSQL folds unquoted names to lower case, which would make two names
// that differ only in case the same schema.
bool SessionStore::useSessionSchema()
{
    // The name is checked to be letters, digits and _ when the URL is read.
    const QString schema = QLatin1Char('"') + m_location.session + QLatin1Char('"');
    // A failure of this first read is not reported: in a new session the table does not exist yet.
    // An older, newer or missing version goes on to the locked path, where migrate decides.
    QSqlQuery q(m_db);
    // Nearly every open finds the session made and current: one read, no lock. (The connection
    // has the session's schema alone on its search_path.)
    if (q.exec(QStringLiteral("SELECT value FROM store_meta WHERE name = 'schema_version'"))
        && q.next() && q.value(0).toString() == QString::number(SessionSchema::kVersion))
        return true;
    // Two processes creating the same session at once: one waits for the other's lock.
    if (!q.exec(QStringLiteral("SELECT pg_advisory_lock(hashtext('refscope-schema'))"))
        || !q.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schema)) {
        // The error is read before the connection closes. Closing it also gives up the advisory
        // lock, if that had been taken.
        failOpening(q.lastError().text());
        m_db.close();
        return false;
    }
    // migrate reads the version again now that the lock is held, so a process that had to wait
    // finds the tables the other one made and creates nothing.
    StoreFailure failure;
    const bool migrated = SessionSchema::migrate(m_db, &failure);
    // This lock belongs to the connection, not to a transaction, so it lasts through the several
    // commits migrate may make. It has to be released by hand, after a failed migration as well,
    // or others would wait until this connection ends.
    q.exec(QStringLiteral("SELECT pg_advisory_unlock(hashtext('refscope-schema'))"));
    if (!migrated) {
        failOpening(failure);
        m_db.close();
        return false;
    }
    return true;
}

void SessionStore::close()
{
    m_link.close();
}

// Rows are counted by load index, the position in which they were loaded, so removed rows keep
// their place. A row counts as removed when rowOf finds no current row for its id.
qint64 SessionStore::saveList(const ResultModel &model, const QString &source)
{
    return saveRows(
        model.loadedRows(),
        [&model](int first, int count, QByteArray *sites, QByteArray *verdicts) {
            SiteChunk::encode(model, first, count, sites, verdicts);
        },
        [&model](int loadIndex) { return model.rowOf(model.idOfLoadIndex(loadIndex)) < 0; },
        source);
}

// No row of an imported list counts as removed. If the same list is already stored, saveRows
// therefore clears the removal flags left on it from earlier.
qint64 SessionStore::saveList(const ImportedList &list, const QString &source)
{
    return saveRows(
        list.rows(),
        [&list](int first, int count, QByteArray *sites, QByteArray *verdicts) {
            SiteChunk::encode(list, first, count, sites, verdicts);
        },
        [](int) { return false; }, source);
}

// Goes over the rows twice: first to compute the digest that finds a list already stored, then,
// only for a new list, to write the blocks. One encoded block is held at a time. Returns the
// list's id, or 0 on failure; ids start at 1, so 0 cannot be a list.
qint64 SessionStore::saveRows(int n, const ChunkEncoder &encode,
    const std::function<bool(int loadIndex)> &removed, const QString &source)
{
    return retried(qint64(0), [&]() -> qint64 {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QByteArray sites;
        QByteArray verdicts;
        // Each block is encoded and decoded again so the digest covers the same pairs of site and
        // verdict that migrateTo2 reads from stored blocks. Otherwise a migrated list would not be
        // recognised when imported again. The last block may be short: with kRows + 3 rows, the
        // second one starts at kRows and holds 3.
        for (int first = 0; first < n; first += SiteChunk::kRows) {
            encode(first, qMin(SiteChunk::kRows, n - first), &sites, &verdicts);
            SiteChunk::decode(sites, verdicts, [&](QByteArrayView site, quint8 verdict) {
                SiteChunk::addToDigest(hash, site, verdict);
            });
        }
        const QString digest = QString::fromLatin1(hash.result().toHex());

        // On a server, machines importing at once take turns: the second finds the first's list.
        // (A file keeps its read outside the transaction: SQLite cannot turn a read into a write
        // once the writer thread has written.)
        const bool turn = m_location.isServer();
        if (turn && !beginTurn(Step::AddingList))
            return 0;
        // The list kept already, if any, and the next id, in one read.
        QSqlQuery find(m_db);
        // This SELECT gives one row even when there are no lists: the first column is then NULL
        // and the second is 0 + 1 = 1. If the highest id is 7 and no digest matches, the new list
        // gets 8.
        if (!exec(find,
                QStringLiteral("SELECT (SELECT list_id FROM site_lists WHERE digest = ? AND "
                               "row_count = ? ORDER BY list_id DESC LIMIT 1), (SELECT "
                               "COALESCE(MAX(list_id), 0) + 1 FROM site_lists)"),
                {digest, n}, Step::ReadingLists)
            || !find.next()) {
            // A statement that failed has been recorded by exec already. Only one that ran and
            // gave no row still needs its failure recorded.
            if (find.lastError().type() == QSqlError::NoError)
                fail(Step::ReadingLists, QStringLiteral("no answer"));
            if (turn)
                m_db.rollback();
            return 0;
        }
        const bool kept = !find.value(0).isNull();
        const qint64 id = kept ? find.value(0).toLongLong() : find.value(1).toLongLong();
        // Ends the SELECT before the writes below, so they do not run beside a read that is still
        // open.
        find.finish();
        if (kept) {
            // Imported again: it is the latest list, and its earlier runs are not this table's.
            QSqlQuery again(m_db);
            const bool stamped = exec(again,
                QStringLiteral("UPDATE site_lists SET imported_at = ? WHERE list_id = ?"),
                {QDateTime::currentMSecsSinceEpoch(), id}, Step::ReadingLists);
            if (turn)
                stamped ? m_db.commit() : m_db.rollback();
            if (!stamped)
                return 0;
            // Comes after the commit because saveRemovalFlags opens a transaction of its own. If
            // it fails the result is 0, although the new import time is already stored.
            return saveRemovalFlags(id, removed) ? id : 0;
        }

        // On a server beginTurn has already opened the transaction, and the commit below ends it
        // and its lock.
        if (!turn && !m_db.transaction()) {
            fail(Step::AddingList, m_db.lastError().text());
            return 0;
        }
        QSqlQuery list(m_db);
        // A null text would be NULL; a list read from elsewhere has an empty source.
        bool ok = exec(list,
            QStringLiteral("INSERT INTO site_lists (list_id, imported_at, row_count, source, "
                           "digest) VALUES (?, ?, ?, ?, ?)"),
            {id, QDateTime::currentMSecsSinceEpoch(), n,
                source.isNull() ? QStringLiteral("") : source, digest},
            Step::AddingList);
        QSqlQuery chunk(m_db);
        for (int first = 0; ok && first < n; first += SiteChunk::kRows) {
            const int count = qMin(SiteChunk::kRows, n - first);
            encode(first, count, &sites, &verdicts);
            ok = exec(chunk,
                QStringLiteral("INSERT INTO site_chunks (list_id, first_row, row_count, sites, "
                               "verdicts) VALUES (?, ?, ?, ?, ?)"),
                {id, first, count, sites, verdicts}, Step::AddingList);
        }
        // The list and all its blocks are kept together or not at all. When ok is false, exec has
        // already recorded the reason, so only a failed commit is recorded here, before the
        // rollback can replace its error.
        if (!ok || !m_db.commit()) {
            if (ok)
                fail(Step::AddingList, m_db.lastError().text());
            m_db.rollback();
            return 0;
        }
        return id;
    });
}

bool SessionStore::saveRemovals(qint64 listId, const ResultModel &model)
{
    return saveRemovalFlags(listId,
        [&model](int loadIndex) { return model.rowOf(model.idOfLoadIndex(loadIndex)) < 0; });
}

// Reads the verdicts of every block of the list, sets or clears the removed flag on each row and
// writes back only the blocks that changed. The result depends on the removed test alone, not on
// the earlier flags, so running it again does no harm.
bool SessionStore::saveRemovalFlags(
    qint64 listId, const std::function<bool(int loadIndex)> &removed)
{
    return retried(false, [&]() -> bool {
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!exec(q,
                QStringLiteral(
                    "SELECT first_row, verdicts FROM site_chunks WHERE list_id = ? ORDER BY "
                    "first_row"),
                {listId}, Step::ReadingList))
            return false;
        // The changes are collected first and written once reading is over.
        QList<std::pair<int, QByteArray>> changed;
        while (q.next()) {
            const int first = q.value(0).toInt();
            QByteArray verdicts = q.value(1).toByteArray();
            bool differs = false;
            for (int i = 0; i < verdicts.size(); ++i) {
                const auto old = static_cast<quint8>(verdicts[i]);
                // Only the flag is replaced and the other bits of the verdict stay. Byte i belongs
                // to row first + i: in a block whose first_row is 1000, byte 7 asks about load
                // index 1007.
                const auto now = static_cast<quint8>((old & ~SiteChunk::kRemovedFlag)
                    | (removed(first + i) ? SiteChunk::kRemovedFlag : 0));
                if (now != old) {
                    verdicts[i] = static_cast<char>(now);
                    differs = true;
                }
            }
            if (differs)
                changed.append({first, verdicts});
        }
        // With nothing to write no transaction is opened. A list without blocks ends here too and
        // counts as saved.
        if (changed.isEmpty())
            return true;
        if (!m_db.transaction())
            return fail(Step::SavingDeletions, m_db.lastError().text());
        QSqlQuery update(m_db);
        for (const auto &[first, verdicts] : changed) {
            if (!exec(update,
                    QStringLiteral(
                        "UPDATE site_chunks SET verdicts = ? WHERE list_id = ? AND first_row = ?"),
                    {verdicts, listId, first}, Step::SavingDeletions)) {
                m_db.rollback();
                return false;
            }
        }
        if (!m_db.commit()) {
            m_db.rollback();
            return fail(Step::SavingDeletions, m_db.lastError().text());
        }
        return true;
    });
}

// Goes by import time, not by id, because importing a stored list again gives its old id a new
// time. 0 means either no list or a failed read.
qint64 SessionStore::latestListId()
{
    return retried(qint64(0), [&]() -> qint64 {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT list_id FROM site_lists ORDER BY imported_at DESC, "
                                   "list_id DESC LIMIT 1"))) {
            fail(Step::ReadingLists, q.lastError().text());
            return 0;
        }
        return q.next() ? q.value(0).toLongLong() : 0;
    });
}

std::optional<RunRecord> SessionStore::latestRunOf(qint64 listId)
{
    // A run begun before the list's last import belongs to an earlier table of it.
    QSqlQuery q(m_db);
    // The columns must stand in the order readRun expects. For a list last imported at 1000, a run
    // started at 900 is passed over and one started at 1000 counts. The result is empty both when
    // no run fits and when the query fails.
    if (!exec(q,
            QStringLiteral("SELECT r.run_id, r.list_id, r.kinds, r.started_at, r.ended_at, "
                           "r.end_state FROM runs r "
                           "JOIN site_lists l ON l.list_id = r.list_id WHERE r.list_id = ? AND "
                           "r.started_at >= "
                           "l.imported_at ORDER BY r.run_id DESC LIMIT 1"),
            {listId}, Step::ReadingRuns)
        || !q.next())
        return std::nullopt;
    return readRun(q);
}

// rows is used only to scale the progress, so 0 is allowed and reports none. control may be null,
// which means neither progress nor cancelling.
bool SessionStore::readRows(qint64 listId, qint64 rows, ResultModel &model, ImportControl *control)
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q,
            QStringLiteral(
                "SELECT sites, verdicts FROM site_chunks WHERE list_id = ? ORDER BY first_row"),
            {listId}, Step::ReadingList))
        return false;
    // Cancelling returns false without recording a failure, so retried does not start the load
    // again. Progress goes up to 500 of 1000 here: 250 rows loaded out of 1000 give 125.
    while (q.next()) {
        if (control && control->cancel.load(std::memory_order_relaxed))
            return false;
        // Removed rows are added to the model as well. Leaving them out would shift every later
        // row, and the row_index of the stored answers would point at the wrong sites.
        const bool ok = SiteChunk::decode(
            q.value(0).toByteArray(), q.value(1).toByteArray(), [&](QByteArrayView site, quint8 v) {
                if (v & SiteChunk::kRemovedFlag)
                    model.appendRemovedRow(site);
                else
                    model.appendRow(site, static_cast<CellState>(v));
            });
        if (!ok) {
            // Set directly rather than through fail, which has no place for the list's id; the
            // count must then be raised here too.
            ++m_failures;
            m_failure = StoreFailure::of(Step::DamagedList, {}, {}, listId);
            return false;
        }
        // The rows are the first half of the work, the answers the second.
        if (control && rows > 0)
            control->permille.store(
                static_cast<int>(qMin<qint64>(rows, model.loadedRows()) * 500 / rows),
                std::memory_order_relaxed);
    }
    return true;
}

// Needs the rows loaded first, since the number of rows in the model sets the range of valid
// indexes. Puts each stored answer into its cell and then works out, row by row, which kinds of
// the run are still open.
bool SessionStore::readAnswers(const RunRecord &run, ResultModel &model, ImportControl *control)
{
    const int n = model.loadedRows();
    // At most one answer per row and kind.
    const qint64 expected = qMax<qint64>(1, qint64(n) * run.kinds.count());
    qint64 read = 0;
    std::vector<QueryKindSet> answered(n);
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!exec(q,
            QStringLiteral("SELECT row_index, kind, outcome, reason, http_status, value FROM "
                           "cells WHERE run_id = ?"),
            {run.runId}, Step::ReadingAnswers))
        return false;
    while (q.next()) {
        // Checks for cancelling and reports progress once every 4096 answers. With 8192 expected,
        // the first report is 500 + 4096 * 500 / 8192 = 750.
        if (control && (++read & 0xFFF) == 0) {
            if (control->cancel.load(std::memory_order_relaxed))
                return false;
            control->permille.store(500 + static_cast<int>(qMin(read, expected) * 500 / expected),
                std::memory_order_relaxed);
        }
        const int row = q.value(0).toInt();
        const int kind = q.value(1).toInt();
        // The row is used as an index into answered below, so a stored cell outside the table or
        // with an unknown kind is skipped.
        if (row < 0 || row >= n || kind < 1 || kind > QueryKinds::kCount)
            continue;
        model.loadAnswer(row, QueryKinds::columnOf(kind),
            QueryAnswer::fromStored(q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                q.value(5).toLongLong()));
        answered[row].insert(kind);
    }
    const bool asksFirst = run.kinds.contains(QueryKind::GoogleLinks);
    // A row with nothing left is marked done, except when the run includes GoogleLinks. A row with
    // some answers is given the kinds still to ask: a run of kinds 1, 2 and 3 with only 1 answered
    // leaves 2 and 3. A row with no answers at all is left as it was loaded.
    for (int i = 0; i < n; ++i) {
        const QueryKindSet left = run.kinds - answered[i];
        if (left.isEmpty()) {
            if (!asksFirst)
                model.loadDone(i);
        } else if (left != run.kinds) {
            model.loadKindsLeft(i, left);
        }
    }
    return true;
}

// Without a run only the rows are loaded. An id that is not stored gives zero rows and still
// returns true.
bool SessionStore::loadTable(
    qint64 listId, const RunRecord *run, ResultModel &model, ImportControl *control)
{
    return retried(false, [&]() -> bool {
        QSqlQuery count(m_db);
        if (!exec(count, QStringLiteral("SELECT row_count FROM site_lists WHERE list_id = ?"),
                {listId}, Step::ReadingList))
            return false;
        const qint64 rows = count.next() ? count.value(0).toLongLong() : 0;
        model.beginLoad(rows, rows * 16);
        // The answers are read only if the rows were. endLoad follows in either case, after a
        // failure or a cancel as well, so each beginLoad is matched.
        const bool ok
            = readRows(listId, rows, model, control) && (!run || readAnswers(*run, model, control));
        model.endLoad();
        return ok;
    });
}

qint64 SessionStore::listRows(qint64 listId)
{
    return retried(qint64(0), [&]() -> qint64 {
        QSqlQuery q(m_db);
        if (!exec(q, QStringLiteral("SELECT row_count FROM site_lists WHERE list_id = ?"), {listId},
                Step::ReadingList))
            return 0;
        return q.next() ? q.value(0).toLongLong() : 0;
    });
}

// Does not go through retried: repeated after a commit whose reply was lost, it would insert a
// second run. Returns the new id, or 0 on failure.
qint64 SessionStore::beginRun(qint64 listId, QueryKindSet kinds)
{
    const bool turn = m_location.isServer();
    if (turn && !beginTurn(Step::StartingRun))
        return 0;
    // The id and the row in one statement.
    QSqlQuery insert(m_db);
    // MAX without a GROUP BY gives one row even from an empty table, so the first run gets id 1,
    // and after 41 comes 42. A NULL ended_at with end_state 0 marks the run as open.
    const bool ok
        = exec(insert,
              QStringLiteral("INSERT INTO runs (run_id, list_id, kinds, started_at, "
                             "ended_at, end_state) SELECT COALESCE(MAX(run_id), 0) + 1, "
                             "?, ?, ?, NULL, 0 FROM runs RETURNING run_id"),
              {listId, int(kinds.toMask()), QDateTime::currentMSecsSinceEpoch()}, Step::StartingRun)
        && insert.next();
    const qint64 id = ok ? insert.value(0).toLongLong() : 0;
    if (!ok && insert.lastError().type() == QSqlError::NoError)
        fail(Step::StartingRun, QStringLiteral("no run id"));
    // Ends the statement before going on. On a file the insert is a transaction of its own, which
    // closes with the statement.
    insert.finish();
    if (turn && !(ok && m_db.commit())) {
        if (ok)
            fail(Step::StartingRun, m_db.lastError().text());
        m_db.rollback();
        return 0;
    }
    return id;
}

// Server only. After true the caller has an open transaction and must commit or roll back on every
// path, or other machines go on waiting. Without the lock two machines could both read 7 as the
// highest id and both insert 8. Lists and runs share one lock key, so they wait for each other
// too.
bool SessionStore::beginTurn(Step what)
{
    // Other machines add lists and runs to the server too: MAX(id) + 1 is taken in turn. The
    // lock ends with the transaction.
    // One round trip: were the lock refused, the transaction it began fails every statement
    // after it.
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("BEGIN; SELECT pg_advisory_xact_lock(hashtext('refscope-ids'))"))) {
        fail(what, q.lastError().text());
        m_db.rollback();
        return false;
    }
    return true;
}

// Running it twice only moves the end time. An id that matches no run changes nothing and still
// returns true.
bool SessionStore::endRun(qint64 runId, RunEnd end)
{
    return retried(false, [&]() -> bool {
        QSqlQuery q(m_db);
        return exec(q,
            QStringLiteral("UPDATE runs SET ended_at = ?, end_state = ? WHERE run_id = ?"),
            {QDateTime::currentMSecsSinceEpoch(), static_cast<int>(end), runId}, Step::EndingRun);
    });
}

// Puts back the two values beginRun writes for an open run. The start time stays, so latestRunOf
// judges the run as before.
bool SessionStore::reopenRun(qint64 runId)
{
    return retried(false, [&]() -> bool {
        QSqlQuery q(m_db);
        return exec(q,
            QStringLiteral("UPDATE runs SET ended_at = NULL, end_state = 0 WHERE run_id = ?"),
            {runId}, Step::ContinuingRun);
    });
}

// Reads the row q stands on and expects run_id, list_id, kinds, started_at, ended_at and end_state
// in that order. A NULL end time becomes 0. A stored end state outside 0 to 3 is moved to the
// nearest bound, so 7 becomes 3. The result always holds a record, which is why runs() can
// dereference it unchecked.
std::optional<RunRecord> SessionStore::readRun(QSqlQuery &q) const
{
    RunRecord r;
    r.runId = q.value(0).toLongLong();
    r.listId = q.value(1).toLongLong();
    r.kinds = QueryKindSet::fromMask(static_cast<quint16>(q.value(2).toInt()));
    r.startedAtMs = q.value(3).toLongLong();
    r.endedAtMs = q.value(4).isNull() ? 0 : q.value(4).toLongLong();
    r.end = static_cast<RunEnd>(qBound(0, q.value(5).toInt(), 3));
    return r;
}

std::optional<RunRecord> SessionStore::latestRun()
{
    return retried(std::optional<RunRecord>(), [&]() -> std::optional<RunRecord> {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT run_id, list_id, kinds, started_at, ended_at, end_state "
                                   "FROM runs ORDER BY run_id DESC LIMIT 1"))) {
            fail(Step::ReadingRuns, q.lastError().text());
            return std::nullopt;
        }
        if (!q.next())
            return std::nullopt;
        return readRun(q);
    });
}

QList<RunRecord> SessionStore::runs()
{
    return retried(QList<RunRecord>(), [&]() -> QList<RunRecord> {
        QList<RunRecord> all;
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT run_id, list_id, kinds, started_at, ended_at, end_state "
                                   "FROM runs ORDER BY run_id"))) {
            fail(Step::ReadingRuns, q.lastError().text());
            return all;
        }
        while (q.next())
            all << *readRun(q);
        return all;
    });
}

// Writes all the cells or none. Cells already stored are overwritten, so a repeat by retried adds
// no duplicates.
bool SessionStore::writeCells(const std::vector<StoredCell> &cells)
{
    if (m_location.isServer())
        return retried(false, [&] { return writeCellsAtOnce(cells); });
    return retried(false, [&]() -> bool {
        if (cells.empty())
            return true;
        if (!m_db.transaction())
            return fail(Step::WritingAnswers, m_db.lastError().text());
        const size_t n = cells.size();
        size_t at = 0;
        bool ok = true;
        if (n >= static_cast<size_t>(kCellsPerInsert)) {
            QSqlQuery many(m_db);
            many.prepare(cellInsert(kCellsPerInsert));
            // Full groups of 50 go first and the rest one at a time: 120 cells take two large
            // statements and twenty single ones. They run in the order given, so when a cell comes
            // twice the later answer stays.
            for (; ok && at + kCellsPerInsert <= n; at += kCellsPerInsert) {
                for (int i = 0; i < kCellsPerInsert; ++i)
                    bindCell(many, i * 8, cells[at + i]);
                ok = exec(many, Step::WritingAnswers);
            }
        }
        if (ok && at < n) {
            QSqlQuery one(m_db);
            one.prepare(cellInsert(1));
            for (; ok && at < n; ++at) {
                bindCell(one, 0, cells[at]);
                ok = exec(one, Step::WritingAnswers);
            }
        }
        if (ok && m_db.commit())
            return true;
        // If a statement failed, exec has already recorded why; this is for a commit that failed.
        if (ok)
            fail(Step::WritingAnswers, m_db.lastError().text());
        m_db.rollback();
        return false;
    });
}

// Builds one INSERT with the numbers written into its text, using the same columns and conflict
// rule as cellInsert. PostgreSQL refuses an ON CONFLICT update that touches the same row twice, so
// repeated cells are dropped first.
bool SessionStore::writeCellsAtOnce(const std::vector<StoredCell> &cells)
{
    // One statement however many cells: a round trip to a server far away is paid once, and a
    // statement is a transaction of its own. A cell may come twice (asked again before the
    // first answer was written); the latest counts, and one statement may name a row once.
    std::map<std::tuple<qint64, int, int>, size_t> latest;
    for (size_t i = 0; i < cells.size(); ++i)
        latest[{cells[i].runId, cells[i].rowIndex, cells[i].kind}] = i;
    if (latest.empty())
        return true;
    // Only numbers, formatted here.
    QString sql = cellInsert(0);
    // The 8 is the length of " VALUES " with both spaces, so the rows go in just before the ON
    // CONFLICT part.
    const qsizetype values = sql.indexOf(QLatin1String(" VALUES ")) + 8;
    QString rows;
    rows.reserve(qsizetype(latest.size()) * 48);
    for (size_t i = 0; i < cells.size(); ++i) {
        const StoredCell &c = cells[i];
        // Skips a cell that comes again later: if cells 0 and 3 have the same run, row and kind,
        // latest holds 3 and cell 0 is left out.
        if (latest[{c.runId, c.rowIndex, c.kind}] != i)
            continue;
        if (!rows.isEmpty())
            rows += QLatin1Char(',');
        rows += QLatin1Char('(') + QString::number(c.runId) + QLatin1Char(',')
            + QString::number(c.rowIndex) + QLatin1Char(',') + QString::number(c.kind)
            + QLatin1Char(',') + QString::number(static_cast<int>(c.answer.outcome))
            + QLatin1Char(',') + QString::number(static_cast<int>(c.answer.reason))
            + QLatin1Char(',') + QString::number(c.answer.httpStatus) + QLatin1Char(',')
            + QString::number(c.answer.count) + QLatin1Char(',') + QString::number(c.storedAtMs)
            + QLatin1Char(')');
    }
    sql.insert(values, rows);
    QSqlQuery q(m_db);
    if (!q.exec(sql))
        return fail(Step::WritingAnswers, q.lastError().text());
    return true;
}

// Returns -1 on failure, so that a run without answers can still report 0.
qint64 SessionStore::cellCount(qint64 runId)
{
    return retried(qint64(-1), [&]() -> qint64 {
        QSqlQuery q(m_db);
        if (!exec(q, QStringLiteral("SELECT COUNT(*) FROM cells WHERE run_id = ?"), {runId},
                Step::CountingAnswers)
            || !q.next())
            return -1;
        return q.value(0).toLongLong();
    });
}

// Gives, for each row, the latest value stored for this kind by earlier runs of the same list. An
// empty vector means that no earlier run asked for the kind, or that reading failed; a row without
// a value holds kNoBaseline.
std::vector<qint64> SessionStore::previousCounts(const RunRecord &run, int kind, int rowCount)
{
    return retried(std::vector<qint64>(), [&]() -> std::vector<qint64> {
        // kinds is stored as a bit mask in which kind k has bit 1 << k, so kind 3 is looked for
        // with 8.
        QSqlQuery runs(m_db);
        if (!exec(runs,
                QStringLiteral("SELECT COUNT(*) FROM runs WHERE list_id = ? AND run_id < ? AND "
                               "(kinds & ?) <> 0"),
                {run.listId, run.runId, 1 << kind}, Step::ReadingRuns)
            || !runs.next() || runs.value(0).toLongLong() == 0)
            return {};
        runs.finish();
        // Each cell's last known value: a run that failed or was refused there tells nothing new.
        std::vector<qint64> counts(rowCount, ResultModel::kNoBaseline);
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!exec(q,
                QStringLiteral("SELECT c.row_index, c.value FROM cells c JOIN runs r ON r.run_id = "
                               "c.run_id WHERE "
                               "r.list_id = ? AND c.run_id < ? AND c.kind = ? AND c.outcome = 0 "
                               "ORDER BY c.run_id"),
                {run.listId, run.runId, kind}, Step::ReadingEarlierRuns))
            return {};
        // The cells come in the order of their runs, so a later value replaces an earlier one. If
        // run 4 stored 120, run 6 stored 150 and run 8 has another outcome than 0 for the row, 150
        // remains.
        while (q.next()) {
            const int row = q.value(0).toInt();
            if (row >= 0 && row < rowCount)
                counts[row] = q.value(1).toLongLong();
        }
        return counts;
    });
}

// Cells hold no site, only a row number, so the site is first looked up in the blocks of every
// list and its cells are then read run by run. The match is on exact bytes, so site must be
// written as the lists store it.
QList<SiteHistoryPoint> SessionStore::siteHistory(QByteArrayView site)
{
    return retried(QList<SiteHistoryPoint>(), [&]() -> QList<SiteHistoryPoint> {
        // The site's first row in each list.
        QHash<qint64, int> rowInList;
        QSqlQuery chunks(m_db);
        chunks.setForwardOnly(true);
        if (!chunks.exec(QStringLiteral(
                "SELECT list_id, first_row, sites, verdicts FROM site_chunks ORDER BY list_id, "
                "first_row"))) {
            fail(Step::ReadingHistory, chunks.lastError().text());
            return {};
        }
        while (chunks.next()) {
            const qint64 list = chunks.value(0).toLongLong();
            if (rowInList.contains(list))
                continue;
            // Rows are counted on from the block's first_row: the third site of a block that
            // starts at 500 is row 502. The callback sees every site of the block, so found keeps
            // the first match.
            int row = chunks.value(1).toInt();
            int found = -1;
            SiteChunk::decode(chunks.value(2).toByteArray(), chunks.value(3).toByteArray(),
                [&](QByteArrayView s, quint8) {
                    if (found < 0 && s == site)
                        found = row;
                    ++row;
                });
            if (found >= 0)
                rowInList.insert(list, found);
        }
        QList<SiteHistoryPoint> points;
        QSqlQuery cells(m_db);
        // runs() gives the runs by id, so the points come out oldest run first. A run whose list
        // does not hold the site adds nothing.
        for (const RunRecord &run : runs()) {
            const auto it = rowInList.constFind(run.listId);
            if (it == rowInList.constEnd())
                continue;
            if (!exec(cells,
                    QStringLiteral("SELECT kind, outcome, reason, http_status, value FROM cells "
                                   "WHERE run_id = ? AND row_index = ? ORDER BY kind"),
                    {run.runId, it.value()}, Step::ReadingHistory))
                return {};
            while (cells.next())
                points.append({run.runId, run.startedAtMs, cells.value(0).toInt(),
                    QueryAnswer::fromStored(cells.value(1).toInt(), cells.value(2).toInt(),
                        cells.value(3).toInt(), cells.value(4).toLongLong())});
        }
        return points;
    });
}

// The six titles stand in the order in which exportHistory writes the fields of a line.
QStringList SessionStore::historyHeaderTitles()
{
    return {QStringLiteral("网址"), QStringLiteral("查询编号"), QStringLiteral("查询时间"),
        QStringLiteral("项目编号"), QStringLiteral("项目"), QStringLiteral("结果")};
}

// Writes one line per stored answer and returns the number of lines, or -1 on failure. writeLines
// asks appendNext for one line at a time, so the answers are not gathered in memory first.
int SessionStore::exportHistory(const QString &path, const QStringList &kindTitles,
    TextEncoding encoding, const QStringList &headerTitles)
{
    return retried(-1, [&]() -> int {
        const QList<RunRecord> all = runs();
        QList<qint64> lists;
        for (const RunRecord &r : all) {
            if (!lists.contains(r.listId))
                lists << r.listId;
        }
        QHash<qint64, RunRecord> byId;
        for (const RunRecord &r : all)
            byId.insert(r.runId, r);

        // The lists one after another, each with its sites read once; a failed read ends the file.
        qsizetype nextList = 0;
        ResultModel sites;
        std::optional<QSqlQuery> q;
        bool failed = false;
        // Loads the next list's sites and then opens the query over its answers. The sites must be
        // there first, since each line looks its site up by row number.
        const auto openList = [&] {
            const qint64 listId = lists[nextList++];
            sites.beginLoad();
            const bool read = readRows(listId, 0, sites, nullptr);
            sites.endLoad();
            if (!read)
                return false;
            q.emplace(m_db);
            q->setForwardOnly(true);
            return exec(*q,
                QStringLiteral(
                    "SELECT c.row_index, c.run_id, c.kind, c.outcome, c.reason, c.http_status, "
                    "c.value "
                    "FROM cells c JOIN runs r ON r.run_id = c.run_id WHERE r.list_id = ? ORDER BY "
                    "c.row_index, c.run_id, c.kind"),
                {listId}, Step::ReadingHistory);
        };
        const auto appendNext = [&](QByteArray &out) {
            // Moves on to the next list when there is no query yet or the current one is used up,
            // and passes over lists without answers. Returning false ends the file in either case,
            // so failed is needed to tell a read error from the normal end.
            while (!q || !q->next()) {
                if (nextList >= lists.size())
                    return false;
                if (!openList()) {
                    failed = true;
                    return false;
                }
            }
            const RunRecord run = byId.value(q->value(1).toLongLong());
            const int kind = q->value(2).toInt();
            ResultLineFormatter::appendQuoted(out, sites.siteAtLoadIndex(q->value(0).toInt()));
            out += ',' + QByteArray::number(run.runId) + ',';
            ResultLineFormatter::appendQuoted(out,
                QDateTime::fromMSecsSinceEpoch(run.startedAtMs)
                    .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                    .toLatin1());
            out += ',' + QByteArray::number(kind) + ',';
            // Kinds count from 1 and the titles from 0, so kind 3 takes title 2. A kind without a
            // title gives an empty field.
            ResultLineFormatter::appendQuoted(out, Gbk::fromUnicode(kindTitles.value(kind - 1)));
            out += ',';
            ResultLineFormatter::appendQuoted(out,
                cellText(QueryAnswer::fromStored(q->value(3).toInt(), q->value(4).toInt(),
                    q->value(5).toInt(), q->value(6).toLongLong())));
            out += "\r\n";
            return true;
        };
        QByteArray header;
        for (qsizetype i = 0; i < headerTitles.size(); ++i) {
            if (i > 0)
                header += ',';
            ResultLineFormatter::appendQuoted(header, Gbk::fromUnicode(headerTitles[i]));
        }
        const ExportOutcome outcome = ListExporter::writeLines(path, encoding, appendNext, header);
        q.reset();
        // A failed read has said why; the file it cut short is not kept.
        if (failed)
            return -1;
        if (!outcome.ok) {
            // Does not raise m_failures, so retried does not run the whole export again because
            // the file could not be written.
            m_failure = {Step::WritingHistory, {}, {}, 0, outcome.problem};
            return -1;
        }
        return outcome.lines;
    });
}

namespace {

// The columns a list's name and group are kept in, in sessions whose schema has them.
const QString kListNameColumn = QStringLiteral("name");
const QString kListGroupColumn = QStringLiteral("group_name");

} // namespace

// The query matches no row on purpose: the column names alone are wanted, and the result carries
// them even when empty. This works the same way on both databases.
bool SessionStore::hasListGroups()
{
    return retried(false, [&]() -> bool {
        QSqlQuery q(m_db);
        if (!q.exec(QStringLiteral("SELECT * FROM site_lists WHERE 1 = 0")))
            return fail(Step::ReadingLists, q.lastError().text());
        const QSqlRecord columns = q.record();
        return columns.contains(kListNameColumn) && columns.contains(kListGroupColumn);
    });
}

QList<SiteListRecord> SessionStore::siteLists()
{
    // Settled before the list query, because columns 4 and 5 exist in its result only when named
    // is true. A failed check also gives false, and the lists are then read without name and
    // group.
    const bool named = hasListGroups();
    return retried(QList<SiteListRecord>(), [&]() -> QList<SiteListRecord> {
        QList<SiteListRecord> lists;
        QSqlQuery q(m_db);
        QString sql = QStringLiteral("SELECT list_id, imported_at, row_count, source");
        if (named)
            sql += QStringLiteral(", ") + kListNameColumn + QStringLiteral(", ") + kListGroupColumn;
        if (!q.exec(sql + QStringLiteral(" FROM site_lists ORDER BY list_id"))) {
            fail(Step::ReadingLists, q.lastError().text());
            return lists;
        }
        while (q.next()) {
            SiteListRecord r;
            r.listId = q.value(0).toLongLong();
            r.importedAtMs = q.value(1).toLongLong();
            r.rowCount = q.value(2).toInt();
            r.source = q.value(3).toString();
            if (named) {
                r.name = q.value(4).toString();
                r.group = q.value(5).toString();
            }
            lists << r;
        }
        return lists;
    });
}
