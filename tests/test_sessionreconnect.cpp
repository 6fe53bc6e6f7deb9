// Batch processes on a session server that goes away mid-run: stopped and started again, its
// backends terminated, or gone for longer than the processes wait.
#include "emulator/emulatorthread.h"
#include "store/rowclaims.h"
#include "store/sessionstore.h"
#include "store/sessionwriter.h"
#include "support/postgresserver.h"
#include "support/postgrestest.h"
#include "support/qtrygtest.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <iostream>

namespace {

class ConnectionLossTest : public PostgresTest
{
protected:
    void TearDown() override
    {
        QString ignored;
        if (!IsSkipped())
            server().restart(&ignored);
    }

    // A session with a run of rows sites; its id.
    qint64 makeRun(const QString &session, int rows)
    {
        ResultModel model;
        model.beginLoad(rows);
        for (int i = 0; i < rows; ++i)
            model.appendRow(QByteArray("r" + QByteArray::number(i) + ".example"), CellState::Empty);
        model.endLoad();
        SessionStore store(location(session));
        EXPECT_TRUE(store.open()) << store.lastError().toStdString();
        return store.beginRun(store.saveList(model, QString()), QueryKindSet {2});
    }
};

// The writer keeps what the server cannot take while it is away and writes each answer once
// when it is back, saying once that it lost the server and once that it is back; a terminated
// backend costs no failure at all.
TEST_F(ConnectionLossTest, WriterKeepsAnswersWhileTheServerIsAwayAndWritesThemOnce)
{
    const QString session = QStringLiteral("writer_lost");
    const qint64 run = makeRun(session, 40);
    ASSERT_GT(run, 0);
    SessionWriter writer(location(session));
    QSignalSpy lost(&writer, &SessionWriter::connectionLost);
    QSignalSpy back(&writer, &SessionWriter::connectionBack);
    QSignalSpy failed(&writer, &SessionWriter::writeFailed);
    QString error;
    ASSERT_TRUE(writer.start(&error)) << error.toStdString();
    const auto enqueue = [&](int first, int count) {
        for (int i = first; i < first + count; ++i)
            writer.enqueue({run, i, 2, QueryAnswer::value(i), 1});
    };
    enqueue(0, 10);
    ASSERT_TRUE(writer.flush());

    EXPECT_GE(server().terminateBackends(), 1);
    enqueue(10, 10);
    ASSERT_TRUE(writer.flush());

    server().stop();
    enqueue(20, 20);
    EXPECT_FALSE(writer.flush(3000));
    EXPECT_TRUE(writer.isLost());
    EXPECT_FALSE(writer.isFailing());
    EXPECT_EQ(writer.queuedCells(), 20);
    QString restartError;
    ASSERT_TRUE(server().restart(&restartError)) << restartError.toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(writer.queuedCells(), 0, 15000);
    EXPECT_FALSE(writer.isLost());
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(back.count(), 1);
    EXPECT_EQ(failed.count(), 0);
    writer.stop();
    SessionStore store(location(session));
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.cellCount(run), 40);
}

// After its connection was cut, a process's pool takes back only the rows still its own: those
// whose lease ran out and another process claimed meanwhile are that one's.
TEST_F(ConnectionLossTest, PoolTakesBackOnlyTheClaimsStillItsOwn)
{
    const QString session = QStringLiteral("pool_lost");
    const qint64 run = makeRun(session, 8);
    ASSERT_GT(run, 0);
    RowClaims a(location(session), QStringLiteral("a"));
    RowClaims b(location(session), QStringLiteral("b"));
    ASSERT_TRUE(a.open() && a.join(run, 8)) << a.lastError().toStdString();
    ASSERT_TRUE(b.open() && b.join(run, 8)) << b.lastError().toStdString();
    EXPECT_EQ(a.claim(4, 1000), QList<int>({0, 1, 2, 3}));

    EXPECT_GE(server().terminateBackends(), 2);
    QThread::msleep(1200);
    // b's first statement finds its connection gone; made again at once, b takes two of a's
    // rows, whose lease has run out.
    EXPECT_FALSE(b.claim(2, 60000).has_value());
    EXPECT_TRUE(b.checkLost());
    ASSERT_TRUE(b.ready()) << b.lastError().toStdString();
    EXPECT_TRUE(b.takeReconnected());
    EXPECT_EQ(b.claim(2, 60000), QList<int>({0, 1}));

    EXPECT_FALSE(a.renew(60000));
    EXPECT_TRUE(a.checkLost());
    ASSERT_TRUE(a.ready()) << a.lastError().toStdString();
    EXPECT_TRUE(a.takeReconnected());
    EXPECT_FALSE(a.takeReconnected());
    ASSERT_TRUE(a.renew(60000));
    EXPECT_EQ(a.heldRows(), QList<int>({2, 3}));
    EXPECT_EQ(b.heldRows(), QList<int>({0, 1}));
    // The renewed rows are a's again: nobody else can claim them.
    EXPECT_EQ(b.claim(8, 60000), QList<int>({4, 5, 6, 7}));
    // A statement's own failure is no lost connection.
    RowClaims stray(location(QStringLiteral("no_such_session")), QStringLiteral("c"));
    ASSERT_TRUE(stray.open());
    stray.setRun(run);
    EXPECT_FALSE(stray.heldRows().has_value());
    EXPECT_FALSE(stray.checkLost());
}

