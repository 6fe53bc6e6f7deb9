/*
 * Writes lists, runs and answers to SQLite session files in temporary directories and checks what
 * comes back. The store tests share one path: load() fills a ResultModel, saveList() turns it into
 * a list id, beginRun() turns that into a run id, writeCells() stores answers under it, and
 * loadTable() rebuilds a table to compare. The order is fixed, because a run needs its list's id
 * and a cell needs its run's id. Rows are addressed by their position in the loaded list, deleted
 * rows included. One test covers the thread that runs a connection's jobs, and the last drives a
 * whole run against an emulated service while its disk fills up.
 */
#include "core/gbk.h"
#include "core/querykind.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/servicehosts.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "store/connectionthread.h"
#include "store/sessionschema.h"
#include "store/sessionstore.h"
#include "store/sessionwriter.h"
#include "store/sitechunk.h"
#include "support/csvreader.h"
#include "support/tempconfig.h"
#include "table/importedlist.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

// Takes the number of a kind, not a mask: bit(1) | bit(4) is the set of a run that asks kinds 1
// and 4.
QueryKindSet bit(int kind)
{
    return QueryKindSet {kind};
}

// A row's position in rows becomes its load index, the row number that stored cells refer to.
// beginLoad() gets the row count ahead, and endLoad() must follow the last row.
void load(ResultModel &model, const QList<std::pair<QByteArray, CellState>> &rows)
{
    model.beginLoad(rows.size());
    for (const auto &[site, verdict] : rows)
        model.appendRow(site, verdict);
    model.endLoad();
}

// The last field is made from the row and not from a clock, so the same arguments give the same
// cell each time.
StoredCell cell(qint64 run, int row, int kind, const QueryAnswer &answer)
{
    return {run, row, kind, answer, 1000 + row};
}

// Every reason a cell can fail or be blocked for comes back as it was written, the last one
// included.
TEST(SessionStore, EveryReasonComesBack)
{
    using Reason = QueryAnswer::Reason;
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/s.db");
    // The loops run from reason 1 up to kLastReason, so a reason added to the enum is covered as
    // soon as kLastReason names it. Reason r sits in row r - 1.
    const int reasons = static_cast<int>(QueryAnswer::kLastReason);
    ResultModel model;
    QList<std::pair<QByteArray, CellState>> rows;
    for (int r = 1; r <= reasons; ++r)
        rows.append({"r" + QByteArray::number(r) + ".example", CellState::Empty});
    load(model, rows);
    std::vector<StoredCell> cells;
    for (int r = 1; r <= reasons; ++r) {
        const auto reason = static_cast<Reason>(r);
        // Each reason gives two cells, pushed as a pair: the failure under kind 1 and the refusal
        // under kind 2. Reason 3 therefore lies at indexes 4 and 5, and it also carries status
        // 502, so that a status next to a reason is checked too.
        cells.push_back(cell(0, r - 1, 1, QueryAnswer::failed(reason, r == 3 ? 502 : 0)));
        cells.push_back(cell(0, r - 1, 2, QueryAnswer::blocked(reason)));
    }
    // Pushed after the pairs, because the checks below compute a pair's index from its reason
    // alone.
    cells.push_back(cell(0, 0, 3, QueryAnswer::retired()));
    {
        SessionStore store(SessionLocation::sqliteFile(path));
        ASSERT_TRUE(store.open()) << store.lastError().toStdString();
        const qint64 run = store.beginRun(
            store.saveList(model, QStringLiteral("s.txt")), bit(1) | bit(2) | bit(3));
        ASSERT_GT(run, 0);
        // The cells were built with run 0, since the run id is known only once beginRun() has
        // returned it.
        for (StoredCell &c : cells)
            c.runId = run;
        ASSERT_TRUE(store.writeCells(cells));
    }
    // The store that wrote is gone by now, so what this one reads can only come from the file.
    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open());
    const auto latest = store.latestRun();
    ASSERT_TRUE(latest.has_value());
    ResultModel back;
    ASSERT_TRUE(store.loadTable(latest->listId, &*latest, back));
    ASSERT_EQ(back.rows(), reasons);
    for (int r = 1; r <= reasons; ++r) {
        // Kind k is shown in column k + 1, so kinds 1 and 2 are read from columns 2 and 3. For
        // reason 3 this compares row 2 with cells[4] and cells[5].
        EXPECT_EQ(back.answer(r - 1, 2), cells[size_t(2 * r - 2)].answer) << r;
        EXPECT_EQ(back.answer(r - 1, 3), cells[size_t(2 * r - 1)].answer) << r;
    }
    EXPECT_EQ(back.answer(0, 4), QueryAnswer::retired());
    EXPECT_EQ(back.cellText(0, 4), ResultModel::stateTextGbk(CellState::Retired));
}

