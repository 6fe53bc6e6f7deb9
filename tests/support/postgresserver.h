#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away PostgreSQL server for a test: initdb into a temporary folder, pg_ctl start on a
// free port of 127.0.0.1 with its socket in that folder, pg_ctl stop when destroyed. TCP logins
// need the password (SCRAM), so a test sees whether a password reaches the server. Run as root
// (initdb refuses root), the server runs as the user "nobody". It logs every statement it is
// sent, so a test can see what reached it.
class PostgresServer
{
public:
    static constexpr const char *kUser = "refscope";
    static constexpr const char *kPassword = "pg-S3cret-word";
    static constexpr const char *kDatabase = "refscope_test";

    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer &) = delete;
    PostgresServer &operator=(const PostgresServer &) = delete;

    // The folder of initdb and pg_ctl, empty when the server binaries are not installed.
    static QString binDir();
    // False with the reason (the server's log included) when it did not come up.
    bool start(QString *error);
    void stop();
    // After stop(): the same server again, on the same port and data.
    bool restart(QString *error);
    // Ends every other connection to the test database (as pg_terminate_backend does when an
    // administrator or a fault ends them); how many, -1 when it could not ask.
    int terminateBackends();
    bool isRunning() const { return m_running; }
    int port() const { return m_port; }

    // Every statement the server was sent so far, in order, as it logged them (the first line
    // of each).
    QStringList statements() const;

    // postgresql://refscope[:password]@127.0.0.1:PORT/refscope_test?session=NAME
    QString url(const QString &session, bool withPassword = true) const;

private:
    bool runTool(const QString &tool, const QStringList &args, int timeoutMs, QString *error);
    bool launch(QString *error);

    QTemporaryDir m_dir;
    QString m_bin;
    int m_port = 0;
    bool m_running = false;
    bool m_asNobody = false;
};
