/*
 * Brings a SQLite or PostgreSQL database up to kVersion from whatever version its store_meta table
 * records. migrate reads that number through versionOf and calls the step functions in turn, each
 * of which changes the tables and the recorded version together. The steps open no transaction
 * themselves: migrate begins, commits and rolls back around them, and a step run outside it could
 * stay half done. Where the two databases differ, the driver name QPSQL decides. Errors go out
 * through the StoreFailure pointer, which is written without a null check.
 */
#include "store/sessionschema.h"

#include "store/sitechunk.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace {

// Opens no transaction. Without a server the statements run one by one, so those before a failing
// one stay in force until the caller rolls back. On a server the text is wrapped in a $$ block, so
// no statement may contain $$ itself.
bool runAll(QSqlDatabase &db, const QStringList &statements, StoreFailure *failure)
{
    QSqlQuery q(db);
    // A server runs them as one block: one round trip, and the first error fails the block.
    if (db.driverName() == QLatin1String("QPSQL")) {
        if (!q.exec(QStringLiteral("DO $$BEGIN %1; END$$")
                        .arg(statements.join(QStringLiteral("; "))))) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, q.lastError().text());
            return false;
        }
        return true;
    }
    for (const QString &sql : statements) {
        if (!q.exec(sql)) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, q.lastError().text());
            return false;
        }
    }
    return true;
}

// Only a number, formatted here.
QString versionUpdate(int version)
{
    // The value column is text, so the number is quoted: versionUpdate(3) sets it to '3'. Being an
    // UPDATE, it changes nothing unless createVersion1 has inserted the row.
    return QStringLiteral("UPDATE store_meta SET value = '%1' WHERE name = 'schema_version'")
        .arg(version);
}

} // namespace

QString SessionSchema::blobType(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? QStringLiteral("BYTEA")
                                                     : QStringLiteral("BLOB");
}

// Tells three cases apart: no store_meta table gives 0, a readable number gives that number, and a
// failed query, a missing schema_version row or a value that is not a whole number gives -1.
// migrate builds tables on 0 but refuses on -1, so it does not build over a store_meta it cannot
// read.
int SessionSchema::versionOf(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (db.driverName() == QLatin1String("QPSQL")) {
        // The session's own schema, not another session's table of the same name.
        if (!q.exec(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema "
                                   "= current_schema() AND table_name = 'store_meta'")))
            return -1;
        if (!q.next())
            return 0;
    } else if (!db.tables().contains(QStringLiteral("store_meta"))) {
        return 0;
    }
    if (!q.exec(QStringLiteral("SELECT value FROM store_meta WHERE name = 'schema_version'"))
        || !q.next())
        return -1;
    bool ok = false;
    // toInt gives 0 for text it cannot parse, which would pass for an empty database; ok keeps the
    // two apart.
    const int version = q.value(0).toString().toInt(&ok);
    return ok ? version : -1;
}

// In runs only ended_at may be NULL, which marks a run that has not ended. The last statement
// inserts the schema_version row that the later steps update.
bool SessionSchema::createVersion1(QSqlDatabase &db, StoreFailure *failure)
{
    // The single arg below fills both %1 places, the sites and the verdicts columns.
    const QString blob = blobType(db);
    return runAll(db,
        {QStringLiteral("CREATE TABLE store_meta (name VARCHAR(64) PRIMARY KEY, value TEXT NOT "
                        "NULL)"),
            QStringLiteral("CREATE TABLE site_lists (list_id BIGINT PRIMARY KEY, imported_at "
                           "BIGINT NOT NULL, row_count INTEGER NOT NULL, source TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE site_chunks (list_id BIGINT NOT NULL, first_row INTEGER "
                           "NOT NULL, row_count INTEGER NOT NULL, sites %1 NOT NULL, verdicts %1 "
                           "NOT NULL, PRIMARY KEY (list_id, first_row))")
                .arg(blob),
            QStringLiteral("CREATE TABLE runs (run_id BIGINT PRIMARY KEY, list_id BIGINT NOT NULL, "
                           "kinds INTEGER NOT NULL, started_at BIGINT NOT NULL, ended_at BIGINT)"),
            QStringLiteral("CREATE TABLE cells (run_id BIGINT NOT NULL, row_index INTEGER NOT "
                           "NULL, kind INTEGER NOT NULL, outcome INTEGER NOT NULL, reason INTEGER "
                           "NOT NULL, http_status INTEGER NOT NULL, value BIGINT NOT NULL, "
                           "stored_at BIGINT NOT NULL, PRIMARY KEY (run_id, row_index, kind))"),
            QStringLiteral("INSERT INTO store_meta (name, value) VALUES ('schema_version', '1')")},
        failure);
}