// A session's table comes back as it was: verdicts, deletions, answers of every kind, and the
// rows the run left unfinished wait for exactly the kinds they lack.
// A connection's thread: jobs run one after another on one thread other than the caller's, in
// the order given from any thread; call() returns once its job and all before it have run; the
// jobs still queued run before the thread ends.
TEST(ConnectionThread, JobsRunInOrderOnItsOwnThread)
{
    // order and threads have no lock: only the posted jobs write to them, and the test reads them
    // after call() has returned, when none of the jobs still to come touches them. late is counted
    // by jobs that run on while the test goes on.
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> late {0};
    {
        ConnectionThread connection;
        for (int i = 0; i < 50; ++i) {
            // i is captured by value because the job may run long after its turn of the loop is
            // over. The short sleep lets jobs pile up, so the test sees a real queue being worked
            // off.
            connection.post([&, i] {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
            });
        }
        // This job is the 51st. Since call() waits for it and for those before it, the size can be
        // checked at once without further waiting.
        connection.call([&] { order.push_back(50); });
        EXPECT_EQ(order.size(), 51u);
        EXPECT_EQ(threads.size(), 1u);
        EXPECT_FALSE(threads.count(std::this_thread::get_id()));
        // These jobs need about 4 ms in all, so some are still queued when the scope closes. The
        // count of 20 below holds only if the destructor runs them before it ends the thread.
        for (int i = 0; i < 20; ++i) {
            connection.post([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++late;
            });
        }
    }
    EXPECT_EQ(late.load(), 20);
    for (int i = 0; i < 51; ++i)
        EXPECT_EQ(order[size_t(i)], i);
}

// By load index, row 0 gets both kinds, row 1 only kind 1, row 2 is malformed, row 3 is deleted,
// row 4 is never answered and row 5 gets only kind 4. Each way a row can come back is there once.
TEST(SessionStore, TableComesBackWithUnfinishedRowsWaitingForWhatTheyLack)
{
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/s.db");
    ResultModel model;
    load(model,
        {{"done.example", CellState::Empty}, {"half.example", CellState::Empty},
            {"bad site", CellState::Malformed}, {"gone.example", CellState::Empty},
            {"untouched.example", CellState::Empty}, {"second.example", CellState::Empty}});
    // Removed before the list is saved, so the deletion is stored with it. The row keeps its
    // number, and the rows after it are not renumbered in the file.
    model.removeRowsIf([&](int row) { return model.site(row) == "gone.example"; });

    qint64 run = 0;
    {
        SessionStore store(SessionLocation::sqliteFile(path));
        ASSERT_TRUE(store.open()) << store.lastError().toStdString();
        const qint64 list = store.saveList(model, QStringLiteral("sites.txt"));
        ASSERT_GT(list, 0);
        run = store.beginRun(list, bit(1) | bit(4));
        ASSERT_GT(run, 0);
        // The cells name load indexes, not places in the table: row 5 is second.example, which
        // stands at place 4 once gone.example is removed.
        ASSERT_TRUE(store.writeCells({cell(run, 0, 1, QueryAnswer::value(0)),
            cell(run, 0, 4, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429)),
            // Only kind 1 of row 1; only kind 4 of row 5.
            cell(run, 1, 1, QueryAnswer::value(9000000000LL)),
            cell(run, 5, 4, QueryAnswer::failed(QueryAnswer::Reason::TimeOut))}));
    }

    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open());
    const auto latest = store.latestRun();
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->runId, run);
    // Nothing here ended the run, and closing the store does not end it either.
    EXPECT_EQ(latest->end, RunEnd::Open);
    ResultModel back;
    ASSERT_TRUE(store.loadTable(latest->listId, &*latest, back));

    ASSERT_EQ(back.rows(), 5);
    // loadedRows() counts the deleted row, rows() does not.
    EXPECT_EQ(back.loadedRows(), 6);
    const QList<QByteArray> sites {
        "done.example", "half.example", "bad site", "untouched.example", "second.example"};
    for (int r = 0; r < back.rows(); ++r)
        EXPECT_EQ(back.site(r), sites[r]);
    // Ids are load indexes, the deleted row included: an answer for row 4 finds its row.
    EXPECT_EQ(ResultModel::loadIndexOf(back.rowId(3)), 4);

    // The columns of kinds 1 and 4.
    const int c1 = 2, c4 = 5;
    EXPECT_EQ(back.answer(0, c1), QueryAnswer::value(0));
    EXPECT_EQ(back.answer(0, c4), QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429));
    // A refusal counts as an answer: row 0 has a value for kind 1 and a 429 for kind 4, and
    // nothing is left to ask. The failure in the last row counts in the same way, which leaves
    // only kind 1 there.
    EXPECT_FALSE(back.isWaiting(0));
    EXPECT_EQ(back.answer(1, c1), QueryAnswer::value(9000000000LL));
    EXPECT_TRUE(back.isWaiting(1));
    EXPECT_EQ(back.kindsLeft(1), bit(4));
    EXPECT_EQ(back.state(2, c1), CellState::Malformed);
    EXPECT_FALSE(back.isWaiting(2));
    EXPECT_TRUE(back.isWaiting(3));
    // A row with no answer at all waits with an empty set, while a partly answered row names the
    // kinds it lacks. An empty set alone therefore does not mean that a row is done; isWaiting()
    // has to be asked as well.
    EXPECT_EQ(back.kindsLeft(3), QueryKindSet());
    EXPECT_TRUE(back.isWaiting(4));
    EXPECT_EQ(back.kindsLeft(4), bit(1));
    EXPECT_EQ(back.answer(4, c4), QueryAnswer::failed(QueryAnswer::Reason::TimeOut));
    // Places 1, 3 and 4. The finished row and the malformed one do not count.
    EXPECT_EQ(back.waitingCount(), 3);

    // The row whose first kind was answered keeps that answer when its worker starts.
    back.setRunning(1);
    EXPECT_EQ(back.answer(1, c1), QueryAnswer::value(9000000000LL));
    EXPECT_FALSE(back.isWaiting(1));
    EXPECT_EQ(back.waitingCount(), 2);

    // The same list imported again is the same list; its deletions follow the new table.
    ResultModel again;
    load(again,
        {{"done.example", CellState::Empty}, {"half.example", CellState::Empty},
            {"bad site", CellState::Malformed}, {"gone.example", CellState::Empty},
            {"untouched.example", CellState::Empty}, {"second.example", CellState::Empty}});
    EXPECT_EQ(store.saveList(again, QStringLiteral("sites.txt")), latest->listId);
    ResultModel whole;
    // Without a run the list is loaded with its rows and deletions alone. All 6 rows are back,
    // because saving the undeleted table cleared the deletion of gone.example.
    ASSERT_TRUE(store.loadTable(latest->listId, nullptr, whole));
    EXPECT_EQ(whole.rows(), 6);
    again.removeRowsIf([](int row) { return row == 0; });
    // Deletions are not part of what makes a list the same: with row 0 removed it still gets the
    // old id. They replace the stored ones, so 5 of the 6 rows load.
    EXPECT_EQ(store.saveList(again, QStringLiteral("sites.txt")), latest->listId);
    ASSERT_TRUE(store.loadTable(latest->listId, nullptr, whole));
    EXPECT_EQ(whole.rows(), 5);
    // Another list is another list.
    ResultModel other;
    load(other, {{"done.example", CellState::Empty}});
    EXPECT_NE(store.saveList(other, QStringLiteral("other.txt")), latest->listId);
}