class SessionReconnectTest : public PostgresTest
{
protected:
    static constexpr int kSites = 120;
    static constexpr int kKinds = 3;
    static constexpr qint64 kCells = qint64(kSites) * kKinds;
    static constexpr int kLatencyMs = 50;

    void SetUp() override
    {
        PostgresTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Long enough (about 5 s for one process) that the fault comes in the middle.
        emulator.setLatencyMs(kLatencyMs);
        sites = writeSites(config, "lost", kSites);
        reference = config.dir() + QStringLiteral("/reference.csv");
        QProcess alone;
        ASSERT_TRUE(startBatch(alone, config, arguments(reference)));
        ASSERT_TRUE(alone.waitForFinished(60000));
        ASSERT_EQ(alone.exitCode(), 0) << alone.readAll().toStdString();
    }

    void TearDown() override
    {
        for (QProcess &p : batches) {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
        QString ignored;
        if (!IsSkipped())
            server().restart(&ignored);
    }

    QStringList arguments(const QString &out, const QStringList &more = {}) const
    {
        return QStringList {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                   QStringLiteral("--kinds"), QStringLiteral("1,2,4"), QStringLiteral("--threads"),
                   QStringLiteral("4"), sites, QStringLiteral("-o"), out}
        + more;
    }

    QString outOf(const QString &session, int m) const
    {
        return config.dir() + QStringLiteral("/%1-%2.csv").arg(session).arg(m);
    }

    // Starts the processes on the session and waits until a quarter of the cells are stored.
    void startMidRun(const QString &session, int processes, const QStringList &more = {})
    {
        ASSERT_LE(processes, kMostProcesses);
        count = processes;
        for (int m = 0; m < processes; ++m) {
            batches[m].close();
            printed[m].clear();
        }
        for (int m = 0; m < processes; ++m)
            ASSERT_TRUE(startBatch(batches[m], config,
                arguments(outOf(session, m),
                    QStringList {QStringLiteral("--session"), url(session)} + more)));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 && storedCellsOf(session) < kCells / 4)
            QThread::msleep(10);
        ASSERT_GE(storedCellsOf(session), kCells / 4);
        ASSERT_LT(storedCellsOf(session), kCells);
    }

    // Reads what the processes print until one of them has printed text (true) or the time is
    // up; how long it took in ms.
    qint64 waitForText(const QByteArray &text, int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < timeoutMs) {
            for (int m = 0; m < count; ++m) {
                batches[m].waitForReadyRead(20);
                printed[m] += batches[m].readAll();
                if (printed[m].contains(text))
                    return clock.elapsed();
            }
        }
        return -1;
    }

    // Every process ends well and writes what a run without the fault writes; each cell is
    // stored once, and the session's run is done.
    void expectEveryProcessFinishes(const QString &session)
    {
        for (int m = 0; m < count; ++m) {
            SCOPED_TRACE(m);
            const bool finished = batches[m].waitForFinished(90000);
            printed[m] += batches[m].readAll();
            ASSERT_TRUE(finished) << printed[m].toStdString();
            EXPECT_EQ(batches[m].exitCode(), 0) << printed[m].toStdString();
            EXPECT_EQ(TempConfig::readFile(outOf(session, m)), TempConfig::readFile(reference));
            // Nothing is run on a connection that is gone.
            EXPECT_FALSE(printed[m].contains("database not open")) << printed[m].toStdString();
            EXPECT_FALSE(printed[m].contains(PostgresServer::kPassword));
        }
        EXPECT_EQ(storedCellsOf(session), kCells);
    }

    TempConfig config;
    EmulatorThread emulator;
    QString sites;
    QString reference;
    static constexpr int kMostProcesses = 3;
    QProcess batches[kMostProcesses];
    QByteArray printed[kMostProcesses];
    int count = 0;
};

