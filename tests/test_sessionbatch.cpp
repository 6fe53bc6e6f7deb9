#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "store/sessionstore.h"
#include "support/tempconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// The batch command as a real process against the emulator, with a session file in a
// temporary folder.
class SessionBatchTest : public ::testing::Test
{
protected:
    static constexpr int kSites = 60;

    void SetUp() override
    {
        QByteArray list;
        for (int i = 0; i < kSites; ++i)
            list += "site" + QByteArray::number(i) + ".example\n";
        // A verdict row travels through the session as well.
        list += "not a site\n";
        sites = config.writeFile(QStringLiteral("sites.txt"), list);
        session = config.dir() + QStringLiteral("/s.db");
    }

    QStringList arguments(const QString &out, const QStringList &more = {}) const
    {
        return QStringList {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                   QStringLiteral("--kinds"), QStringLiteral("1,2,4"), QStringLiteral("--threads"),
                   QStringLiteral("4"), sites, QStringLiteral("-o"), out}
        + more;
    }

    void start(QProcess &p, const QStringList &args) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REFSCOPE_CONFIG"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    int runToEnd(const QStringList &args) const
    {
        QProcess p;
        start(p, args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Answers the session holds in its latest run, read by a connection of our own.
    qint64 storedCells() const
    {
        SessionStore store(SessionLocation::sqliteFile(session));
        if (!store.open())
            return -1;
        const auto run = store.latestRun();
        return run ? store.cellCount(run->runId) : 0;
    }

    // Waits until the running batch has committed at least n answers. The file is read only
    // once the batch is asking (its schema made), so our reading never races its creation.
    bool waitForStored(qint64 n) const
    {
        QElapsedTimer clock;
        clock.start();
        while (emulator.emulator().totalRequests() < n && clock.elapsed() < 20000)
            QThread::msleep(10);
        while (clock.elapsed() < 20000) {
            if (QFile::exists(session) && storedCells() >= n)
                return true;
            QThread::msleep(20);
        }
        return false;
    }

    TempConfig config;
    EmulatorThread emulator;
    QString sites;
    QString session;
};

TEST_F(SessionBatchTest, KilledRunResumesToTheSameResultFileAskingOnlyWhatWasMissing)
{
    // The resumed run names no site file: its sites come from the session alone. Every request
    // the emulator answers is counted, repeats included.
    const struct
    {
        const char *kinds;
        int perSite;
        int threads;
    } cases[] = {{"2", 1, 1}, {"2", 1, 3}, {"1,2,4", 3, 3}, {"1,2,4", 3, 10}};
    emulator.setLatencyMs(40);
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("kinds %1, %2 threads")
                         .arg(QLatin1String(c.kinds))
                         .arg(c.threads)
                         .toStdString());
        QFile::remove(session);
        const QStringList asked {QStringLiteral("--hosts"),
            QString::fromLatin1(emulator.hostAndPort()), QStringLiteral("--kinds"),
            QLatin1String(c.kinds), QStringLiteral("--threads"), QString::number(c.threads)};
        const QString reference = config.dir() + QStringLiteral("/reference.csv");
        ASSERT_EQ(runToEnd(asked + QStringList {sites, QStringLiteral("-o"), reference}), 0);

        const QString out = config.dir() + QStringLiteral("/out.csv");
        QFile::remove(out);
        QProcess victim;
        emulator.resetStatistics();
        start(victim,
            asked
                + QStringList {
                    QStringLiteral("--session"), session, sites, QStringLiteral("-o"), out});
        ASSERT_TRUE(waitForStored(c.perSite * 8));
        ::kill(static_cast<pid_t>(victim.processId()), SIGKILL);
        ASSERT_TRUE(victim.waitForFinished(10000));
        EXPECT_FALSE(QFile::exists(out));

        const qint64 kept = storedCells();
        ASSERT_GE(kept, c.perSite * 8);
        ASSERT_LT(kept, kSites * c.perSite);
        emulator.resetStatistics();
        ASSERT_EQ(runToEnd(asked
                      + QStringList {QStringLiteral("--session"), session,
                          QStringLiteral("--resume"), QStringLiteral("-o"), out}),
            0);
        EXPECT_EQ(TempConfig::readFile(out), TempConfig::readFile(reference));
        // Each answer the killed run had committed is not asked again; each other one once.
        EXPECT_EQ(emulator.emulator().totalRequests(), kSites * c.perSite - kept);
        EXPECT_EQ(storedCells(), kSites * c.perSite);
    }
}

