#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "store/alertstore.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"
#include "support/scriptedhttpserver.h"
#include "support/tempconfig.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The batch command's schedules and change alerts, as real processes on a session file in a
// temporary folder, against the emulator, with a clock the test sets (REFSCOPE_NOW, in UTC).
class ScheduleBatchTest : public ::testing::Test
{
protected:
    struct Run
    {
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };

    void SetUp() override
    {
        session = config.dir() + QStringLiteral("/s.db");
        units = config.dir() + QStringLiteral("/xdg");
    }

    void start(QProcess &p, const QStringList &args, const QString &now = {}) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("REFSCOPE_CONFIG"), config.path());
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), units);
        // No user systemd is asked, whatever this machine has.
        env.insert(QStringLiteral("REFSCOPE_SYSTEMCTL"), systemctl);
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("LANG"), locale);
        if (!now.isEmpty())
            env.insert(QStringLiteral("REFSCOPE_NOW"), now);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(REFSCOPE_BATCH_PATH), args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }

    Run run(const QStringList &args, const QString &now = {}) const
    {
        QProcess p;
        start(p, args, now);
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return {};
        }
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput(), p.readAllStandardError()};
    }

    QStringList query(const QStringList &more) const
    {
        return QStringList {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                   QStringLiteral("--kinds"), QStringLiteral("1"), QStringLiteral("--session"),
                   session}
        + more;
    }

    // A list imported (and run once) under that name and group.
    void importList(const QString &name, const QString &group, const QStringList &sites)
    {
        QStringList args = query({QStringLiteral("--list"), name});
        if (!group.isEmpty())
            args << QStringLiteral("--group") << group;
        const Run r = run(args + sites);
        ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    }

    QStringList setUp(const QStringList &more) const
    {
        return QStringList {QStringLiteral("--session"), session} + more;
    }

    // Runs of each named list, read by a connection of our own.
    QMap<QString, int> runsByList() const
    {
        SessionStore store(SessionLocation::sqliteFile(session));
        EXPECT_TRUE(store.open());
        ScheduleStore schedules(store.database());
        QMap<QString, int> out;
        const auto runs = store.runs();
        for (const ListLabel &label : schedules.lists()) {
            out[label.name] = int(std::count_if(runs.begin(), runs.end(),
                [&](const RunRecord &r) { return r.listId == label.listId; }));
        }
        return out;
    }

    TempConfig config;
    EmulatorThread emulator;
    QString session;
    QString units;
    QString systemctl = QStringLiteral("/bin/false");
    QString locale = QStringLiteral("C");
};

// A timer that cannot be installed is told in the batch's language: a unit folder that cannot
// be made, a systemctl that refuses (what it wrote as it wrote it).
TEST_F(ScheduleBatchTest, ATimerThatCannotBeInstalledIsToldInTheLanguageOfTheEnvironment)
{
    importList(QStringLiteral("a"), {}, {QStringLiteral("a.example")});
    const QString refusing = config.dir() + QStringLiteral("/systemctl");
    {
        QFile script(refusing);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "[ \"$2\" = is-system-running ] && echo running && exit 0\n"
                     "echo 'Failed to connect to bus' >&2\n"
                     "exit 1\n");
    }
    QFile::setPermissions(refusing, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QString blocked = config.writeFile(QStringLiteral("not-a-folder"), "x");
    const struct
    {
        const char *locale;
        QString noFolder;
        QString refused;
    } languages[] = {
        {"C", QStringLiteral("refscope-batch: cannot create the folder %1/systemd/user\n"),
            QStringLiteral("refscope-batch: %1 --user daemon-reload: Failed to connect to bus\n")},
        {"zh_CN.UTF-8", QStringLiteral("refscope-batch: 无法创建文件夹 %1/systemd/user\n"),
            QStringLiteral("refscope-batch: %1 --user daemon-reload：Failed to connect to bus\n")},
    };
    const QStringList schedule = setUp({QStringLiteral("--list"), QStringLiteral("a"),
        QStringLiteral("--schedule"), QStringLiteral("daily 06:30")});
    for (const auto &l : languages) {
        SCOPED_TRACE(l.locale);
        locale = QString::fromLatin1(l.locale);
        units = blocked;
        systemctl = QStringLiteral("/bin/false");
        const Run noFolder = run(schedule);
        EXPECT_NE(noFolder.exitCode, 0);
        EXPECT_TRUE(noFolder.err.endsWith(l.noFolder.arg(blocked).toUtf8()))
            << noFolder.err.constData();

        units = config.dir() + QStringLiteral("/xdg");
        systemctl = refusing;
        const Run refused = run(schedule);
        EXPECT_NE(refused.exitCode, 0);
        EXPECT_TRUE(refused.err.endsWith(l.refused.arg(refusing).toUtf8()))
            << refused.err.constData();
    }
}