// A file of the first schema version, as that version wrote it, opens with its data and takes
// the new columns.
TEST(SessionStore, FirstSchemaVersionMigratesForward)
{
    TempConfig dir;
    const QString path = dir.dir() + QStringLiteral("/v1.db");
    ResultModel model;
    load(model, {{"a.example", CellState::Empty}, {"b.example", CellState::Ignored}});
    QByteArray sites;
    QByteArray verdicts;
    // The blobs come from the encoder in use now, so this test rests on the chunk format being the
    // one version 1 wrote. If the format changes, fixed bytes are needed here.
    SiteChunk::encode(model, 0, 2, &sites, &verdicts);
    {
        // The inner scope destroys the database handle and the query before removeDatabase(),
        // which Qt requires: a connection removed while handles still refer to it leaves them
        // unusable and draws a warning.
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const char *sql :
            {"CREATE TABLE store_meta (name VARCHAR(64) PRIMARY KEY, value TEXT NOT NULL)",
                "CREATE TABLE site_lists (list_id BIGINT PRIMARY KEY, imported_at BIGINT NOT "
                "NULL, row_count INTEGER NOT NULL, source TEXT NOT NULL)",
                "CREATE TABLE site_chunks (list_id BIGINT NOT NULL, first_row INTEGER NOT NULL, "
                "row_count INTEGER NOT NULL, sites BLOB NOT NULL, verdicts BLOB NOT NULL, "
                "PRIMARY KEY (list_id, first_row))",
                "CREATE TABLE runs (run_id BIGINT PRIMARY KEY, list_id BIGINT NOT NULL, kinds "
                "INTEGER NOT NULL, started_at BIGINT NOT NULL, ended_at BIGINT)",
                "CREATE TABLE cells (run_id BIGINT NOT NULL, row_index INTEGER NOT NULL, kind "
                "INTEGER NOT NULL, outcome INTEGER NOT NULL, reason INTEGER NOT NULL, "
                "http_status INTEGER NOT NULL, value BIGINT NOT NULL, stored_at BIGINT NOT "
                "NULL, PRIMARY KEY (run_id, row_index, kind))",
                "INSERT INTO store_meta VALUES ('schema_version', '1')",
                "INSERT INTO site_lists VALUES (1, 100, 2, 'sites.txt')",
                "INSERT INTO runs VALUES (1, 1, 4, 200, 300)",
                "INSERT INTO runs VALUES (2, 1, 4, 400, NULL)",
                "INSERT INTO cells VALUES (1, 0, 2, 0, 0, 0, 77, 250)"}) {
            ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
        }
        // The blobs are bound instead of being written into the SQL text, since they are raw
        // bytes.
        q.prepare(QStringLiteral("INSERT INTO site_chunks VALUES (1, 0, 2, ?, ?)"));
        q.addBindValue(sites);
        q.addBindValue(verdicts);
        ASSERT_TRUE(q.exec());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open()) << store.lastError().toStdString();
    const QList<RunRecord> runs = store.runs();
    ASSERT_EQ(runs.size(), 2);
    // Version 1 has no column for how a run ended, only ended_at. The run with 300 there has to
    // come back as done, the one with NULL as open.
    EXPECT_EQ(runs[0].end, RunEnd::Done);
    EXPECT_EQ(runs[0].endedAtMs, 300);
    EXPECT_EQ(runs[1].end, RunEnd::Open);
    // The migration computed the list's digest: importing the same sites finds the old list.
    EXPECT_EQ(store.saveList(model, QStringLiteral("sites.txt")), 1);
    ResultModel back;
    ASSERT_TRUE(store.loadTable(1, &runs[0], back));
    EXPECT_EQ(back.answer(0, 3), QueryAnswer::value(77));
    EXPECT_EQ(back.state(1, 2), CellState::Ignored);
    // Closed so that the next store, and the plain connection after it, find the file as the
    // migration left it.
    store.close();

    // Opened again, nothing is migrated twice; a newer file is refused.
    SessionStore reopened(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(reopened.open()) << reopened.lastError().toStdString();
    reopened.close();
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v9"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // The result is not checked here, but if the update failed the store below would open and
        // the test would fail there. The number must stay above the store's own schema version for
        // the refusal to be tested. The query is a temporary, so no handle of it outlives the
        // statement.
        QSqlQuery(db).exec(
            QStringLiteral("UPDATE store_meta SET value = '9' WHERE name = 'schema_version'"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v9"));
    SessionStore newer(SessionLocation::sqliteFile(path));
    EXPECT_FALSE(newer.open());
    // The message has to name the version found in the file, not just say that opening failed.
    EXPECT_TRUE(newer.lastError().contains(QStringLiteral("version 9")))
        << newer.lastError().toStdString();
}

// The change view and the history read the runs before.
TEST(SessionStore, ChangesAndHistoryCompareWithThePreviousRun)
{
    TempConfig dir;
    SessionStore store(SessionLocation::sqliteFile(dir.dir() + QStringLiteral("/h.db")));
    ASSERT_TRUE(store.open());
    ResultModel model;
    load(model, {{"a.example", CellState::Empty}, {"b.example", CellState::Empty}});
    const qint64 list = store.saveList(model, QString());
    const qint64 first = store.beginRun(list, bit(2));
    // Row 0 counts 100 and then 220, a change of 120. Row 1 fails first and then counts 5, so it
    // has a count but nothing to compare it with.
    ASSERT_TRUE(store.writeCells({cell(first, 0, 2, QueryAnswer::value(100)),
        cell(first, 1, 2, QueryAnswer::failed(QueryAnswer::Reason::Unreachable))}));
    const qint64 second = store.beginRun(list, bit(2));
    ASSERT_TRUE(store.writeCells(
        {cell(second, 0, 2, QueryAnswer::value(220)), cell(second, 1, 2, QueryAnswer::value(5))}));

    const auto run = store.latestRun();
    ASSERT_TRUE(store.loadTable(list, &*run, model));
    // setBaseline() takes the column, 3, while previousCounts() takes the kind, 2. The counts have
    // one entry for each loaded row, hence loadedRows() and not rows().
    model.setBaseline(3, store.previousCounts(*run, 2, model.loadedRows()));
    model.setChangeView(true);
    EXPECT_EQ(model.change(0, 3), 120);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("220 ↑ 120"));
    // No count before: the count alone.
    EXPECT_FALSE(model.change(1, 3).has_value());
    EXPECT_EQ(model.data(model.index(1, 3)).toString(), QStringLiteral("5"));
    // Sorting follows the change, the export filter the count.
    model.sort(3, Qt::DescendingOrder);
    EXPECT_EQ(model.site(0), "a.example");
    // Even in the change view the integer key stays the count, 220, and not the change, 120.
    EXPECT_EQ(model.intKey(0, 3), 220);

    // The history is looked up by the site's name across runs and comes with the oldest run first.
    const QList<SiteHistoryPoint> history = store.siteHistory("b.example");
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].runId, first);
    EXPECT_EQ(history[0].answer.outcome, QueryAnswer::Outcome::Failed);
    EXPECT_EQ(history[1].answer, QueryAnswer::value(5));

    const QString csv = dir.dir() + QStringLiteral("/history.csv");
    QStringList titles;
    // One title for each kind, in order from kind 1, so kind 2 finds its title at index 1.
    for (int k = 1; k <= 13; ++k)
        titles << QStringLiteral("K%1").arg(k);
    // Two sites in two runs make four records. Each ends in a line break, so splitting at it gives
    // a fifth, empty piece.
    EXPECT_EQ(store.exportHistory(csv, titles), 4);
    const QList<QByteArray> lines = TempConfig::readFile(csv).split('\n');
    ASSERT_EQ(lines.size(), 5);
    // Records are ordered by site and then by run. The ids 1 and 2 hold because the file is new
    // and these are its first runs. The third field is not compared, only its opening quote.
    EXPECT_TRUE(lines[0].startsWith("\"a.example\",1,\"")) << lines[0].constData();
    EXPECT_TRUE(lines[0].endsWith(",2,\"K2\",\"100\"\r")) << lines[0].constData();
    EXPECT_TRUE(lines[1].startsWith("\"a.example\",2,\"")) << lines[1].constData();
    // Row b: a failure in the first run (GBK, as every export), a count in the second.
    EXPECT_TRUE(lines[2].startsWith("\"b.example\",1,\"")) << lines[2].constData();
    const QByteArray failedEnd
        = QByteArray(",2,\"K2\",\"") + Gbk::fromUnicode(QStringLiteral("失败")) + "\"\r";
    EXPECT_TRUE(lines[2].endsWith(failedEnd)) << lines[2].constData();
    EXPECT_TRUE(lines[3].endsWith(",2,\"K2\",\"5\"\r")) << lines[3].constData();

    // A header row comes first and changes nothing after it.
    const QByteArray plain = TempConfig::readFile(csv);
    // The header is not counted in the result, which stays 4. The earlier export was read into
    // plain first, because this one overwrites the same file. A quote inside a title is doubled,
    // as in any other field.
    EXPECT_EQ(store.exportHistory(
                  csv, titles, TextEncoding::Gbk, {QStringLiteral("网址"), QStringLiteral("a\"b")}),
        4);
    EXPECT_EQ(TempConfig::readFile(csv),
        "\"" + Gbk::fromUnicode(QStringLiteral("网址")) + "\",\"a\"\"b\"\r\n" + plain);
}