bool SessionSchema::migrateTo2(QSqlDatabase &db, StoreFailure *failure)
{
    // A NOT NULL column added to a table that already has rows needs a default. The version
    // becomes 2 here, before the digests below exist, so a failure further down relies on the
    // caller's rollback to take it back.
    if (!runAll(db,
            {QStringLiteral("ALTER TABLE site_lists ADD COLUMN digest VARCHAR(64) NOT NULL "
                            "DEFAULT ''"),
                QStringLiteral("ALTER TABLE runs ADD COLUMN end_state INTEGER NOT NULL DEFAULT 0"),
                // Version 1 knew only whether a run had ended.
                QStringLiteral("UPDATE runs SET end_state = 1 WHERE ended_at IS NOT NULL"),
                versionUpdate(2)},
            failure))
        return false;
    // The digest of every list from its blocks, as an import computes it.
    QSqlQuery lists(db);
    if (!lists.exec(QStringLiteral("SELECT list_id FROM site_lists"))) {
        *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, lists.lastError().text());
        return false;
    }
    // The ids are all read first, so the updates below do not run in the middle of reading the
    // same table.
    QList<qint64> ids;
    while (lists.next())
        ids << lists.value(0).toLongLong();
    for (const qint64 id : ids) {
        QSqlQuery chunks(db);
        chunks.setForwardOnly(true);
        // The digest depends on the order of the rows, so the blocks must come by first_row, the
        // order in which an import feeds them.
        chunks.prepare(QStringLiteral(
            "SELECT sites, verdicts FROM site_chunks WHERE list_id = ? ORDER BY first_row"));
        chunks.addBindValue(id);
        if (!chunks.exec()) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, chunks.lastError().text());
            return false;
        }
        // A new hash for each list. SHA-1 gives 20 bytes, so the hex text is 40 characters and
        // fits the VARCHAR(64).
        QCryptographicHash hash(QCryptographicHash::Sha1);
        while (chunks.next()) {
            // One block that cannot be decoded stops the whole step, since a digest over part of a
            // list would not match the same list imported again. The failure carries the list's
            // id.
            if (!SiteChunk::decode(chunks.value(0).toByteArray(), chunks.value(1).toByteArray(),
                    [&](QByteArrayView site, quint8 verdict) {
                        SiteChunk::addToDigest(hash, site, verdict);
                    })) {
                *failure = StoreFailure::of(StoreFailure::Step::DamagedList, {}, {}, id);
                return false;
            }
        }
        QSqlQuery update(db);
        update.prepare(QStringLiteral("UPDATE site_lists SET digest = ? WHERE list_id = ?"));
        update.addBindValue(QString::fromLatin1(hash.result().toHex()));
        update.addBindValue(id);
        if (!update.exec()) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, update.lastError().text());
            return false;
        }
    }
    return true;
}

// The primary key allows one claim per row of a run, whichever worker holds it.
bool SessionSchema::migrateTo3(QSqlDatabase &db, StoreFailure *failure)
{
    return runAll(db,
        {QStringLiteral("CREATE TABLE claims (run_id BIGINT NOT NULL, row_index INTEGER NOT "
                        "NULL, worker VARCHAR(128) NOT NULL, lease_until BIGINT NOT NULL, "
                        "done INTEGER NOT NULL, PRIMARY KEY (run_id, row_index))"),
            versionUpdate(3)},
        failure);
}