TEST_F(ScheduleBatchTest, AScheduleWritesATimerAndServiceThatSystemdAccepts)
{
    importList(QStringLiteral("客户甲"), QStringLiteral("甲公司"), {QStringLiteral("a.example")});
    const Run r = run(setUp({QStringLiteral("--list"), QStringLiteral("客户甲"),
                          QStringLiteral("--schedule"), QStringLiteral("daily 06:30")}),
        QStringLiteral("2026-12-18T05:00:00"));
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("next run 2026-12-18 06:30")) << r.err.constData();

    const QDir folder(units + QStringLiteral("/systemd/user"));
    const QStringList timers = folder.entryList({QStringLiteral("refscope-s-*.timer")});
    ASSERT_EQ(timers.size(), 1);
    const QString timer = folder.filePath(timers.first());
    QString service = timer;
    service.replace(QStringLiteral(".timer"), QStringLiteral(".service"));
    const QByteArray timerText = TempConfig::readFile(timer);
    const QByteArray serviceText = TempConfig::readFile(service);
    EXPECT_TRUE(timerText.contains("OnCalendar=*-*-* 06:30:00\n")) << timerText.constData();
    EXPECT_TRUE(timerText.contains("Persistent=true\n"));
    EXPECT_TRUE(
        timerText.contains(QByteArray("Unit=" + QFileInfo(service).fileName().toUtf8() + "\n")));
    // The command the timer runs: this very program, this session and its settings.
    const QByteArray exec = "ExecStart=" + QByteArray(REFSCOPE_BATCH_PATH) + " --config "
        + QFileInfo(config.path()).absoluteFilePath().toUtf8() + " --session "
        + QFileInfo(session).absoluteFilePath().toUtf8() + " --run-due\n";
    EXPECT_TRUE(serviceText.contains(exec)) << serviceText.constData();

    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    ASSERT_FALSE(analyze.isEmpty()) << "systemd-analyze (Debian's systemd) is not installed";
    QProcess verify;
    verify.start(analyze, {QStringLiteral("verify"), timer, service});
    ASSERT_TRUE(verify.waitForFinished(30000));
    EXPECT_EQ(verify.exitCode(), 0) << verify.readAllStandardError().constData();

    // Without a user systemd the crontab lines are printed, one to catch up after a start.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.constData();
    EXPECT_TRUE(lines[0].startsWith("30 6 * * * '" REFSCOPE_BATCH_PATH "'"))
        << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith("'--run-due'"));
    EXPECT_TRUE(lines[1].startsWith("@reboot '"));

    // Weekdays wake the timer on those days only.
    ASSERT_EQ(run(setUp({QStringLiteral("--group"), QStringLiteral("甲公司"),
                      QStringLiteral("--schedule"), QStringLiteral("mon,thu 07:05")}))
                  .exitCode,
        0);
    EXPECT_TRUE(TempConfig::readFile(timer).contains("OnCalendar=Mon,Thu *-*-* 07:05:00\n"));

    // The last schedule gone, so are the units.
    EXPECT_EQ(run(setUp({QStringLiteral("--list"), QStringLiteral("客户甲"),
                      QStringLiteral("--unschedule")}))
                  .exitCode,
        0);
    EXPECT_TRUE(QFileInfo::exists(timer));
    EXPECT_EQ(run(setUp({QStringLiteral("--group"), QStringLiteral("甲公司"),
                      QStringLiteral("--unschedule")}))
                  .exitCode,
        0);
    EXPECT_FALSE(QFileInfo::exists(timer));
    EXPECT_FALSE(QFileInfo::exists(service));
    EXPECT_NE(run(setUp({QStringLiteral("--list"), QStringLiteral("客户甲"),
                      QStringLiteral("--unschedule")}))
                  .exitCode,
        0);
}