// The change view compares each cell with the last value it had: a run in which it failed or was
// refused, or a run that did not ask the kind, tells nothing new about it.
TEST(SessionStore, ChangesCompareEachCellWithItsLastKnownValue)
{
    TempConfig dir;
    SessionStore store(SessionLocation::sqliteFile(dir.dir() + QStringLiteral("/last.db")));
    ASSERT_TRUE(store.open());
    ResultModel model;
    load(model,
        {{"a.example", CellState::Empty}, {"b.example", CellState::Empty},
            {"c.example", CellState::Empty}, {"d.example", CellState::Empty}});
    const qint64 list = store.saveList(model, QString());
    const qint64 first = store.beginRun(list, bit(1));
    ASSERT_TRUE(store.writeCells({cell(first, 0, 1, QueryAnswer::value(1976597)),
        cell(first, 1, 1, QueryAnswer::value(40)), cell(first, 2, 1, QueryAnswer::value(7))}));
    const qint64 second = store.beginRun(list, bit(1));
    ASSERT_TRUE(
        store.writeCells({cell(second, 0, 1, QueryAnswer::failed(QueryAnswer::Reason::TimeOut)),
            cell(second, 1, 1, QueryAnswer::value(50)),
            cell(second, 2, 1, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429))}));
    // This run lies between the counts and the latest run and asks another kind. A comparison with
    // only the run just before would find nothing for kind 1.
    const qint64 other = store.beginRun(list, bit(2));
    ASSERT_TRUE(store.writeCells({cell(other, 0, 2, QueryAnswer::value(3))}));
    const qint64 latest = store.beginRun(list, bit(1));
    ASSERT_TRUE(store.writeCells(
        {cell(latest, 0, 1, QueryAnswer::value(976597)), cell(latest, 1, 1, QueryAnswer::value(50)),
            cell(latest, 2, 1, QueryAnswer::value(9)), cell(latest, 3, 1, QueryAnswer::value(1))}));

    const auto run = store.latestRun();
    ASSERT_EQ(run->runId, latest);
    const std::vector<qint64> baseline = store.previousCounts(*run, 1, model.loadedRows());
    // Row 0 failed in the second run, so its baseline is the 1976597 of the first. Row 1 has the
    // newer of 40 and 50. Row 2 was refused after its 7, so 7 stands. Row 3 was never answered
    // before and gets the marker for no baseline.
    EXPECT_EQ(baseline, std::vector<qint64>({1976597, 50, 7, ResultModel::kNoBaseline}));
    ASSERT_TRUE(store.loadTable(list, &*run, model));
    const int column = QueryKinds::columnOf(1);
    model.setBaseline(column, baseline);
    model.setChangeView(true);
    EXPECT_EQ(model.change(0, column), -1000000);
    // 976597 - 1976597 is -1000000; the arrow shows the direction and the number is printed
    // without its sign.
    EXPECT_EQ(model.data(model.index(0, column)).toString(), QStringLiteral("976597 ↓ 1000000"));
    // An unchanged count is a change of 0, which is not the same as the missing change of row 3.
    EXPECT_EQ(model.change(1, column), 0);
    EXPECT_EQ(model.change(2, column), 2);
    EXPECT_FALSE(model.change(3, column).has_value());
    // A kind no earlier run asked has no baseline at all.
    EXPECT_TRUE(store.previousCounts(*run, 4, model.loadedRows()).empty());
}

