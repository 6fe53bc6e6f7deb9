#include "core/querykind.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "run/sessionopenjob.h"
#include "store/sessionstore.h"
#include "store/storedcell.h"
#include "support/qtrygtest.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

// More rows than the window reads on its own thread.
constexpr int kRows = int(SessionControl::kReadHereRows) + 3000;

QByteArray siteOf(const char *prefix, int i)
{
    return prefix + QByteArray::number(i) + ".example";
}

// A session of one list: every 7th row malformed, every 1000th removed; given kinds, a run of
// them answered by a pattern: rows i % 5 == 0 every kind, == 1 the first kind only, == 2 the
// last kind failed, the rest nothing.
void makeSession(const QString &path, const char *prefix, int rows, QueryKindSet kinds = {})
{
    ResultModel model;
    model.beginLoad(rows);
    for (int i = 0; i < rows; ++i)
        model.appendRow(siteOf(prefix, i), i % 7 == 3 ? CellState::Malformed : CellState::Empty);
    model.endLoad();
    model.removeRowsIf([](int row) { return row % 1000 == 999; });
    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    const qint64 list = store.saveList(model, QStringLiteral("sites.txt"));
    ASSERT_GT(list, 0);
    if (kinds.isEmpty())
        return;
    const qint64 run = store.beginRun(list, kinds);
    ASSERT_GT(run, 0);
    std::vector<int> asked;
    for (const int k : kinds)
        asked.push_back(k);
    std::vector<StoredCell> cells;
    for (int i = 0; i < rows; ++i) {
        if (i % 7 == 3)
            continue;
        if (i % 5 == 0)
            for (const int k : asked)
                cells.push_back({run, i, k, QueryAnswer::value(i * 10 + k), 1});
        else if (i % 5 == 1)
            cells.push_back({run, i, asked.front(), QueryAnswer::value(i), 1});
        else if (i % 5 == 2)
            cells.push_back(
                {run, i, asked.back(), QueryAnswer::failed(QueryAnswer::Reason::TimeOut), 1});
    }
    ASSERT_TRUE(store.writeCells(cells)) << store.lastError().toStdString();
}

// One stray byte after the last chunk's sites: the read fails there, near the end.
void damageLastChunk(const QString &path)
{
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "SELECT first_row, sites FROM site_chunks ORDER BY first_row DESC LIMIT 1")));
        ASSERT_TRUE(q.next());
        const qint64 first = q.value(0).toLongLong();
        const QByteArray sites = q.value(1).toByteArray() + "x";
        QSqlQuery u(db);
        u.prepare(QStringLiteral("UPDATE site_chunks SET sites = ? WHERE first_row = ?"));
        u.addBindValue(sites);
        u.addBindValue(first);
        ASSERT_TRUE(u.exec());
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
}

struct Tables
{
    RunSettings settings;
    ResultModel model;
    Dispatcher dispatcher {model, settings};
    RunControl runControl {settings};
    SessionControl session {model, settings, dispatcher, runControl};
};

// The job's end reaches the control as the window's does.
bool finishWhenRead(SessionControl &session)
{
    SessionOpenJob *job = session.openJob();
    EXPECT_NE(job, nullptr);
    if (!job)
        return false;
    EXPECT_TRUE(QTest::qWaitFor([job] { return job->isFinished(); }, 30000));
    return session.finishOpen();
}

void expectSameTable(const ResultModel &a, const ResultModel &b)
{
    ASSERT_EQ(a.rows(), b.rows());
    ASSERT_EQ(a.loadedRows(), b.loadedRows());
    EXPECT_EQ(a.waitingCount(), b.waitingCount());
    for (int r = 0; r < a.rows(); ++r) {
        ASSERT_EQ(a.site(r), b.site(r)) << r;
        ASSERT_EQ(a.lineNumber(r), b.lineNumber(r)) << r;
        ASSERT_EQ(ResultModel::loadIndexOf(a.rowId(r)), ResultModel::loadIndexOf(b.rowId(r)));
        ASSERT_EQ(a.isWaiting(r), b.isWaiting(r)) << r;
        ASSERT_EQ(a.kindsLeft(r), b.kindsLeft(r)) << r;
        for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c) {
            ASSERT_EQ(a.state(r, c), b.state(r, c)) << r << " " << c;
            ASSERT_EQ(a.answer(r, c), b.answer(r, c)) << r << " " << c;
        }
    }
}

