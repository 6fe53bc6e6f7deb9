#pragma once

#include <QString>
#include <QtGlobal>

// Where a session lives: a Qt SQL driver and its database. SQLite (the default) keeps the whole
// session in one file; another driver names a database on a server.
struct SessionLocation
{
    QString driver = QStringLiteral("QSQLITE");
    // SQLite: the file; another driver: the database name.
    QString database;
    // SQLite only: the most pages the file may grow to, 0 for no limit (a medium that fills up).
    qint64 pageLimit = 0;

    static SessionLocation sqliteFile(const QString &path)
    {
        SessionLocation location;
        location.database = path;
        return location;
    }
    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
};