// The table of a session is the list imported last, with its run only when that ran since; a
// list imported again is the latest list once more.
TEST(SessionStore, TheTableIsTheListImportedLast)
{
    TempConfig dir;
    SessionStore store(SessionLocation::sqliteFile(dir.dir() + QStringLiteral("/t.db")));
    ASSERT_TRUE(store.open());
    ResultModel a;
    load(a, {{"a.example", CellState::Empty}});
    ResultModel b;
    load(b, {{"b.example", CellState::Empty}});
    const qint64 listA = store.saveList(a, QString());
    const qint64 runA = store.beginRun(listA, bit(1));
    EXPECT_EQ(store.latestListId(), listA);
    EXPECT_EQ(store.latestRunOf(listA)->runId, runA);

    // The waits put the steps at different milliseconds, so that which came last is decided by
    // time and not by a tie.
    QTest::qWait(2);
    const qint64 listB = store.saveList(b, QString());
    EXPECT_EQ(store.latestListId(), listB);
    EXPECT_FALSE(store.latestRunOf(listB).has_value());

    QTest::qWait(2);
    // Saving a known list returns its old id but counts as a new import. That makes it the latest
    // list again and puts its earlier run before the import, so the run no longer belongs to the
    // table.
    EXPECT_EQ(store.saveList(a, QString()), listA) << "the same list again";
    EXPECT_EQ(store.latestListId(), listA);
    EXPECT_FALSE(store.latestRunOf(listA).has_value()) << "its run was of the import before";
    QTest::qWait(2);
    const qint64 again = store.beginRun(listA, bit(1));
    EXPECT_EQ(store.latestRunOf(listA)->runId, again);
}

