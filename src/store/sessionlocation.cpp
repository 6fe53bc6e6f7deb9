#include "store/sessionlocation.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace {

const QString kDefaultSession = QStringLiteral("refscope");

bool isSessionName(const QString &name)
{
    // A schema name we quote ourselves: nothing that could end the quotes or fold differently.
    static const QRegularExpression pattern(QStringLiteral("^[a-z_][a-z0-9_]{0,62}$"));
    return pattern.match(name).hasMatch();
}

// The schemas a database has of its own: a session there would mix its tables with the
// server's (public is every user's default, pg_ names are the server's).
bool isReservedSchema(const QString &name)
{
    return name == QLatin1String("public") || name == QLatin1String("information_schema")
        || name.startsWith(QLatin1String("pg_"));
}

} // namespace

bool SessionLocation::isServerUrl(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"))
        || text.startsWith(QLatin1String("postgres://"));
}

bool SessionLocation::parseServerUrl(const QString &text, SessionLocation *location, QString *error)
{
    UrlProblem problem;
    if (parseServerUrl(text, location, &problem))
        return true;
    *error = describe(problem);
    return false;
}

QString SessionLocation::describe(const UrlProblem &problem)
{
    using Code = UrlProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NotAUrl:
        why = QStringLiteral("not a postgresql://user@host/database URL");
        break;
    case Code::NoServer:
        why = QStringLiteral("no server named");
        break;
    case Code::NoDatabase:
        why = QStringLiteral("no database named");
        break;
    case Code::BadSessionName:
        why = QStringLiteral("a session name is small letters, digits and _");
        break;
    case Code::ReservedSchema:
        why = QStringLiteral("\"%1\" is the server's own schema, not a session name")
                  .arg(problem.session);
        break;
    }
    return QStringLiteral("%1: %2").arg(
        problem.shown.isEmpty() ? QStringLiteral("the session URL") : problem.shown, why);
}

bool SessionLocation::parseServerUrl(
    const QString &text, SessionLocation *location, UrlProblem *problem)
{
    using Code = UrlProblem::Code;
    const QUrl url(text, QUrl::StrictMode);
    const auto refuse = [&](Code code, const QString &session = {}) {
        // The URL is shown without its password.
        *problem = {
            code, url.isValid() ? url.toDisplayString(QUrl::RemovePassword) : QString(), session};
        return false;
    };
    if (!isServerUrl(text) || !url.isValid())
        return refuse(Code::NotAUrl);
    SessionLocation l;
    l.driver = QStringLiteral("QPSQL");
    l.host = url.host();
    l.port = url.port(5432);
    l.user = url.userName(QUrl::FullyDecoded);
    l.password = url.password(QUrl::FullyDecoded);
    l.database = url.path(QUrl::FullyDecoded).mid(1);
    if (l.host.isEmpty())
        return refuse(Code::NoServer);
    if (l.database.isEmpty() || l.database.contains(QLatin1Char('/')))
        return refuse(Code::NoDatabase);
    const QUrlQuery query(url);
    l.session = query.hasQueryItem(QStringLiteral("session"))
        ? query.queryItemValue(QStringLiteral("session"), QUrl::FullyDecoded)
        : kDefaultSession;
    if (!isSessionName(l.session))
        return refuse(Code::BadSessionName, l.session);
    if (isReservedSchema(l.session))
        return refuse(Code::ReservedSchema, l.session);
    *location = l;
    return true;
}

bool SessionLocation::fromText(const QString &text, SessionLocation *location, QString *error)
{
    if (isServerUrl(text))
        return parseServerUrl(text, location, error);
    *location = sqliteFile(text);
    return true;
}

QString SessionLocation::displayName() const
{
    if (!isServer())
        return database;
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setHost(host);
    if (port != 5432)
        url.setPort(port);
    url.setUserName(user);
    url.setPath(QLatin1Char('/') + database);
    url.setQuery(QStringLiteral("session=") + session);
    return url.toString();
}

QSqlDatabase SessionLocation::addConnection(const QString &name) const
{
    // Qt's driver table notes its clean-up at its first use without a lock: threads opening
    // their first connections at once may note it twice, and the second clean-up notes itself
    // again forever, so the process never exits. Its first use is made once, here.
    static std::once_flag driversNoted;
    std::call_once(driversNoted, [] { QSqlDatabase::drivers(); });
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
    if (!db.isValid())
        return db;
    db.setDatabaseName(database);
    if (isSqlite())
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (isServer()) {
        db.setHostName(host);
        db.setPort(port);
        db.setUserName(user);
        // Empty: libpq reads PGPASSWORD or ~/.pgpass itself.
        db.setPassword(password);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    return db;
}
