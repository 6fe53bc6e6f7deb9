#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

// Where a session lives: a Qt SQL driver and its database. SQLite (the default) keeps the whole
// session in one file; PostgreSQL keeps each named session in a schema of its own on a server.
struct SessionLocation
{
    QString driver = QStringLiteral("QSQLITE");
    // SQLite: the file; PostgreSQL: the database name.
    QString database;
    // SQLite only: the most pages the file may grow to, 0 for no limit (a medium that fills up).
    qint64 pageLimit = 0;
    // PostgreSQL only. An empty password leaves it to libpq (PGPASSWORD, ~/.pgpass).
    QString host;
    int port = 5432;
    QString user;
    QString password;
    // The schema that holds the session's tables.
    QString session;

    static SessionLocation sqliteFile(const QString &path)
    {
        SessionLocation location;
        location.database = path;
        return location;
    }
    // postgresql://user[:password]@host[:port]/database?session=NAME (NAME: letters, digits and
    // _; default "refscope"). False with the reason when the text is not such a URL.
    static bool parseServerUrl(const QString &text, SessionLocation *location, QString *error);
    // The same with why as a value, for the window to word: the URL as shown (without its
    // password; empty when it is no URL at all) and what is wrong with it.
    struct UrlProblem
    {
        enum class Code { NotAUrl, NoServer, NoDatabase, BadSessionName, ReservedSchema };
        Code code = Code::NotAUrl;
        QString shown;
        QString session;
    };
    static bool parseServerUrl(const QString &text, SessionLocation *location, UrlProblem *problem);
    // The problem in the words the batch command prints.
    static QString describe(const UrlProblem &problem);
    // Whether the text names a server rather than a file.
    static bool isServerUrl(const QString &text);
    // The session for a --session value or a chosen file: a URL or a file path.
    static bool fromText(const QString &text, SessionLocation *location, QString *error);

    bool isSqlite() const { return driver == QLatin1String("QSQLITE"); }
    bool isServer() const { return driver == QLatin1String("QPSQL"); }
    // The file, or the URL without its password: what messages and the screen show.
    QString displayName() const;
    // A new connection of that name to this database, set up but not opened; not valid when
    // the driver is not installed.
    QSqlDatabase addConnection(const QString &name) const;
};
