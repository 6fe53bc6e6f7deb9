#include "support/postgresserver.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QVariant>

#include <pwd.h>
#include <unistd.h>

namespace {

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool giveTo(const QString &path, const passwd *user)
{
    return ::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) == 0;
}

} // namespace

PostgresServer::PostgresServer() = default;

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::binDir()
{
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // The newest first.
    std::sort(versions.begin(), versions.end(),
        [](const QString &a, const QString &b) { return a.toInt() > b.toInt(); });
    for (const QString &v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFile::exists(bin + QStringLiteral("/initdb"))
            && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

bool PostgresServer::runTool(
    const QString &tool, const QStringList &args, int timeoutMs, QString *error)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(m_dir.path());
    const QString program = m_bin + QLatin1Char('/') + tool;
    if (m_asNobody)
        p.start(QStringLiteral("runuser"),
            QStringList {
                QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program}
                + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(2000);
        *error = tool + QStringLiteral(" did not finish: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = tool + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PostgresServer::start(QString *error)
{
    m_bin = binDir();
    if (m_bin.isEmpty()) {
        *error = QStringLiteral("no PostgreSQL server binaries under /usr/lib/postgresql");
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_asNobody = ::geteuid() == 0;
    const QString data = m_dir.filePath(QStringLiteral("data"));
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    QFile pw(passwordFile);
    if (!pw.open(QIODevice::WriteOnly) || pw.write(kPassword) < 0) {
        *error = QStringLiteral("cannot write the password file");
        return false;
    }
    pw.close();
    if (m_asNobody) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody || !giveTo(m_dir.path(), nobody) || !giveTo(passwordFile, nobody)) {
            *error = QStringLiteral("cannot hand the folder to the user nobody");
            return false;
        }
    }
    if (!runTool(QStringLiteral("initdb"),
            {QStringLiteral("-D"), data, QStringLiteral("-U"), QString::fromLatin1(kUser),
                QStringLiteral("--pwfile=") + passwordFile, QStringLiteral("--auth-local=trust"),
                QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("-E"),
                QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
            60000, error))
        return false;
    // The probed port can be taken by another test before the server binds it, so a failed
    // start tries a fresh port a few times.
    for (int attempt = 1;; ++attempt) {
        m_port = freePort();
        if (m_port == 0) {
            *error = QStringLiteral("no free port");
            return false;
        }
        if (launch(error))
            break;
        if (attempt == 3)
            return false;
    }
    m_running = true;
    return runTool(QStringLiteral("createdb"),
        {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), QString::number(m_port),
            QStringLiteral("-U"), QString::fromLatin1(kUser), QString::fromLatin1(kDatabase)},
        30000, error);
}

bool PostgresServer::launch(QString *error)
{
    const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c "
                                           "fsync=off -c synchronous_commit=off -c "
                                           "full_page_writes=off -c max_connections=200 -c "
                                           "log_statement=all")
                                .arg(m_port)
                                .arg(m_dir.path());
    error->clear();
    if (runTool(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-o"), options,
                QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("30"),
                QStringLiteral("start")},
            40000, error))
        return true;
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    if (log.open(QIODevice::ReadOnly))
        *error += QString::fromLocal8Bit(log.readAll());
    return false;
}

bool PostgresServer::restart(QString *error)
{
    if (m_running)
        return true;
    if (!launch(error))
        return false;
    m_running = true;
    return true;
}

int PostgresServer::terminateBackends()
{
    const QString name = QStringLiteral("terminator");
    int ended = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(m_port);
        db.setUserName(QString::fromLatin1(kUser));
        db.setPassword(QString::fromLatin1(kPassword));
        db.setDatabaseName(QString::fromLatin1(kDatabase));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FILTER (WHERE pg_terminate_backend(pid)) "
                                      "FROM pg_stat_activity WHERE datname = current_database() "
                                      "AND pid <> pg_backend_pid()"))
                && q.next())
                ended = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ended;
}

void PostgresServer::stop()
{
    if (!m_running)
        return;
    m_running = false;
    QString ignored;
    runTool(QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
            QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("-t"),
            QStringLiteral("20"), QStringLiteral("stop")},
        25000, &ignored);
}

QStringList PostgresServer::statements() const
{
    QStringList all;
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    if (!log.open(QIODevice::ReadOnly))
        return all;
    const QByteArray marker = "LOG:  statement: ";
    while (!log.atEnd()) {
        const QByteArray line = log.readLine();
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            all << QString::fromUtf8(line.mid(at + marker.size()).trimmed());
    }
    return all;
}

QString PostgresServer::url(const QString &session, bool withPassword) const
{
    return QStringLiteral("postgresql://%1%2@127.0.0.1:%3/%4?session=%5")
        .arg(QString::fromLatin1(kUser),
            withPassword ? QStringLiteral(":") + QString::fromLatin1(kPassword) : QString())
        .arg(m_port)
        .arg(QString::fromLatin1(kDatabase), session);
}