// A list written from another thread's import, before any table holds it, is the same list as
// the table's: the same chunks, so either finds the other kept, the deletions of a table
// imported again cleared; it reads back as its rows.
TEST(SessionStore, AnImportedListIsTheSameListAsTheTableOfIt)
{
    TempConfig dir;
    const SessionLocation location
        = SessionLocation::sqliteFile(dir.dir() + QStringLiteral("/t.db"));
    SessionStore store(location);
    ASSERT_TRUE(store.open());
    // An empty site, bytes outside ASCII and four different verdicts are included, because the
    // chunks have to carry each of them unchanged.
    const QList<std::pair<QByteArray, CellState>> rows = {{"a.example", CellState::Empty},
        {"", CellState::Malformed}, {"shop.example", CellState::Ignored},
        {QByteArray("\xD6\xD0.cn"), CellState::LengthIgnored}, {"b.example", CellState::Empty}};
    ImportedList list;
    // The sites lie back to back in the arena, and after each one the offset where the next begins
    // is added. Here that gives 9, 9, 21, 26 and 35; the empty site repeats the offset before it.
    for (const auto &[site, verdict] : rows) {
        list.arena += site;
        list.starts.push_back(list.arena.size());
        list.verdicts.push_back(verdict);
    }
    qint64 imported = 0;
    // Written on a thread of its own, through a connection of its own.
    std::thread([&] {
        // Qt allows a database connection to be used only on the thread that made it, so the
        // import needs its own store. A failed assertion in here leaves only the lambda; imported
        // then stays 0 and the check after join() stops the test.
        SessionStore own(location);
        ASSERT_TRUE(own.open());
        imported = own.saveList(list, QStringLiteral("sites.txt"));
    }).join();
    ASSERT_GT(imported, 0);
    // This store was opened before the other one wrote, and still sees the new list.
    EXPECT_EQ(store.latestListId(), imported);

    ResultModel table;
    ASSERT_TRUE(store.loadTable(imported, nullptr, table));
    ASSERT_EQ(table.rows(), rows.size());
    for (int r = 0; r < table.rows(); ++r) {
        EXPECT_EQ(table.site(r), rows[r].first) << r;
        EXPECT_EQ(table.state(r, ResultModel::ColStatus), rows[r].second) << r;
    }
    EXPECT_EQ(store.saveList(table, QString()), imported) << "the table's list is kept";

    // The table cleaned up; the file imported again has every row back.
    table.removeRowsIf([](int row) { return row == 0; });
    // Stores the deletions under the list's id without importing the list again.
    ASSERT_TRUE(store.saveRemovals(imported, table));
    ResultModel cleaned;
    ASSERT_TRUE(store.loadTable(imported, nullptr, cleaned));
    EXPECT_EQ(cleaned.rows(), rows.size() - 1);
    EXPECT_EQ(store.saveList(list, QStringLiteral("sites.txt")), imported);
    ResultModel again;
    ASSERT_TRUE(store.loadTable(imported, nullptr, again));
    EXPECT_EQ(again.rows(), rows.size());

    // Verdicts, unlike deletions, are part of what makes a list: the same sites with one other
    // verdict get a new id.
    ImportedList other = list;
    other.verdicts[0] = CellState::Ignored;
    EXPECT_NE(store.saveList(other, QString()), imported);
}

