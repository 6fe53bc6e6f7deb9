#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "store/alertstore.h"
#include "store/changedetector.h"
#include "store/rowclaims.h"
#include "store/schedulestore.h"
#include "store/sessionlocation.h"
#include "store/sessionstore.h"
#include "store/sessionwatcher.h"
#include "store/sessionwriter.h"
#include "support/postgresserver.h"
#include "support/postgrestest.h"
#include "support/qtrygtest.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <thread>
#include <vector>

namespace {

QueryKindSet bit(int kind)
{
    return QueryKindSet {kind};
}

TEST(SessionLocation, ServerUrlsAreReadAndShownWithoutTheirPassword)
{
    const struct
    {
        const char *text;
        bool ok;
        const char *host;
        int port;
        const char *user;
        const char *password;
        const char *database;
        const char *session;
    } cases[] = {
        {"postgresql://ann@db.example/lists?session=spring", true, "db.example", 5432, "ann", "",
            "lists", "spring"},
        {"postgres://ann:p%40ss%3Aw@10.0.0.2:6543/lists", true, "10.0.0.2", 6543, "ann", "p@ss:w",
            "lists", "refscope"},
        {"postgresql://ann:pw@db.example/lists?session=Bad", false, "", 0, "", "", "", ""},
        {"postgresql://ann:pw@db.example/lists?session=x%22%3Bdrop", false, "", 0, "", "", "", ""},
        {"postgresql://ann:pw@db.example/?session=a", false, "", 0, "", "", "", ""},
        // The server's own schemas are no session.
        {"postgresql://ann:pw@db.example/lists?session=public", false, "", 0, "", "", "", ""},
        {"postgresql://ann:pw@db.example/lists?session=information_schema", false, "", 0, "", "",
            "", ""},
        {"postgresql://ann:pw@db.example/lists?session=pg_catalog", false, "", 0, "", "", "", ""},
        {"postgresql://ann:pw@db.example/lists?session=pg_x", false, "", 0, "", "", "", ""},
        {"postgresql://ann@db.example/lists?session=pgdata", true, "db.example", 5432, "ann", "",
            "lists", "pgdata"},
        {"postgresql://ann:pw@/lists", false, "", 0, "", "", "", ""},
        {"postgresql://ann:pw@db.example/a/b", false, "", 0, "", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        SessionLocation l;
        QString error;
        ASSERT_EQ(SessionLocation::parseServerUrl(QString::fromLatin1(c.text), &l, &error), c.ok)
            << error.toStdString();
        if (!c.ok) {
            EXPECT_FALSE(error.isEmpty());
            EXPECT_FALSE(error.contains(QLatin1String(":pw@"))) << error.toStdString();
            continue;
        }
        EXPECT_TRUE(l.isServer());
        EXPECT_EQ(l.host, QLatin1String(c.host));
        EXPECT_EQ(l.port, c.port);
        EXPECT_EQ(l.user, QLatin1String(c.user));
        EXPECT_EQ(l.password, QLatin1String(c.password));
        EXPECT_EQ(l.database, QLatin1String(c.database));
        EXPECT_EQ(l.session, QLatin1String(c.session));
        EXPECT_FALSE(l.displayName().contains(QLatin1String("p@ss")));
        SessionLocation again;
        ASSERT_TRUE(SessionLocation::parseServerUrl(l.displayName(), &again, &error));
        EXPECT_EQ(again.displayName(), l.displayName());
    }
    SessionLocation file;
    QString error;
    ASSERT_TRUE(SessionLocation::fromText(QStringLiteral("/tmp/s.db"), &file, &error));
    EXPECT_TRUE(file.isSqlite());
    EXPECT_EQ(file.database, QLatin1String("/tmp/s.db"));
}

class PostgresStoreTest : public PostgresTest
{
};

void load(ResultModel &model, const QList<std::pair<QByteArray, CellState>> &rows)
{
    model.beginLoad(rows.size());
    for (const auto &[site, verdict] : rows)
        model.appendRow(site, verdict);
    model.endLoad();
}

// The same store on the server: the table comes back with its verdicts, deletions and answers
// (written by the writer thread, an answer asked again keeping its latest), unfinished rows wait
// for what they lack, and two sessions in one database never see each other.
TEST_F(PostgresStoreTest, TableComesBackFromTheServerAndSessionsStayApart)
{
    ResultModel model;
    load(model,
        {{"done.example", CellState::Empty}, {"half.example", CellState::Empty},
            {"bad site", CellState::Malformed}, {"gone.example", CellState::Empty},
            {"untouched.example", CellState::Empty}});
    model.removeRowsIf([&](int row) { return model.site(row) == "gone.example"; });

    qint64 run = 0;
    {
        SessionStore store(location(QStringLiteral("round_trip")));
        ASSERT_TRUE(store.open()) << store.lastError().toStdString();
        const qint64 list = store.saveList(model, QStringLiteral("sites.txt"));
        ASSERT_GT(list, 0);
        // The same list again is the same list.
        EXPECT_EQ(store.saveList(model, QStringLiteral("sites.txt")), list);
        run = store.beginRun(list, bit(1) | bit(4));
        ASSERT_GT(run, 0);
        SessionWriter writer(location(QStringLiteral("round_trip")));
        QString error;
        ASSERT_TRUE(writer.start(&error)) << error.toStdString();
        writer.enqueue({run, 0, 1, QueryAnswer::failed(QueryAnswer::Reason::TimeOut), 1});
        writer.enqueue({run, 0, 1, QueryAnswer::value(0), 2});
        writer.enqueue({run, 0, 4, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429), 3});
        writer.enqueue({run, 1, 1, QueryAnswer::value(9000000000LL), 4});
        ASSERT_TRUE(writer.flush()) << writer.lastError().toStdString();
        EXPECT_EQ(store.cellCount(run), 3);
    }

    SessionStore store(location(QStringLiteral("round_trip")));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    const auto latest = store.latestRun();
    ASSERT_TRUE(latest.has_value());
    ASSERT_EQ(latest->runId, run);
    ResultModel back;
    ASSERT_TRUE(store.loadTable(latest->listId, &*latest, back)) << store.lastError().toStdString();
    ASSERT_EQ(back.rowCount(), 4);
    EXPECT_EQ(back.site(0), "done.example");
    EXPECT_EQ(back.answer(0, QueryKinds::columnOf(1)).count, 0);
    EXPECT_TRUE(back.answer(0, QueryKinds::columnOf(1)).isCount());
    EXPECT_EQ(back.answer(0, QueryKinds::columnOf(4)).httpStatus, 429);
    EXPECT_EQ(back.answer(1, QueryKinds::columnOf(1)).count, 9000000000LL);
    EXPECT_EQ(back.kindsLeft(1), bit(4));
    EXPECT_EQ(back.site(2), "bad site");
    EXPECT_EQ(back.site(3), "untouched.example");

    SessionStore other(location(QStringLiteral("other_list")));
    ASSERT_TRUE(other.open()) << other.lastError().toStdString();
    EXPECT_FALSE(other.latestRun().has_value());
    EXPECT_EQ(other.latestListId(), 0);
}

// The password reaches the server from the URL or from PGPASSWORD; a wrong one fails with a
// message that never holds it.
TEST_F(PostgresStoreTest, PasswordComesFromTheUrlOrTheEnvironmentAndIsNeverShown)
{
    const QByteArray saved = qgetenv("PGPASSWORD");
    const bool hadSaved = qEnvironmentVariableIsSet("PGPASSWORD");
    const struct
    {
        bool inUrl;
        const char *environment;
        bool opens;
    } cases[] = {{true, nullptr, true}, {false, PostgresServer::kPassword, true},
        {false, nullptr, false}, {false, "wrong-Word-9", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "(none)");
        if (c.environment)
            qputenv("PGPASSWORD", c.environment);
        else
            qunsetenv("PGPASSWORD");
        SessionLocation l = location(QStringLiteral("passwords"), c.inUrl);
        if (!c.inUrl && !c.environment)
            l.password = QStringLiteral("wrong-Url-7");
        SessionStore store(l);
        EXPECT_EQ(store.open(), c.opens) << store.lastError().toStdString();
        if (!c.opens) {
            EXPECT_FALSE(store.lastError().isEmpty());
            EXPECT_FALSE(store.lastError().contains(QLatin1String("wrong-")))
                << store.lastError().toStdString();
            EXPECT_FALSE(store.lastError().contains(QLatin1String(PostgresServer::kPassword)));
        }
    }
    if (hadSaved)
        qputenv("PGPASSWORD", saved);
    else
        qunsetenv("PGPASSWORD");
}

// Machines that import lists and begin runs on one server at the same moment each get ids of
// their own: none fails on an id another took, and the same list imported at once is one list.
TEST_F(PostgresStoreTest, MachinesAddingListsAndRunsAtOnceGetIdsOfTheirOwn)
{
    const QString session = QStringLiteral("ids_at_once");
    {
        // The schema exists before the machines race for ids, not for the schema.
        SessionStore store(location(session));
        ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    }
    constexpr int kMachines = 4;
    constexpr int kTries = 25;
    std::vector<std::vector<qint64>> runs(kMachines);
    std::vector<qint64> lists(kMachines);
    std::vector<QString> errors(kMachines);
    std::vector<std::thread> machines;
    for (int m = 0; m < kMachines; ++m) {
        machines.emplace_back([&, m] {
            SessionStore store(location(session));
            if (!store.open()) {
                errors[m] = store.lastError();
                return;
            }
            ResultModel model;
            load(model, {{"same.example", CellState::Empty}, {"list.example", CellState::Empty}});
            lists[m] = store.saveList(model, QStringLiteral("sites.txt"));
            for (int i = 0; i < kTries && errors[m].isEmpty(); ++i) {
                const qint64 id = store.beginRun(lists[m], bit(2));
                if (id == 0)
                    errors[m] = store.lastError();
                runs[m].push_back(id);
            }
        });
    }
    for (std::thread &t : machines)
        t.join();
    QSet<qint64> ids;
    for (int m = 0; m < kMachines; ++m) {
        EXPECT_TRUE(errors[m].isEmpty()) << errors[m].toStdString();
        EXPECT_EQ(lists[m], lists[0]);
        for (const qint64 id : runs[m])
            ids.insert(id);
    }
    EXPECT_EQ(ids.size(), kMachines * kTries);
    EXPECT_FALSE(ids.contains(0));
}

// What the pool tells those who watch a shared run: which rows were finished since a time, with
// their answers, and who finished how many and when each was last seen; a row finished twice
// (taken over) counts once, and a process that stops gives its unfinished rows back at once.
// The watcher reports each finished row once, with its answers, as it is marked.
TEST_F(PostgresStoreTest, PoolTellsWatchersWhoFinishedWhatAndStoppedProcessesGiveRowsBack)
{
    const QString session = QStringLiteral("pool_watch");
    ResultModel model;
    QList<std::pair<QByteArray, CellState>> rows;
    for (int i = 0; i < 10; ++i)
        rows.append({"w" + QByteArray::number(i) + ".example", CellState::Empty});
    load(model, rows);
    SessionStore store(location(session));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    const qint64 list = store.saveList(model, QStringLiteral("sites.txt"));
    const qint64 run = store.beginRun(list, bit(2));
    ASSERT_GT(run, 0);
    std::vector<StoredCell> answers;
    for (int i = 0; i < 5; ++i)
        answers.push_back({run, i, 2, QueryAnswer::value(100 + i), 1});
    answers.push_back({run, 5, 2, QueryAnswer::blocked(QueryAnswer::Reason::ServicePaused), 1});
    ASSERT_TRUE(store.writeCells(answers)) << store.lastError().toStdString();

    RowClaims a(location(session), QStringLiteral("a"));
    RowClaims b(location(session), QStringLiteral("b"));
    ASSERT_TRUE(a.open() && a.join(run, 10)) << a.lastError().toStdString();
    ASSERT_TRUE(b.open() && b.join(run, 10)) << b.lastError().toStdString();
    EXPECT_EQ(a.claim(6, 60000), QList<int>({0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(b.claim(10, 60000), QList<int>({6, 7, 8, 9}));

    SessionWatcher watcher(location(session), run);
    QList<int> seen;
    std::vector<StoredCell> seenCells;
    QList<WorkerActivity> workers;
    QObject::connect(&watcher, &SessionWatcher::rowsDone,
        [&](const QList<int> &done, const std::vector<StoredCell> &cells) {
            seen += done;
            seenCells.insert(seenCells.end(), cells.begin(), cells.end());
        });
    QObject::connect(&watcher, &SessionWatcher::workersSeen,
        [&](const QList<WorkerActivity> &now) { workers = now; });
    watcher.start(50);

    const qint64 before = a.serverNow();
    ASSERT_GT(before, 0);
    ASSERT_TRUE(a.markDone({0, 1, 2}));
    // Taken over and finished by b as well: still a's.
    ASSERT_TRUE(b.markDone({2, 3}));
    ASSERT_TRUE(b.renew(60000));
    EXPECT_EQ(a.doneSince(before), QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(a.doneSince(a.serverNow() + 60000), QList<int>());
    const auto cells = a.answersOf({1, 5, 7});
    ASSERT_TRUE(cells.has_value());
    ASSERT_EQ(cells->size(), 2u);
    for (const StoredCell &c : *cells) {
        EXPECT_EQ(c.kind, 2);
        EXPECT_EQ(c.answer,
            c.rowIndex == 1 ? QueryAnswer::value(101)
                            : QueryAnswer::blocked(QueryAnswer::Reason::ServicePaused));
    }
    const auto who = a.workers();
    ASSERT_TRUE(who.has_value());
    ASSERT_EQ(who->size(), 2);
    EXPECT_EQ(who->at(0).worker, QLatin1String("a"));
    EXPECT_EQ(who->at(0).doneRows, 3);
    EXPECT_EQ(who->at(1).worker, QLatin1String("b"));
    EXPECT_EQ(who->at(1).doneRows, 1);
    EXPECT_LT(who->at(1).idleMs, 10000);

    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 4, 10000);
    EXPECT_EQ(seen, QList<int>({0, 1, 2, 3}));
    EXPECT_EQ(seenCells.size(), 4u);
    QTRY_COMPARE_WITH_TIMEOUT(workers.size(), 2, 10000);

    // a stops: its rows 4 and 5 are b's to take now, long before a's lease would end.
    ASSERT_TRUE(a.release());
    EXPECT_EQ(b.claim(10, 60000), QList<int>({4, 5}));
    ASSERT_TRUE(b.markDone({4}));
    QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 5, 10000);
    EXPECT_EQ(seen.last(), 4);
    EXPECT_EQ(seenCells.back().answer, QueryAnswer::value(104));
    QTest::qWait(300);
    // Reported once, though every look reads back a few seconds.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(b.openRows(), 5);
}

// What a server far away waits for: no statement is prepared, executed and deallocated one by
// one; an open of a session already made reads its version once, without the lock; a write of
// cells whatever their number and a claim round are one statement each. Bytes and text reach
// the server intact as literals.
TEST_F(PostgresStoreTest, EachOperationIsAsFewStatementsAsItCanBe)
{
    const QString session = QStringLiteral("few_statements");
    const qsizetype start = server().statements().size();
    const auto sentSince = [&](qsizetype from) { return server().statements().mid(from); };
    ResultModel model;
    QList<std::pair<QByteArray, CellState>> rows {{"quote'and\\back.example", CellState::Empty},
        {"\xc4\xe3\xba\xc3.example", CellState::Empty}};
    for (int i = 2; i < 8; ++i)
        rows.append({"r" + QByteArray::number(i) + ".example", CellState::Empty});
    load(model, rows);
    qint64 run = 0;
    {
        SessionStore first(location(session));
        ASSERT_TRUE(first.open()) << first.lastError().toStdString();
        run = first.beginRun(first.saveList(model, QStringLiteral("it's \\ 列表.txt")), bit(2));
        ASSERT_GT(run, 0) << first.lastError().toStdString();
    }

    qsizetype mark = server().statements().size();
    SessionStore store(location(session));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    QStringList sent = sentSince(mark);
    EXPECT_EQ(sent.filter(QStringLiteral("store_meta")).size(), 1)
        << sent.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent.filter(QStringLiteral("advisory")).isEmpty())
        << sent.join(QLatin1Char('\n')).toStdString();

    // Every kind of rows 4 and 5, and row 4's kind 2 again later: one statement, the later kept.
    std::vector<StoredCell> cells;
    for (int row = 4; row <= 5; ++row) {
        for (int kind = 1; kind <= QueryKinds::kCount; ++kind)
            cells.push_back({run, row, kind, QueryAnswer::value(row * 100 + kind), 1});
    }
    cells.push_back({run, 4, 2, QueryAnswer::value(7777), 2});
    for (const auto &batch :
        {cells, std::vector<StoredCell> {{run, 6, 3, QueryAnswer::value(1), 3}}}) {
        mark = server().statements().size();
        ASSERT_TRUE(store.writeCells(batch)) << store.lastError().toStdString();
        sent = sentSince(mark);
        EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(store.cellCount(run), 2 * QueryKinds::kCount + 1);

    RowClaims a(location(session), QStringLiteral("o'brien:1"));
    RowClaims b(location(session), QStringLiteral("b"));
    // Row 7 is settled: it enters done.
    ASSERT_TRUE(a.open() && a.join(run, 8, {7})) << a.lastError().toStdString();
    ASSERT_TRUE(b.open() && b.join(run, 8)) << b.lastError().toStdString();
    EXPECT_EQ(a.claim(3, 60000), QList<int>({0, 1, 2}));
    EXPECT_EQ(b.claim(2, 60000), QList<int>({3, 4}));
    EXPECT_EQ(b.openRows(), 7);

    // a finishes 0 and 1, keeps 2 and takes two more: b's are b's while its lease runs.
    mark = server().statements().size();
    const auto round = a.round({0, 1}, 2, 60000);
    sent = sentSince(mark);
    EXPECT_EQ(sent.size(), 1) << sent.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(round.has_value()) << a.lastError().toStdString();
    EXPECT_EQ(round->claimed, QList<int>({5, 6}));
    EXPECT_EQ(round->open, 5);
    // The answers already stored for the rows taken, row 5's every kind and row 6's one.
    ASSERT_EQ(round->cells.size(), size_t(QueryKinds::kCount + 1));
    for (const StoredCell &c : round->cells) {
        EXPECT_TRUE(c.rowIndex == 5 || (c.rowIndex == 6 && c.kind == 3)) << c.rowIndex;
        EXPECT_EQ(c.answer, QueryAnswer::value(c.rowIndex == 5 ? 500 + c.kind : 1));
    }
    EXPECT_EQ(a.heldRows(), QList<int>({2, 5, 6}));
    // Marked again after a reconnect: nothing changes, nothing is counted twice.
    ASSERT_TRUE(a.round({0, 1}, 0, 60000).has_value()) << a.lastError().toStdString();
    const auto answers = a.answersOf({4});
    ASSERT_TRUE(answers.has_value());
    EXPECT_EQ(answers->size(), size_t(QueryKinds::kCount));
    for (const StoredCell &c : *answers)
        EXPECT_EQ(c.answer, QueryAnswer::value(c.kind == 2 ? 7777 : 400 + c.kind));
    const auto who = a.workers();
    ASSERT_TRUE(who.has_value());
    ASSERT_EQ(who->size(), 2);
    EXPECT_EQ(who->at(1).worker, QLatin1String("o'brien:1"));
    EXPECT_EQ(who->at(1).doneRows, 2);

    ResultModel back;
    const auto latest = store.latestRun();
    ASSERT_TRUE(latest.has_value());
    ASSERT_TRUE(store.loadTable(latest->listId, &*latest, back)) << store.lastError().toStdString();
    ASSERT_EQ(back.rowCount(), 8);
    EXPECT_EQ(back.site(0), rows[0].first);
    EXPECT_EQ(back.site(1), rows[1].first);

    for (const QString &statement : sentSince(start)) {
        for (const char *word : {"PREPARE", "EXECUTE", "DEALLOCATE"})
            EXPECT_FALSE(statement.startsWith(QLatin1String(word))) << statement.toStdString();
    }
}

// The batch command with a server session: killed mid-run, then resumed from the server or
// joined by a fresh process, it writes the same result file as a run without a session, asking
// only what was not stored; nothing it prints holds the password.
TEST_F(PostgresStoreTest, BatchKilledOnAServerSessionResumesToTheSameResultFile)
{
    constexpr int kSites = 60;
    TempConfig config;
    EmulatorThread emulator;
    emulator.setLatencyMs(40);
    const QString sites = writeSites(config, "site", kSites);
    const auto arguments = [&](const QString &out, const QStringList &more) {
        return QStringList {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                   QStringLiteral("--kinds"), QStringLiteral("1,2,4"), QStringLiteral("--threads"),
                   QStringLiteral("4"), sites, QStringLiteral("-o"), out,
                   // The resume takes the killed run's rows once their claims expire.
                   QStringLiteral("--lease"), QStringLiteral("1")}
        + more;
    };
    const auto start
        = [&](QProcess &p, const QStringList &args) { return startBatch(p, config, args); };
    const auto runToEnd = [&](const QStringList &args, QByteArray *output) {
        QProcess p;
        if (!start(p, args))
            return -1;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(5000);
            return -1;
        }
        *output += p.readAll();
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    };

    QByteArray printed;
    const QString reference = config.dir() + QStringLiteral("/reference.csv");
    ASSERT_EQ(runToEnd(arguments(reference, {}), &printed), 0);

    // Resumed, or joined by a process started afresh on the same list once the killed one's
    // claims have expired: either way only the cells not stored are asked.
    for (const bool resume : {true, false}) {
        SCOPED_TRACE(resume ? "resumed" : "joined");
        const QString session
            = resume ? QStringLiteral("batch_resume") : QStringLiteral("batch_join");
        const QString sessionUrl = url(session);
        const auto storedCells = [&] { return storedCellsOf(session); };
        const QString out = config.dir() + QStringLiteral("/%1.csv").arg(session);
        QProcess victim;
        ASSERT_TRUE(start(victim, arguments(out, {QStringLiteral("--session"), sessionUrl})));
        QElapsedTimer clock;
        clock.start();
        qint64 kept = 0;
        while (clock.elapsed() < 20000 && (kept = storedCells()) < 30)
            QThread::msleep(20);
        ASSERT_GE(kept, 30) << victim.readAll().toStdString();
        ::kill(static_cast<pid_t>(victim.processId()), SIGKILL);
        ASSERT_TRUE(victim.waitForFinished(10000));
        printed += victim.readAll();
        kept = storedCells();
        ASSERT_LT(kept, kSites * 3);

        emulator.resetStatistics();
        QStringList more {QStringLiteral("--session"), sessionUrl};
        if (resume)
            more << QStringLiteral("--resume");
        ASSERT_EQ(runToEnd(arguments(out, more), &printed), 0) << printed.toStdString();
        EXPECT_EQ(TempConfig::readFile(out), TempConfig::readFile(reference));
        EXPECT_EQ(emulator.requestCount(1) + emulator.requestCount(2) + emulator.requestCount(4),
            kSites * 3 - kept);
        EXPECT_EQ(storedCells(), kSites * 3);
    }

    // A session that cannot be opened names the URL without its password.
    const QString out = config.dir() + QStringLiteral("/refused.csv");
    QString wrong = url(QStringLiteral("batch_resume"));
    wrong.replace(QLatin1String(PostgresServer::kPassword), QLatin1String("wrong-Word-9"));
    QByteArray refused;
    EXPECT_NE(runToEnd(arguments(out, {QStringLiteral("--session"), wrong}), &refused), 0);
    EXPECT_TRUE(refused.contains("postgresql://refscope@127.0.0.1")) << refused.toStdString();
    printed += refused;
    EXPECT_FALSE(printed.contains(PostgresServer::kPassword)) << printed.toStdString();
    EXPECT_FALSE(printed.contains("wrong-Word-9")) << printed.toStdString();
}

// Three batch processes share one list on the server: each claims blocks of rows, and all
// three write the whole list, the same file as one process alone. Untouched, every cell is
// asked exactly once; with one killed mid-run, the other two take its rows once its lease has
// run out, and only the rows it held can be asked twice.
TEST_F(PostgresStoreTest, ThreeProcessesShareOneListEvenWhenOneIsKilled)
{
    constexpr int kSites = 300;
    // Several kinds per row: a row is still at work after its first kind's answer has come.
    constexpr int kKinds = 5;
    constexpr int kThreads = 4;
    TempConfig config;
    EmulatorThread emulator;
    emulator.setLatencyMs(10);
    const QString sites = writeSites(config, "shared", kSites);
    const auto arguments = [&](const QString &out, const QStringList &more) {
        return QStringList {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                   QStringLiteral("--kinds"), QStringLiteral("1,2,3,4,5"),
                   QStringLiteral("--threads"), QString::number(kThreads), sites,
                   QStringLiteral("-o"), out}
        + more;
    };
    const auto start
        = [&](QProcess &p, const QStringList &args) { return startBatch(p, config, args); };
    const QString reference = config.dir() + QStringLiteral("/reference.csv");
    {
        QProcess alone;
        ASSERT_TRUE(start(alone, arguments(reference, {})));
        ASSERT_TRUE(alone.waitForFinished(60000));
        ASSERT_EQ(alone.exitCode(), 0) << alone.readAll().toStdString();
    }
    const qint64 cells = qint64(kSites) * kKinds;

    for (const bool killOne : {false, true}) {
        SCOPED_TRACE(killOne ? "one killed" : "none killed");
        const QString session = killOne ? QStringLiteral("three_killed") : QStringLiteral("three");
        const QString sessionUrl = url(session);
        const auto storedCells = [&] { return storedCellsOf(session); };
        emulator.resetStatistics();
        qint64 held = 0;
        QProcess machines[3];
        QString outs[3];
        for (int m = 0; m < 3; ++m) {
            outs[m] = config.dir() + QStringLiteral("/%1-%2.csv").arg(session).arg(m);
            ASSERT_TRUE(start(machines[m],
                arguments(outs[m],
                    {QStringLiteral("--session"), sessionUrl, QStringLiteral("--lease"),
                        QStringLiteral("2")})));
        }
        if (killOne) {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 20000 && storedCells() < cells / 4)
                QThread::msleep(10);
            ASSERT_GE(storedCells(), cells / 4);
            const qint64 pid = machines[0].processId();
            ::kill(static_cast<pid_t>(pid), SIGKILL);
            ASSERT_TRUE(machines[0].waitForFinished(10000));
            // Read before its lease runs out and another process takes the rows.
            held = heldRows(
                session, QSysInfo::machineHostName() + QStringLiteral(":") + QString::number(pid));
            ASSERT_GE(held, 0);
        }
        for (int m = killOne ? 1 : 0; m < 3; ++m) {
            ASSERT_TRUE(machines[m].waitForFinished(60000));
            const QByteArray printed = machines[m].readAll();
            ASSERT_EQ(machines[m].exitCode(), 0) << printed.toStdString();
            EXPECT_EQ(TempConfig::readFile(outs[m]), TempConfig::readFile(reference)) << m;
            EXPECT_FALSE(printed.contains(PostgresServer::kPassword));
        }
        EXPECT_EQ(storedCells(), cells);
        qint64 asked = 0;
        for (int kind = 1; kind <= kKinds; ++kind)
            asked += emulator.requestCount(kind);
        if (killOne) {
            // Only the rows the killed process held and had not marked done are asked again.
            EXPECT_GE(asked, cells);
            EXPECT_LE(asked, cells + held * kKinds);
        } else {
            EXPECT_EQ(asked, cells);
        }
    }
}

} // namespace