TEST_F(ScheduleBatchTest, RunDueRunsExactlyTheDueListsOnce)
{
    importList(QStringLiteral("daily"), {}, {QStringLiteral("d.example")});
    importList(QStringLiteral("monday"), {}, {QStringLiteral("m.example")});
    importList(QStringLiteral("c1"), QStringLiteral("client"), {QStringLiteral("c1.example")});
    importList(QStringLiteral("c2"), QStringLiteral("client"), {QStringLiteral("c2.example")});
    const QString set = QStringLiteral("2026-12-18T06:00:00"); // a Friday
    for (const QStringList &args :
        {QStringList {QStringLiteral("--list"), QStringLiteral("daily"),
             QStringLiteral("--schedule"), QStringLiteral("daily 06:30")},
            {QStringLiteral("--list"), QStringLiteral("monday"), QStringLiteral("--schedule"),
                QStringLiteral("mon 06:30")},
            {QStringLiteral("--group"), QStringLiteral("client"), QStringLiteral("--schedule"),
                QStringLiteral("every 2 days 06:30")}})
        ASSERT_EQ(run(setUp(args), set).exitCode, 0);
    const QMap<QString, int> before = runsByList();

    struct Step
    {
        const char *now;
        std::vector<std::pair<const char *, int>> added;
    };
    const Step steps[] = {
        {"2026-12-18T06:29:00", {}},
        {"2026-12-18T06:31:00", {{"daily", 1}, {"c1", 1}, {"c2", 1}}},
        // The same time again: taken already.
        {"2026-12-18T09:00:00", {}},
        // A day later only the daily one; every other day skips the 19th.
        {"2026-12-19T07:00:00", {{"daily", 1}}},
        // The machine was off for days: one run makes up for every time missed.
        {"2026-12-22T08:00:00", {{"daily", 1}, {"monday", 1}, {"c1", 1}, {"c2", 1}}},
    };
    QMap<QString, int> expected = before;
    for (const Step &step : steps) {
        const Run r
            = run(setUp({QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                      QStringLiteral("--run-due")}),
                QString::fromLatin1(step.now));
        ASSERT_EQ(r.exitCode, 0) << step.now << r.err.constData();
        for (const auto &[list, runs] : step.added)
            expected[QString::fromUtf8(list)] += runs;
        EXPECT_EQ(runsByList(), expected) << step.now << "\n" << r.err.constData();
        if (step.added.empty()) {
            EXPECT_TRUE(r.err.contains("nothing is due")) << r.err.constData();
        }
    }
}