bool SessionSchema::migrateTo4(QSqlDatabase &db, StoreFailure *failure)
{
    // Times here are the server's clock: machines' clocks differ.
    return runAll(db,
        {QStringLiteral("ALTER TABLE claims ADD COLUMN done_at BIGINT NOT NULL DEFAULT 0"),
            QStringLiteral("CREATE INDEX claims_done_at ON claims (run_id, done_at)"),
            QStringLiteral("CREATE TABLE workers (run_id BIGINT NOT NULL, worker "
                           "VARCHAR(128) NOT NULL, done_rows BIGINT NOT NULL, seen_at "
                           "BIGINT NOT NULL, PRIMARY KEY (run_id, worker))"),
            versionUpdate(4)},
        failure);
}

// alert_deliveries has its own template, url and body columns and no target_id, so a delivery can
// be sent again without its row in alert_targets.
bool SessionSchema::migrateTo5(QSqlDatabase &db, StoreFailure *failure)
{
    // A schedule names a list, or (list 0) every list of a group. Its last_slot is the time it
    // last ran for: a process takes a due time by moving it, so two never run the same time.
    return runAll(db,
        {QStringLiteral("ALTER TABLE site_lists ADD COLUMN name TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE site_lists ADD COLUMN group_name TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("CREATE TABLE schedules (schedule_id BIGINT PRIMARY KEY, list_id "
                           "BIGINT NOT NULL, group_name TEXT NOT NULL, rule TEXT NOT NULL, "
                           "anchor_day VARCHAR(10) NOT NULL, kinds INTEGER NOT NULL, "
                           "created_at BIGINT NOT NULL, last_slot BIGINT NOT NULL)"),
            QStringLiteral("CREATE TABLE alert_rules (rule_id BIGINT PRIMARY KEY, list_id "
                           "BIGINT NOT NULL, rule TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE alert_targets (target_id BIGINT PRIMARY KEY, "
                           "list_id BIGINT NOT NULL, template VARCHAR(16) NOT NULL, url "
                           "TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE alert_deliveries (delivery_id BIGINT PRIMARY KEY, "
                           "run_id BIGINT NOT NULL, target_list BIGINT NOT NULL, template "
                           "VARCHAR(16) NOT "
                           "NULL, url TEXT "
                           "NOT NULL, body TEXT NOT NULL, created_at BIGINT NOT NULL, "
                           "attempts INTEGER NOT NULL, delivered_at BIGINT NOT NULL, "
                           "last_error TEXT NOT NULL)"),
            versionUpdate(5)},
        failure);
}

bool SessionSchema::migrate(QSqlDatabase &db, StoreFailure *failure)
{
    int version = versionOf(db);
    if (version < 0) {
        *failure = StoreFailure::of(StoreFailure::Step::NotASession);
        return false;
    }
    if (version > kVersion) {
        *failure = StoreFailure::of(StoreFailure::Step::NewerSchema, {}, {}, version);
        return false;
    }
    using Step = bool (*)(QSqlDatabase &, StoreFailure *);
    // steps[v] takes the database from version v to v + 1, so the array needs kVersion entries in
    // this order. A database at 3 runs steps[3], migrateTo4, commits, then runs steps[4],
    // migrateTo5, and commits again; one already at 5 runs none.
    const Step steps[] = {createVersion1, migrateTo2, migrateTo3, migrateTo4, migrateTo5};
    // A new session is made in one transaction, all or nothing; an older one moves forward a
    // step at a time, each kept once done.
    const bool fresh = version == 0;
    while (version < kVersion) {
        if (!db.transaction()) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, db.lastError().text());
            return false;
        }
        // For a new session this loop stays inside the one transaction until every step is done;
        // otherwise it leaves after one step. Both databases undo table changes on rollback, so a
        // failed step leaves the last committed version.
        do {
            if (!steps[version](db, failure)) {
                db.rollback();
                return false;
            }
            ++version;
        } while (fresh && version < kVersion);
        // The error text is taken before the rollback, which could replace it.
        if (!db.commit()) {
            *failure = StoreFailure::of(StoreFailure::Step::Opening, {}, db.lastError().text());
            db.rollback();
            return false;
        }
    }
    return true;
}