// Sites that hold what CSV must quote read back as the same fields, in either encoding.
TEST(SessionStore, HistoryExportIsCsvThatReadsBack)
{
    TempConfig dir;
    SessionStore store(SessionLocation::sqliteFile(dir.dir() + QStringLiteral("/q.db")));
    ASSERT_TRUE(store.open());
    // A quote, a comma, a line break inside the field, and a quote among multibyte characters: the
    // cases in which a field written without quoting would break up or end early.
    const QList<QByteArray> sites {"example.com/a\"b", "c,d.example", "e\r\nf.example",
        Gbk::fromUnicode(QStringLiteral("中文\"网.cn"))};
    ResultModel model;
    QList<std::pair<QByteArray, CellState>> rows;
    for (const QByteArray &site : sites)
        rows.append({site, CellState::Empty});
    load(model, rows);
    const qint64 list = store.saveList(model, QString());
    const qint64 run = store.beginRun(list, bit(2));
    std::vector<StoredCell> cells;
    for (int i = 0; i < sites.size(); ++i)
        cells.push_back(cell(run, i, 2, QueryAnswer::value(10 + i)));
    ASSERT_TRUE(store.writeCells(cells));
    const QStringList titles(13, QStringLiteral("题\"目,一"));

    for (const TextEncoding encoding : {TextEncoding::Gbk, TextEncoding::Utf8}) {
        SCOPED_TRACE(TextEncodings::name(encoding).toStdString());
        const QString csv = dir.dir() + QStringLiteral("/history.csv");
        ASSERT_EQ(store.exportHistory(csv, titles, encoding), sites.size());
        QByteArray bytes = TempConfig::readFile(csv);
        // The UTF-8 file begins with a three-byte mark. It is checked and cut off, and the rest is
        // turned into GBK, so that the comparisons below serve both encodings.
        if (encoding == TextEncoding::Utf8) {
            ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            bytes = Gbk::fromUnicode(QString::fromUtf8(bytes.mid(3)));
        }
        const auto records = CsvReader::read(bytes);
        ASSERT_TRUE(records.has_value());
        ASSERT_EQ(records->size(), sites.size());
        for (int i = 0; i < sites.size(); ++i) {
            const QByteArrayList &fields = (*records)[i];
            // Site, run id, time, kind, title and answer. The time is left out of the comparison.
            ASSERT_EQ(fields.size(), 6);
            EXPECT_EQ(fields[0], sites[i]);
            EXPECT_EQ(fields[1], QByteArray::number(run));
            EXPECT_EQ(fields[3], "2");
            EXPECT_EQ(fields[4], Gbk::fromUnicode(titles[1]));
            EXPECT_EQ(fields[5], QByteArray::number(10 + i));
        }
    }
}

// A medium that fills up: the write fails, the run pauses with the reason, nothing stored is
// lost, and once there is room again Continue takes the run to its end with every answer kept.
class FullDiskTest : public ::testing::Test
{
protected:
    // Needs a real medium that can run full, so it mounts a tmpfs of 1 MiB. If mount fails or
    // cannot be started, rc is not 0 and the test is skipped; TearDown() runs even then, which is
    // why mounted is kept.
    void SetUp() override
    {
        mountPoint = dir.dir() + QStringLiteral("/small");
        QDir().mkpath(mountPoint);
        const int rc = QProcess::execute(QStringLiteral("mount"),
            {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                QStringLiteral("size=1m"), QStringLiteral("tmpfs"), mountPoint});
        mounted = rc == 0;
        if (!mounted)
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
    }
    void TearDown() override
    {
        // The lazy unmount detaches the medium even while something still has a file open on it.
        // It comes before dir is destroyed, so the temporary directory is removed without a mount
        // inside it.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), mountPoint});
    }