TEST_F(ScheduleBatchTest, ASecondRunDueWhileTheFirstRunsStartsNothing)
{
    QStringList sites;
    for (int i = 0; i < 30; ++i)
        sites << QStringLiteral("w%1.example").arg(i);
    importList(QStringLiteral("slow"), {}, sites);
    ASSERT_EQ(
        run(setUp({QStringLiteral("--list"), QStringLiteral("slow"), QStringLiteral("--kinds"),
                QStringLiteral("1"), QStringLiteral("--schedule"), QStringLiteral("daily 06:30")}),
            QStringLiteral("2026-12-18T06:00:00"))
            .exitCode,
        0);
    const int requestsBefore = emulator.emulator().totalRequests();
    emulator.setLatencyMs(60);
    const QString now = QStringLiteral("2026-12-18T06:31:00");
    const QStringList due
        = setUp({QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
            QStringLiteral("--threads"), QStringLiteral("1"), QStringLiteral("--run-due")});
    QProcess first;
    start(first, due, now);
    QElapsedTimer clock;
    clock.start();
    while (emulator.emulator().totalRequests() < requestsBefore + 3 && clock.elapsed() < 20000)
        QThread::msleep(10);
    ASSERT_GE(emulator.emulator().totalRequests(), requestsBefore + 3);

    const Run second = run(due, now);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_TRUE(second.err.contains("already running")) << second.err.constData();

    const bool ended = first.waitForFinished(20000);
    if (!ended)
        first.kill();
    ASSERT_TRUE(ended) << first.readAllStandardError().constData();
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    EXPECT_EQ(runsByList().value(QStringLiteral("slow")), 2);
    // The list asked once more, as much as its first run asked.
    EXPECT_EQ(emulator.emulator().totalRequests(), 2 * requestsBefore);
}

// A change past a rule: the batch's line, its exit status, and the generic JSON posted to a
// receiver on loopback that refuses the first try.
TEST_F(ScheduleBatchTest, AChangePastARuleIsWrittenExitsFiveAndIsPostedAgainAfterARefusal)
{
    const QStringList sites {QStringLiteral("up.example"), QStringLiteral("down.example")};
    importList(QStringLiteral("客户乙"), QStringLiteral("乙公司"), sites);
    // The first run read more for down.example than the emulator answers now.
    qint64 now = 0;
    {
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        QSqlQuery q(store.database());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT value FROM cells WHERE row_index = 1")));
        ASSERT_TRUE(q.next());
        now = q.value(0).toLongLong();
        ASSERT_GT(now, 0);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE cells SET value = value * 2 + 100 WHERE "
                                          "row_index = 1")));
    }
    ScriptedHttpServer receiver;
    receiver.enqueue(ScriptedResponse::withStatus(503, "busy"));
    receiver.setResponse("/hook", ScriptedResponse::ok("{}"));
    ASSERT_EQ(
        run(setUp({QStringLiteral("--list"), QStringLiteral("客户乙"), QStringLiteral("--alert"),
                QStringLiteral("fall 20%"), QStringLiteral("--alert"), QStringLiteral("blocked"),
                QStringLiteral("--webhook"),
                QStringLiteral("generic=") + QString::fromLatin1(receiver.url("/hook"))}))
            .exitCode,
        0);

    const Run r = run(query(sites));
    EXPECT_EQ(r.exitCode, 5) << r.err.constData();
    const QByteArray line = "refscope-batch: change: down.example\t" + QueryKinds::title(1).toUtf8()
        + "\t" + QByteArray::number(now * 2 + 100) + " -> " + QByteArray::number(now)
        + "\tfall 20%\n";
    EXPECT_TRUE(r.err.contains(line)) << r.err.constData();
    EXPECT_EQ(r.err.count("change: "), 1);

    const auto requests = receiver.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].body, requests[1].body);
    EXPECT_TRUE(requests[1].requestLine.startsWith("POST /hook "));
    EXPECT_TRUE(requests[1].values("Content-Type").value(0).startsWith("application/json"));
    const QJsonObject o = QJsonDocument::fromJson(requests[1].body).object();
    EXPECT_EQ(o.value(QStringLiteral("session")).toString(), QStringLiteral("s"));
    EXPECT_EQ(o.value(QStringLiteral("list")).toString(), QStringLiteral("客户乙"));
    EXPECT_EQ(o.value(QStringLiteral("group")).toString(), QStringLiteral("乙公司"));
    EXPECT_EQ(o.value(QStringLiteral("site")).toString(), QStringLiteral("down.example"));
    EXPECT_EQ(o.value(QStringLiteral("kind")).toInt(), 1);
    EXPECT_EQ(o.value(QStringLiteral("service")).toString(), QueryKinds::title(1));
    EXPECT_EQ(o.value(QStringLiteral("before")).toInteger(), now * 2 + 100);
    EXPECT_EQ(o.value(QStringLiteral("after")).toInteger(), now);
    EXPECT_EQ(o.value(QStringLiteral("rule")).toString(), QStringLiteral("fall 20%"));

    // Nothing changed since: no line, exit 0, nothing posted.
    const Run again = run(query(sites));
    EXPECT_EQ(again.exitCode, 0) << again.err.constData();
    EXPECT_FALSE(again.err.contains("change: "));
    EXPECT_EQ(receiver.requests().size(), 2);
}