// Read on the thread, the table is the one the synchronous load makes: rows, removed rows,
// verdicts, answers, kinds left and done rows, with and without the first kind asked, and a
// list never run.
TEST(SessionOpen, TheTableReadOnItsThreadIsTheSynchronousOne)
{
    const QList<QueryKindSet> cases {QueryKindSet {1, 4}, QueryKindSet {3, 5, 9}, {}};
    for (const QueryKindSet &kinds : cases) {
        SCOPED_TRACE(kinds.toMask());
        TempConfig dir;
        const QString path = dir.dir() + QStringLiteral("/big.db");
        makeSession(path, "site", kRows, kinds);

        ResultModel expected;
        std::optional<RunRecord> run;
        qint64 listId = 0;
        {
            SessionStore store(SessionLocation::sqliteFile(path));
            ASSERT_TRUE(store.open());
            listId = store.latestListId();
            run = store.latestRunOf(listId);
            ASSERT_TRUE(store.loadTable(listId, run ? &*run : nullptr, expected));
        }
        ASSERT_EQ(run.has_value(), !kinds.isEmpty());

        Tables t;
        t.model.beginLoad();
        t.model.appendRow("shown.example", CellState::Empty);
        t.model.endLoad();
        const qint64 shownId = t.model.rowId(0);
        ASSERT_EQ(t.session.startOpen(SessionLocation::sqliteFile(path)),
            SessionControl::OpenStart::Reading);
        EXPECT_EQ(t.model.site(0), QByteArray("shown.example")) << "the table waits for the read";
        EXPECT_FALSE(t.session.isOpen()) << "not open before its table is read";
        ASSERT_TRUE(finishWhenRead(t.session)) << t.session.lastError().toStdString();
        EXPECT_TRUE(t.session.isOpen());
        EXPECT_FALSE(t.session.isOpening());
        EXPECT_EQ(t.session.path(), path);
        EXPECT_EQ(t.session.listId(), listId);
        EXPECT_EQ(t.session.tableRun().has_value(), run.has_value());
        if (run) {
            EXPECT_EQ(t.session.tableRun()->runId, run->runId);
        }
        expectSameTable(t.model, expected);
        // A new generation: the ids of the table before find nothing.
        EXPECT_EQ(t.model.rowOf(shownId), -1);
        EXPECT_EQ(t.model.rowOf(t.model.idOfLoadIndex(0)), 0);
    }
}

// The store's read under a control: a cancel stops it with false, and the read tells how far it
// got, the rows being the first half.
TEST(SessionOpen, TheStoresReadStopsAtACancelAndTellsItsProgress)
{
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/s.db");
    makeSession(path, "site", kRows, QueryKindSet {2});
    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open());
    const qint64 listId = store.latestListId();
    const auto run = store.latestRunOf(listId);
    ASSERT_TRUE(run.has_value());

    ImportControl cancelled;
    cancelled.cancel = true;
    ResultModel part;
    EXPECT_FALSE(store.loadTable(listId, &*run, part, &cancelled));
    EXPECT_LT(part.loadedRows(), kRows);

    ImportControl control;
    ResultModel whole;
    ASSERT_TRUE(store.loadTable(listId, &*run, whole, &control));
    EXPECT_EQ(whole.loadedRows(), kRows);
    EXPECT_GT(control.permille.load(), 500);
    EXPECT_LE(control.permille.load(), 1000);
}

// A session of few rows opens in the call, as the synchronous open does.
TEST(SessionOpen, ASmallSessionOpensInTheCall)
{
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/small.db");
    makeSession(path, "small", 50, QueryKindSet {2});
    Tables t;
    EXPECT_EQ(
        t.session.startOpen(SessionLocation::sqliteFile(path)), SessionControl::OpenStart::Opened);
    EXPECT_FALSE(t.session.isOpening());
    EXPECT_EQ(t.session.openJob(), nullptr);
    EXPECT_EQ(t.model.rows(), 50 - 0);
    EXPECT_EQ(t.model.site(49), siteOf("small", 49));
    EXPECT_TRUE(t.session.tableRun().has_value());
}