TEST_F(SessionBatchTest, ASessionFileInUseIsRefusedToASecondProcess)
{
    // Two processes on one file would each ask every row the other has not stored yet: every
    // query of the rest of the run twice.
    emulator.setLatencyMs(40);
    const QString out = config.dir() + QStringLiteral("/out.csv");
    QProcess first;
    start(first, arguments(out, {QStringLiteral("--session"), session}));
    ASSERT_TRUE(waitForStored(10));

    for (const QStringList &more : {QStringList {QStringLiteral("--resume")}, QStringList {}}) {
        QProcess second;
        start(second,
            arguments(config.dir() + QStringLiteral("/second.csv"),
                QStringList {QStringLiteral("--session"), session} + more));
        ASSERT_TRUE(second.waitForFinished(20000));
        EXPECT_NE(second.exitCode(), 0);
        EXPECT_TRUE(second.readAllStandardError().contains("in use by another process"));
    }
    ASSERT_TRUE(first.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_EQ(emulator.emulator().totalRequests(), kSites * 3);
    EXPECT_EQ(storedCells(), kSites * 3);
    // Once the first is done the file is free again.
    EXPECT_EQ(runToEnd(arguments(out, {QStringLiteral("--session"), session})), 0);
}

TEST_F(SessionBatchTest, SignalsStopWriteTheDoneSitesAndExitWithTheSignal)
{
    // Long enough a run (about 4 s) that the signal always comes part-way.
    emulator.setLatencyMs(100);
    const QString reference = config.dir() + QStringLiteral("/reference.csv");
    ASSERT_EQ(runToEnd(arguments(reference)), 0);
    const QList<QByteArray> expected = TempConfig::readFile(reference).split('\n');

    const struct
    {
        int signal;
        int exitCode;
        bool withSession;
    } cases[] = {{SIGINT, 130, true}, {SIGTERM, 143, true}, {SIGINT, 130, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.signal);
        QFile::remove(session);
        const QString out = config.dir() + QStringLiteral("/interrupted.csv");
        QFile::remove(out);
        emulator.resetStatistics();
        QProcess p;
        start(p,
            arguments(out,
                c.withSession ? QStringList {QStringLiteral("--session"), session}
                              : QStringList {}));
        // Part-way: some answers are in (with a session, committed), most are not. The first
        // requests come after the command has its signal handling in place.
        if (c.withSession) {
            ASSERT_TRUE(waitForStored(20));
        } else {
            QElapsedTimer clock;
            clock.start();
            while (emulator.emulator().totalRequests() < 20 && clock.elapsed() < 20000)
                QThread::msleep(10);
            ASSERT_GE(emulator.emulator().totalRequests(), 20);
        }
        ::kill(static_cast<pid_t>(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(20000));
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QList<QByteArray> lines = TempConfig::readFile(out).split('\n');
        // Only whole rows, each the line an uninterrupted run writes, in list order.
        ASSERT_GT(lines.size(), 2);
        EXPECT_LT(lines.size(), expected.size());
        int at = 0;
        for (const QByteArray &line : lines) {
            if (line.isEmpty())
                continue;
            while (at < expected.size() && expected[at] != line)
                ++at;
            EXPECT_LT(at, expected.size()) << line.constData();
        }
        if (c.withSession) {
            SessionStore store(SessionLocation::sqliteFile(session));
            ASSERT_TRUE(store.open());
            const auto run = store.latestRun();
            ASSERT_TRUE(run.has_value());
            EXPECT_EQ(run->end, RunEnd::Interrupted);
        }
    }
}

TEST_F(SessionBatchTest, SecondRunOfTheSameListIsANewRunOfTheSameList)
{
    const QString out = config.dir() + QStringLiteral("/out.csv");
    const QStringList withSession {QStringLiteral("--session"), session};
    ASSERT_EQ(runToEnd(arguments(out, withSession)), 0);
    ASSERT_EQ(runToEnd(arguments(out, withSession)), 0);
    SessionStore store(SessionLocation::sqliteFile(session));
    ASSERT_TRUE(store.open());
    const QList<RunRecord> runs = store.runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].listId, runs[1].listId);
    for (const RunRecord &r : runs) {
        EXPECT_EQ(r.end, RunEnd::Done);
        EXPECT_EQ(r.kinds.toMask(), (1 << 1) | (1 << 2) | (1 << 4));
        EXPECT_EQ(store.cellCount(r.runId), kSites * 3);
    }
    // Resuming a finished run asks nothing and writes the same file.
    const QByteArray before = TempConfig::readFile(out);
    emulator.resetStatistics();
    ASSERT_EQ(runToEnd(arguments(
                  out, {QStringLiteral("--session"), session, QStringLiteral("--resume")})),
        0);
    EXPECT_EQ(emulator.totalRequests(), 0);
    EXPECT_EQ(TempConfig::readFile(out), before);
}