// The server stopped at once (as a crash) and started again 3 s later: every process says once
// that it lost the server and once that it is back, and finishes as if nothing had happened.
// With a lease shorter than the time away, the processes find their claims run out and keep
// only the rows no other process took meanwhile.
TEST_F(SessionReconnectTest, ServerStoppedAndStartedAgainMidRun)
{
    const struct
    {
        int processes;
        const char *lease;
        // While the server is away: slow answers keep rows at work past the outage.
        int latencyMs;
    } cases[] = {{1, "30", 50}, {3, "30", 50}, {3, "2", 600}};
    for (const auto &c : cases) {
        const int processes = c.processes;
        SCOPED_TRACE(testing::Message() << processes << " processes, lease " << c.lease);
        const QString session
            = QStringLiteral("restart%1_%2").arg(processes).arg(QLatin1String(c.lease));
        startMidRun(session, processes, {QStringLiteral("--lease"), QString::fromLatin1(c.lease)});
        emulator.setLatencyMs(c.latencyMs);
        server().stop();
        QThread::sleep(3);
        QString error;
        ASSERT_TRUE(server().restart(&error)) << error.toStdString();
        const qint64 backAfterMs = waitForText("is back; the run goes on", 30000);
        ASSERT_GE(backAfterMs, 0);
        emulator.setLatencyMs(kLatencyMs);
        std::cout << "[          ] " << processes << " process(es), lease " << c.lease
                  << " s: back " << backAfterMs << " ms after the server was up again" << std::endl;
        expectEveryProcessFinishes(session);
        for (int m = 0; m < processes; ++m) {
            const QByteArray &out = printed[m];
            EXPECT_EQ(out.count("lost the connection to the session server"), 1)
                << out.toStdString();
            EXPECT_EQ(out.count("is back; the run goes on"), 1) << out.toStdString();
        }
    }
}

// Every backend of the processes terminated (twice): each connection is made again at once and
// the run goes on.
TEST_F(SessionReconnectTest, BackendsTerminatedMidRun)
{
    for (const int processes : {1, 3}) {
        SCOPED_TRACE(processes);
        const QString session = QStringLiteral("terminated%1").arg(processes);
        startMidRun(session, processes);
        // The store's, the writer's and the pool's connection of each process.
        EXPECT_GE(server().terminateBackends(), 3 * processes);
        QThread::msleep(700);
        EXPECT_GE(server().terminateBackends(), 1);
        expectEveryProcessFinishes(session);
    }
}

// A server away for longer than --server-wait stops the run: exit status 4, the sites done
// written, the count of answers the session could not take. Resumed once the server is back,
// the run ends with the same file as a run without the fault.
TEST_F(SessionReconnectTest, ServerAwayLongerThanTheWaitStopsTheRunAndResumeFinishesIt)
{
    const QString session = QStringLiteral("gone");
    // A short lease: the resumed run takes the stopped process's rows soon after.
    startMidRun(session, 1,
        {QStringLiteral("--server-wait"), QStringLiteral("2"), QStringLiteral("--lease"),
            QStringLiteral("1")});
    server().stop();
    ASSERT_TRUE(batches[0].waitForFinished(30000));
    const QByteArray out = printed[0] + batches[0].readAll();
    EXPECT_EQ(batches[0].exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(batches[0].exitCode(), 4) << out.toStdString();
    static const QRegularExpression unstored(
        QStringLiteral("out of reach for 2 s; the run stops: (\\d+) answers could not be stored"));
    const QRegularExpressionMatch m = unstored.match(QString::fromUtf8(out));
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    // The answers of the rows it held kept coming meanwhile.
    EXPECT_GT(m.captured(1).toInt(), 0);
    EXPECT_FALSE(out.contains("database not open")) << out.toStdString();

    // Only whole rows, each the line of the run without the fault.
    const QList<QByteArray> expected = TempConfig::readFile(reference).split('\n');
    const QList<QByteArray> written = TempConfig::readFile(outOf(session, 0)).split('\n');
    EXPECT_GT(written.size(), 2);
    EXPECT_LT(written.size(), expected.size());
    for (const QByteArray &line : written)
        EXPECT_TRUE(expected.contains(line)) << line.constData();

    QString error;
    ASSERT_TRUE(server().restart(&error)) << error.toStdString();
    const qint64 stored = storedCellsOf(session);
    EXPECT_GE(stored, kCells / 4);
    EXPECT_LT(stored, kCells);
    QThread::msleep(1500);
    QProcess resumed;
    ASSERT_TRUE(startBatch(resumed, config,
        arguments(outOf(session, 0),
            {QStringLiteral("--session"), url(session), QStringLiteral("--resume")})));
    ASSERT_TRUE(resumed.waitForFinished(60000));
    EXPECT_EQ(resumed.exitCode(), 0) << resumed.readAll().toStdString();
    EXPECT_EQ(TempConfig::readFile(outOf(session, 0)), TempConfig::readFile(reference));
    EXPECT_EQ(storedCellsOf(session), kCells);
}

} // namespace
