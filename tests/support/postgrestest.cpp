#include "support/postgrestest.h"

#include "support/postgresserver.h"
#include "support/tempconfig.h"

#include "store/sessionstore.h"

#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

void PostgresTest::SetUpTestSuite()
{
    s_server = std::make_unique<PostgresServer>();
    s_skip.clear();
    s_startError.clear();
    if (PostgresServer::binDir().isEmpty()) {
        s_skip = QStringLiteral("no PostgreSQL server binaries (Debian: apt-get install "
                                "postgresql)");
        return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
        s_skip = QStringLiteral("no Qt PostgreSQL driver (Debian: apt-get install "
                                "libqt6sql6-psql)");
        return;
    }
    QString error;
    if (!s_server->start(&error))
        s_startError = error;
}

void PostgresTest::TearDownTestSuite()
{
    s_server.reset();
}

void PostgresTest::SetUp()
{
    if (!s_skip.isEmpty())
        GTEST_SKIP() << s_skip.toStdString();
    ASSERT_TRUE(s_startError.isEmpty()) << s_startError.toStdString();
}

QString PostgresTest::url(const QString &session, bool withPassword)
{
    return s_server->url(session, withPassword);
}

SessionLocation PostgresTest::location(const QString &session, bool withPassword)
{
    SessionLocation l;
    QString error;
    EXPECT_TRUE(SessionLocation::parseServerUrl(url(session, withPassword), &l, &error))
        << error.toStdString();
    return l;
}

QString PostgresTest::writeSites(const TempConfig &config, const QByteArray &prefix, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i)
        list += prefix + QByteArray::number(i) + ".example\n";
    list += "not a site\n";
    return config.writeFile(QStringLiteral("sites.txt"), list);
}

bool PostgresTest::startBatch(QProcess &p, const TempConfig &config, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("REFSCOPE_CONFIG"), config.path());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
    return p.waitForStarted(10000);
}

qint64 PostgresTest::storedCellsOf(const QString &session)
{
    SessionStore store(location(session));
    if (!store.open())
        return -1;
    const auto run = store.latestRun();
    return run ? store.cellCount(run->runId) : 0;
}

qint64 PostgresTest::heldRows(const QString &session, const QString &worker)
{
    const SessionLocation l = location(session);
    qint64 held = -1;
    const QString connection = QStringLiteral("held-") + session;
    {
        QSqlDatabase db = l.addConnection(connection);
        if (db.open()) {
            QSqlQuery q(db);
            // The name is the test's own, letters and _ only.
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1.claims WHERE done = 0 AND "
                                     "worker = ?")
                          .arg(session));
            q.addBindValue(worker);
            if (q.exec() && q.next())
                held = q.value(0).toLongLong();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return held;
}