    // Fills the medium up to the last byte.
    void fill()
    {
        // QFile buffers what it is given, so each block is flushed: only then does a full medium
        // show up at the block that no longer fits. The file stays after the return and holds the
        // space until the test removes it.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }

    TempConfig dir;
    QString mountPoint;
    bool mounted = false;
};

TEST_F(FullDiskTest, FullMediumPausesTheRunAndContinueFinishesItWithoutLoss)
{
    EmulatorThread emulator;
    emulator.setLatencyMs(2);
    RunSettings settings;
    // Sets each kind on or off explicitly, so that exactly two are asked whatever the defaults
    // are. The 1000 sites then make 2000 cells.
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        settings.setKind(k, k == 2 || k == 4);
    settings.threadLimit = 8;
    settings.threadCount = 8;
    ResultModel model;
    Dispatcher dispatcher(model, settings);
    dispatcher.setHosts(std::make_shared<const ServiceHosts>(emulator.hosts()));
    RunControl runControl(settings);
    runControl.attach(dispatcher);
    // Declared after the model, the dispatcher and the run control it is built on, and therefore
    // destroyed before them.
    SessionControl session(model, settings, dispatcher, runControl);
    QList<std::pair<QString, QString>> failures;
    QObject::connect(
        &session, &SessionControl::writeFailed, [&](const QString &db, const StoreFailure &f) {
            EXPECT_EQ(f.step, StoreFailure::Step::WritingAnswers);
            failures.append({db, f.detail});
        });

    // Enough answers that they cannot fit in the pages the file already has.
    const int sites = 1000;
    QList<std::pair<QByteArray, CellState>> rows;
    for (int i = 0; i < sites; ++i)
        rows.append({"full" + QByteArray::number(i) + ".example", CellState::Empty});
    load(model, rows);
    const QString path = mountPoint + QStringLiteral("/s.db");
    ASSERT_TRUE(session.open(SessionLocation::sqliteFile(path), false))
        << session.lastError().toStdString();
    // The new file has no list yet, and a run belongs to a list, so the model's rows are recorded
    // before the run starts.
    ASSERT_TRUE(session.recordImport(QString()));

    // The wait makes sure that some answers are stored before the medium is filled, so the failure
    // falls into the middle of the run. qWaitFor() also handles events meanwhile, without which
    // the run would not move on.
    runControl.start();
    // The medium fills up while the run goes on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return session.writer()->committedCells() > 0; }, 20000));
    const qint64 before = session.writer()->committedCells();
    fill();
    const bool failed = QTest::qWaitFor([&] { return !failures.isEmpty(); }, 20000);
    // If no failure came, the committed and waiting counts tell whether the run had finished first
    // or was still going.
    ASSERT_TRUE(failed) << session.writer()->committedCells() << " " << model.waitingCount();
    EXPECT_EQ(failures[0].first, path);
    EXPECT_FALSE(failures[0].second.isEmpty());
    EXPECT_EQ(runControl.state(), RunState::Paused);
    // The failed write must not take back what was committed before it.
    EXPECT_GE(session.writer()->committedCells(), before);
    // Paused: the workers running finish, no new one starts, the answers wait in memory.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dispatcher.runningWorkers() == 0; }, 20000));
    // A further wait without workers catches one that would start late in spite of the pause. Rows
    // still waiting afterwards show that the run was held and had not simply ended.
    QTest::qWait(600);
    EXPECT_EQ(dispatcher.runningWorkers(), 0);
    EXPECT_GT(model.waitingCount(), 0);

    // Continue with the medium still full: paused again, told again.
    const qsizetype told = failures.size();
    runControl.pauseContinue();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures.size() > told; }, 20000));
    EXPECT_EQ(runControl.state(), RunState::Paused);

    // Removing the filler frees the space, and the next Continue can write the answers kept in
    // memory along with the new ones.
    ASSERT_TRUE(QFile::remove(mountPoint + QStringLiteral("/filler")));
    runControl.pauseContinue();
    // Both conditions are needed: no row waits any more as soon as the last workers start, but
    // their answers are still to come.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return model.waitingCount() == 0 && dispatcher.runningWorkers() == 0; }, 30000));
    // Events still queued are handled first, so that the last answers reach the writer before
    // flush() waits for it. The run id is read before close() ends the session.
    QCoreApplication::processEvents();
    ASSERT_TRUE(session.flush());
    const qint64 runId = session.tableRun()->runId;
    session.close();

    SessionStore store(SessionLocation::sqliteFile(path));
    ASSERT_TRUE(store.open());
    EXPECT_EQ(store.cellCount(runId), sites * 2);
    // The pauses asked nothing twice: every cell went out once.
    EXPECT_EQ(emulator.totalRequests(), sites * 2);
    ResultModel back;
    const auto run = store.latestRun();
    ASSERT_TRUE(store.loadTable(run->listId, &*run, back));
    // The expected count is computed from the kind and the site, so an answer stored under the
    // wrong row or kind would show here even though the number of cells is right.
    for (int r = 0; r < back.rows(); ++r) {
        for (const int kind : {2, 4})
            EXPECT_EQ(back.answer(r, kind + 1),
                QueryAnswer::value(ServiceEmulator::expectedCount(kind, back.site(r))))
                << r;
    }
}

} // namespace