TEST_F(ScheduleBatchTest, AnAlertThatCannotBeDeliveredIsReportedKeptAndSentByTheNextRun)
{
    const QStringList sites {QStringLiteral("down.example")};
    importList(QStringLiteral("list"), {}, sites);
    const auto doubleTheFirstRun = [&] {
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        QSqlQuery q(store.database());
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE cells SET value = value * 2 + 100")));
    };
    doubleTheFirstRun();
    const quint16 closed = ScriptedHttpServer::closedPort();
    // The robot's token stays in the secrets file; the URL names it.
    config.writeFile(QStringLiteral("secrets"), "HOOK_TOKEN=tok3n-s3cret\n");
    QFile::setPermissions(config.dir() + QStringLiteral("/secrets"),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString url
        = QStringLiteral("http://127.0.0.1:%1/robot/send?access_token={secret:HOOK_TOKEN}");
    ASSERT_EQ(run(setUp({QStringLiteral("--alert"), QStringLiteral("fall 10%"),
                      QStringLiteral("--webhook"), QStringLiteral("dingtalk=") + url.arg(closed)}))
                  .exitCode,
        0);
    const Run failed = run(query(sites));
    EXPECT_EQ(failed.exitCode, 6) << failed.err.constData();
    EXPECT_TRUE(failed.err.contains("cannot deliver an alert")) << failed.err.constData();
    EXPECT_FALSE(failed.err.contains("tok3n-s3cret"));
    {
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        const auto pending = AlertStore(store.database()).pendingDeliveries();
        ASSERT_EQ(pending.size(), 1);
        EXPECT_EQ(pending.first().attempts, 4);
        EXPECT_FALSE(pending.first().body.contains("tok3n"));
    }

    // A robot that is there now takes the message kept and the new run's.
    ScriptedHttpServer robot;
    robot.setResponse("/robot/send?access_token=tok3n-s3cret",
        ScriptedResponse::ok(R"({"errcode":0,"errmsg":"ok"})"));
    ASSERT_EQ(run(setUp({QStringLiteral("--webhook"),
                      QStringLiteral("dingtalk=") + url.arg(robot.port())}))
                  .exitCode,
        0);
    doubleTheFirstRun();
    const Run delivered = run(query(sites));
    EXPECT_EQ(delivered.exitCode, 5) << delivered.err.constData();
    const auto requests = robot.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const ReceivedRequest &request : requests) {
        const QJsonObject o = QJsonDocument::fromJson(request.body).object();
        EXPECT_EQ(o.value(QStringLiteral("msgtype")).toString(), QStringLiteral("text"));
        EXPECT_TRUE(o.value(QStringLiteral("text"))
                        .toObject()
                        .value(QStringLiteral("content"))
                        .toString()
                        .contains(QStringLiteral("down.example ") + QueryKinds::title(1)))
            << request.body.constData();
    }
    SessionStore store(SessionLocation::sqliteFile(session));
    ASSERT_TRUE(store.open());
    EXPECT_TRUE(AlertStore(store.database()).pendingDeliveries().isEmpty());
}

} // namespace
