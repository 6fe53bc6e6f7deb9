#pragma once

#include "store/sessionlocation.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <chrono>

class QSqlQuery;

// One Qt SQL connection to a session database, on the thread that made it, that comes back
// after a server dropped it (a restart, a terminated backend, the network): after a statement
// failed, checkLost() tells whether the connection is gone; ready() makes a lost one again,
// with the search_path and the connection's settings, at most as often as the back-off allows.
// A file's connection is never lost.
class SessionConnection
{
public:
    // The waits before each new attempt after a loss: at once, then 0.5, 1, 2 and 4 s, then
    // every kLongestWaitMs.
    static constexpr int kLongestWaitMs = 5000;
    static int retryWaitMs(int failedAttempts);

    // prefix names the connection (one per owner kind); a number makes it unique.
    SessionConnection(SessionLocation location, const QString &prefix);
    ~SessionConnection();
    SessionConnection(const SessionConnection &) = delete;
    SessionConnection &operator=(const SessionConnection &) = delete;

    // Opens it; on a server with the session's search_path. False with lastError().
    bool open();
    void close();
    QSqlDatabase &database() { return m_db; }
    // Runs sql on q with each ? (outside quotes) standing for the next of values. A file binds
    // them. A server gets one plain statement with the values as the driver's own literals
    // (text escaped as the driver escapes a bound value): one round trip, where Qt's server
    // driver would PREPARE, EXECUTE and DEALLOCATE a bound statement, three.
    bool exec(QSqlQuery &q, const QString &sql, const QVariantList &values = {});
    // value as an SQL literal of this connection's driver.
    QString literal(const QVariant &value) const;
    const SessionLocation &location() const { return m_location; }
    QString lastError() const { return m_error; }
    // The last open failed for want of the location's database driver.
    bool driverMissing() const { return m_driverMissing; }

    // After a failure, with no transaction left open: whether the server is unreachable (a
    // cheap probe). A lost connection is closed; ready() makes it again.
    bool checkLost();
    // The connection stays closed until ready() makes it again.
    void markLost();
    bool isLost() const { return m_lost; }
    // Open and usable (true), or lost: a new attempt when its wait is over, false meanwhile and
    // when the attempt fails (lastError() says why).
    bool ready();
    // Milliseconds until ready() tries again; 0 when it is not lost or may try now.
    int msUntilRetry() const;
    // Made again since the last call: what the owner holds on the server is to be checked.
    bool takeReconnected();

private:
    void addDatabase();
    bool connect();

    SessionLocation m_location;
    QString m_name;
    QSqlDatabase m_db;
    QString m_error;
    bool m_driverMissing = false;
    bool m_lost = false;
    bool m_reconnected = false;
    int m_failedAttempts = 0;
    std::chrono::steady_clock::time_point m_nextAttempt;
};
