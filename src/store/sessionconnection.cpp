#include "store/sessionconnection.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

QString uniqueName(const QString &prefix)
{
    static std::atomic<int> counter {0};
    return QStringLiteral("refscope-%1-%2").arg(prefix).arg(++counter);
}

} // namespace

int SessionConnection::retryWaitMs(int failedAttempts)
{
    if (failedAttempts <= 0)
        return 0;
    if (failedAttempts >= 5)
        return kLongestWaitMs;
    return 250 << failedAttempts;
}

SessionConnection::SessionConnection(SessionLocation location, const QString &prefix)
    : m_location(std::move(location))
    , m_name(uniqueName(prefix))
{ }

SessionConnection::~SessionConnection()
{
    close();
}

void SessionConnection::addDatabase()
{
    m_db = m_location.addConnection(m_name);
    if (!m_db.isValid() || !m_location.isServer())
        return;
    // Settings of the connection go with the login, costing no round trip of their own, and
    // come back with every new connection. The server's notices and warnings ("schema already
    // exists", "terminating connection due to immediate shutdown command") are not news to the
    // user: what fails comes back as the statement's error, and a lost connection is told once
    // by its owner. A commit is what lets a row count as done: it must outlast a crash of the
    // server, whatever the server's own default. The name is checked to be letters, digits and
    // _ when the URL is read; the schema may not exist yet.
    m_db.setConnectOptions(m_db.connectOptions()
        + QStringLiteral(";options='-c client_min_messages=error -c synchronous_commit=on -c "
                         "search_path=\"%1\"'")
              .arg(m_location.session));
}

bool SessionConnection::open()
{
    close();
    addDatabase();
    m_driverMissing = !m_db.isValid();
    if (m_driverMissing) {
        m_error = QStringLiteral("the database driver %1 is not installed").arg(m_location.driver);
        return false;
    }
    m_lost = false;
    m_failedAttempts = 0;
    return connect();
}

bool SessionConnection::connect()
{
    if (!m_db.open()) {
        m_error = m_db.lastError().text();
        return false;
    }
    return true;
}

bool SessionConnection::exec(QSqlQuery &q, const QString &sql, const QVariantList &values)
{
    if (!m_location.isServer()) {
        if (!q.prepare(sql))
            return false;
        for (qsizetype i = 0; i < values.size(); ++i)
            q.bindValue(int(i), values[i]);
        return q.exec();
    }
    QString text;
    text.reserve(sql.size() + values.size() * 8);
    qsizetype next = 0;
    bool quoted = false;
    for (const QChar c : sql) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('?') && !quoted && next < values.size())
            text += literal(values[next++]);
        else
            text += c;
    }
    Q_ASSERT(next == values.size());
    return q.exec(text);
}

QString SessionConnection::literal(const QVariant &value) const
{
    QSqlField field(QString(), value.metaType());
    field.setValue(value);
    return m_db.driver()->formatValue(field);
}

void SessionConnection::close()
{
    if (!m_db.isValid())
        return;
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

bool SessionConnection::checkLost()
{
    if (m_lost)
        return true;
    if (!m_location.isServer() || !m_db.isValid())
        return false;
    if (m_db.isOpen()) {
        QSqlQuery probe(m_db);
        if (probe.exec(QStringLiteral("SELECT 1")))
            return false;
    }
    markLost();
    return true;
}

void SessionConnection::markLost()
{
    if (m_lost)
        return;
    m_lost = true;
    m_failedAttempts = 0;
    m_nextAttempt = std::chrono::steady_clock::now();
    if (m_db.isValid())
        m_db.close();
}

bool SessionConnection::ready()
{
    if (!m_lost) {
        if (m_db.isOpen())
            return true;
        // The driver saw the connection drop before anybody asked.
        if (!m_location.isServer() || !m_db.isValid())
            return false;
        markLost();
    }
    if (msUntilRetry() > 0)
        return false;
    if (!m_db.isValid())
        addDatabase();
    if (m_db.isValid() && connect()) {
        m_lost = false;
        m_failedAttempts = 0;
        m_reconnected = true;
        return true;
    }
    ++m_failedAttempts;
    m_nextAttempt = std::chrono::steady_clock::now()
        + std::chrono::milliseconds(retryWaitMs(m_failedAttempts));
    return false;
}

int SessionConnection::msUntilRetry() const
{
    if (!m_lost)
        return 0;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_nextAttempt - std::chrono::steady_clock::now());
    return int(std::max<qint64>(0, left.count()));
}

bool SessionConnection::takeReconnected()
{
    return std::exchange(m_reconnected, false);
}