// A cancelled or failed read leaves the session before open with its table, its lock and its
// run; the file it was to open is free again. The same file again too, which hands its lock
// over while it is read.
TEST(SessionOpen, ACancelledOrFailedReadKeepsTheSessionBefore)
{
    enum class End { Cancelled, Failed };
    struct Case
    {
        const char *name;
        End end;
        bool sameFile;
    };
    const Case cases[] = {{"cancelled", End::Cancelled, false}, {"failed", End::Failed, false},
        {"cancelled, same file", End::Cancelled, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempConfig dir;
        const QString before = dir.dir() + QStringLiteral("/before.db");
        const QString next = dir.dir() + QStringLiteral("/next.db");
        makeSession(before, "before", c.sameFile ? kRows : 20, QueryKindSet {2});
        makeSession(next, "next", kRows, QueryKindSet {2});
        if (c.end == End::Failed)
            damageLastChunk(next);

        Tables t;
        ASSERT_TRUE(t.session.open(SessionLocation::sqliteFile(before), true));
        const int rows = t.model.rows();
        const QByteArray last = t.model.site(rows - 1);
        const qint64 runId = t.session.tableRun()->runId;
        const qint64 id = t.model.rowId(0);

        const QString target = c.sameFile ? before : next;
        ASSERT_EQ(t.session.startOpen(SessionLocation::sqliteFile(target)),
            SessionControl::OpenStart::Reading);
        EXPECT_TRUE(t.session.isOpening());
        if (c.end == End::Cancelled)
            t.session.openJob()->cancel();
        EXPECT_FALSE(finishWhenRead(t.session));
        EXPECT_FALSE(t.session.isOpening());
        if (c.end == End::Cancelled)
            EXPECT_TRUE(t.session.lastError().isEmpty()) << t.session.lastError().toStdString();
        else
            EXPECT_FALSE(t.session.lastError().isEmpty());

        EXPECT_TRUE(t.session.isOpen());
        EXPECT_EQ(t.session.path(), before);
        EXPECT_EQ(t.session.tableRun()->runId, runId);
        ASSERT_EQ(t.model.rows(), rows);
        EXPECT_EQ(t.model.site(rows - 1), last);
        EXPECT_EQ(t.model.rowOf(id), 0) << "the table is the same load";
        // The session before is still this process's alone.
        QLockFile other(before + QStringLiteral(".lock"));
        EXPECT_FALSE(other.tryLock(0));
        if (!c.sameFile) {
            QLockFile free(next + QStringLiteral(".lock"));
            EXPECT_TRUE(free.tryLock(0));
        }
        // It still takes answers.
        EXPECT_NE(t.session.writer(), nullptr);
    }
}

// A list of the open session shown on the thread: the session stays, the table and its run
// are the list's.
TEST(SessionOpen, AListOfTheSessionIsShownFromItsThread)
{
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/s.db");
    makeSession(path, "first", kRows, QueryKindSet {4});
    ResultModel small;
    small.beginLoad();
    small.appendRow("later.example", CellState::Empty);
    small.endLoad();
    qint64 firstList = 0;
    {
        SessionStore store(SessionLocation::sqliteFile(path));
        ASSERT_TRUE(store.open());
        firstList = store.latestListId();
        ASSERT_GT(store.saveList(small, QStringLiteral("later.txt")), firstList);
    }
    Tables t;
    ASSERT_TRUE(t.session.open(SessionLocation::sqliteFile(path), true));
    ASSERT_EQ(t.model.rows(), 1);
    ASSERT_EQ(t.session.startShowList(firstList), SessionControl::OpenStart::Reading);
    ASSERT_TRUE(finishWhenRead(t.session)) << t.session.lastError().toStdString();
    EXPECT_EQ(t.session.listId(), firstList);
    ASSERT_TRUE(t.session.tableRun().has_value());
    EXPECT_EQ(t.session.tableRun()->kinds, QueryKindSet {4});
    EXPECT_EQ(t.model.loadedRows(), kRows);
    EXPECT_EQ(t.model.answer(5, QueryKinds::columnOf(4)), QueryAnswer::value(54));
    EXPECT_EQ(t.session.path(), path);
}

} // namespace
