#pragma once

#include "store/storefailure.h"

#include <QString>

class QSqlDatabase;

// The session database's tables and how a file of an earlier version is brought forward. Every
// statement is plain SQL that SQLite and PostgreSQL both run; only the binary column type is
// the driver's own.
//
// Version 1: store_meta, site_lists, site_chunks (sites in blocks of rows), runs, cells.
// Version 2: site_lists.digest (the same list imported again is recognised), runs.end_state
// (done, stopped by the user, interrupted).
// Version 3: claims (which process queries which row of a shared run, until when).
// Version 4: claims.done_at (when a row was marked done, for those watching the run) and
// workers (each process's rows done and when it was last seen).
// Version 5: site_lists.name and group_name (a list's name and its client), schedules (a list's
// or a group's runs by the clock), alert_rules, alert_targets (webhooks) and alert_deliveries
// (what was sent to them, and what waits to be sent again).
class SessionSchema
{
public:
    static constexpr int kVersion = 5;

    // The version the database has; 0 for an empty database, -1 when it cannot be read.
    static int versionOf(QSqlDatabase &db);
    // Creates the tables or migrates them forward to kVersion, each step in one transaction.
    // False, with the reason, when the database is newer than this program or a step failed.
    static bool migrate(QSqlDatabase &db, StoreFailure *failure);
    // The binary column type of the driver.
    static QString blobType(const QSqlDatabase &db);

private:
    static bool createVersion1(QSqlDatabase &db, StoreFailure *failure);
    static bool migrateTo2(QSqlDatabase &db, StoreFailure *failure);
    static bool migrateTo3(QSqlDatabase &db, StoreFailure *failure);
    static bool migrateTo4(QSqlDatabase &db, StoreFailure *failure);
    static bool migrateTo5(QSqlDatabase &db, StoreFailure *failure);
};