// Names, schedules, alert rules, targets and deliveries on the server: every statement the
// SQLite file runs, and a due time taken by one connection only.
TEST_F(PostgresStoreTest, SchedulesAndAlertsKeepOnTheServerAndADueTimeIsTakenOnce)
{
    ResultModel model;
    load(model, {{"a.example", CellState::Empty}, {"b.example", CellState::Empty}});
    SessionStore store(location(QStringLiteral("watch_lists")));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    const qint64 list = store.saveList(model, QStringLiteral("sites.txt"));
    ASSERT_GT(list, 0);
    ScheduleStore schedules(store.database());
    ASSERT_TRUE(schedules.setLabel(list, QStringLiteral("客户"), QStringLiteral("组")));
    EXPECT_EQ(schedules.listNamed(QStringLiteral("客户")), list);
    EXPECT_EQ(schedules.listsOfGroup(QStringLiteral("组")), QList<qint64> {list});

    QString error;
    ScheduleEntry entry;
    entry.listId = list;
    entry.schedule = *Schedule::parse(QStringLiteral("daily 06:30"), QDate(2026, 12, 18), &error);
    entry.kinds = bit(1);
    entry.createdAtMs = QDateTime(QDate(2026, 12, 18), QTime(6, 0)).toMSecsSinceEpoch();
    ASSERT_GT(schedules.setSchedule(entry), 0) << schedules.lastError().toStdString();
    const auto kept = schedules.schedules();
    ASSERT_EQ(kept.size(), 1);
    const QDateTime due = kept.first().dueAt(QDateTime(QDate(2026, 12, 18), QTime(7, 0)));
    ASSERT_TRUE(due.isValid());
    SessionStore second(location(QStringLiteral("watch_lists")));
    ASSERT_TRUE(second.open());
    EXPECT_TRUE(schedules.claim(kept.first(), due));
    EXPECT_FALSE(ScheduleStore(second.database()).claim(kept.first(), due));

    AlertStore alerts(store.database());
    ASSERT_TRUE(alerts.setRules(list,
        {*AlertRule::parse(QStringLiteral("fall 10%"), &error),
            *AlertRule::parse(QStringLiteral("blocked"), &error)}))
        << alerts.lastError().toStdString();
    ASSERT_TRUE(alerts.setTargets(list,
        {{0, list, AlertTarget::Template::WeCom,
            QStringLiteral("https://qyapi.weixin.qq.com/cgi-bin/webhook/send?key={secret:K}")}}));
    ASSERT_EQ(alerts.targets(list).size(), 1);

    const qint64 first = store.beginRun(list, bit(1));
    ASSERT_TRUE(store.writeCells(
        {{first, 0, 1, QueryAnswer::value(1000), 1}, {first, 1, 1, QueryAnswer::value(5), 1}}));
    const qint64 next = store.beginRun(list, bit(1));
    ASSERT_TRUE(store.writeCells({{next, 0, 1, QueryAnswer::value(850), 2},
        {next, 1, 1, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 403), 2}}));
    const auto run = store.latestRun();
    ASSERT_TRUE(run);
    const auto changes = ChangeDetector::detect(store, *run, alerts.rules(list), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_EQ(changes[0].site, QStringLiteral("a.example"));
    EXPECT_EQ(changes[0].before, 1000);
    EXPECT_EQ(changes[1].rule.kind, AlertRule::Kind::Blocked);

    AlertDeliveryRecord record;
    record.runId = next;
    record.targetList = list;
    record.form = AlertTarget::Template::WeCom;
    record.url = alerts.targets(list).first().url;
    record.body = R"({"msgtype":"text","text":{"content":"变化"}})";
    const qint64 id = alerts.addDelivery(record);
    ASSERT_GT(id, 0) << alerts.lastError().toStdString();
    ASSERT_TRUE(alerts.markFailed(id, 4, QStringLiteral("HTTP 503")));
    const auto pending = alerts.pendingDeliveries();
    ASSERT_EQ(pending.size(), 1);
    EXPECT_EQ(pending.first().body, record.body);
    EXPECT_EQ(pending.first().attempts, 4);
    ASSERT_TRUE(alerts.markDelivered(id, 5, 1));
    EXPECT_TRUE(alerts.pendingDeliveries().isEmpty());
}