// The disk fills up while the last answers are on their way: the command does not end (nor
// with 0) until the session has taken them; with room again it ends, every answer stored.
TEST_F(SessionBatchTest, AFullDiskAtTheEndWaitsUntilEveryAnswerIsStored)
{
    const QString small = config.dir() + QStringLiteral("/small");
    QDir().mkpath(small);
    if (QProcess::execute(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=1m"), QStringLiteral("tmpfs"), small})
        != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    const auto unmount = qScopeGuard([&] {
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), small});
    });
    const QString onSmall = small + QStringLiteral("/s.db");
    const QString filler = small + QStringLiteral("/filler");
    // Both answers come at once, after the disk is full, and end the run.
    emulator.setLatencyMs(1500);
    const QString two = config.writeFile(QStringLiteral("two.txt"), "a.example\nb.example\n");
    const QString out = config.dir() + QStringLiteral("/out.csv");
    QProcess p;
    start(p,
        {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
            QStringLiteral("--kinds"), QStringLiteral("1"), QStringLiteral("--threads"),
            QStringLiteral("2"), QStringLiteral("--session"), onSmall, two, QStringLiteral("-o"),
            out});
    QByteArray err;
    const auto waitForError = [&](const char *text, int ms) {
        QElapsedTimer clock;
        clock.start();
        while (!err.contains(text) && clock.elapsed() < ms && p.state() != QProcess::NotRunning) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        return err.contains(text);
    };
    // Asking: the list is in the session.
    ASSERT_TRUE(waitForError("progress: 0/", 20000)) << err.constData();
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (fill.write(block) == block.size() && fill.flush()) { }
    }
    ASSERT_TRUE(waitForError("have not reached the session", 30000)) << err.constData();
    EXPECT_FALSE(p.waitForFinished(3000)) << "it still waits; exit " << p.exitCode();

    ASSERT_TRUE(QFile::remove(filler));
    ASSERT_TRUE(p.waitForFinished(30000));
    err += p.readAllStandardError();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    SessionStore store(SessionLocation::sqliteFile(onSmall));
    ASSERT_TRUE(store.open());
    const auto run = store.latestRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(store.cellCount(run->runId), 2);
    EXPECT_EQ(run->end, RunEnd::Done);
}

} // namespace
