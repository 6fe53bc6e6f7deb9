#include "core/gbk.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/servicehosts.h"
#include "run/dispatcher.h"
#include "run/runsettings.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QByteArray gbkText(const QString &text)
{
    return Gbk::fromUnicode(text);
}

class DispatcherTest : public ::testing::Test
{
protected:
    DispatcherTest()
    {
        dispatcher.setHosts(std::make_shared<const ServiceHosts>(emulator.hosts()));
        for (int k = 1; k <= RunSettings::kKindCount; ++k)
            settings.setKind(k, false);
        // Every start and end, with the running count after it.
        QObject::connect(&dispatcher, &Dispatcher::workerStarted, [this](int n) { reported << n; });
        QObject::connect(&dispatcher, &Dispatcher::workerEnded, [this](int n) { reported << n; });
        QObject::connect(&dispatcher, &Dispatcher::resultStored, [this] { ++stored; });
        QObject::connect(&dispatcher, &Dispatcher::nothingWaiting, [this] { ++nothingWaiting; });
    }

    void load(const QList<QByteArray> &sites, CellState verdict = CellState::Empty)
    {
        model.beginLoad(sites.size());
        for (const QByteArray &s : sites)
            model.appendRow(s, verdict);
        model.endLoad();
    }

    // Lets workers finish and their messages arrive (bounded).
    bool settle(int ms = 20000)
    {
        const bool done = QTest::qWaitFor(
            [&] {
                return dispatcher.runningWorkers() == 0 && dispatcher.workers().busyCount() == 0;
            },
            ms);
        // What the last worker reported.
        QCoreApplication::processEvents();
        return done;
    }

    TempConfig config;
    EmulatorThread emulator;
    RunSettings settings;
    ResultModel model;
    Dispatcher dispatcher {model, settings};
    RecordingPrompter prompter;
    QList<int> reported;
    int stored = 0;
    int nothingWaiting = 0;
};

TEST_F(DispatcherTest, DispatchStartsTheFirstWaitingRowsInListOrder)
{
    load({"a.example", "b.example", "c.example", "d.example"});
    model.setRunning(0);
    settings.setKind(1, true);

    const struct
    {
        int freeSlots;
        int started;
    } cases[] = {{0, 0}, {-3, 0}, {2, 2}};
    for (const auto &c : cases) {
        const int before = model.waitingCount();
        dispatcher.dispatchRows(c.freeSlots);
        EXPECT_EQ(before - model.waitingCount(), c.started) << c.freeSlots;
        ASSERT_TRUE(settle());
        EXPECT_EQ(nothingWaiting, 0);
    }
    // Rows 1 and 2 went, in list order; row 3 still waits.
    EXPECT_EQ(
        model.cellText(1, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "b.example")));
    EXPECT_EQ(
        model.cellText(2, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "c.example")));
    EXPECT_TRUE(model.isWaiting(3));
    // Every start and end is reported with the count after it.
    EXPECT_EQ(reported, (QList<int> {1, 2, 1, 0}));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(dispatcher.startedSites(), 2);
    EXPECT_EQ(dispatcher.finishedSites(), 2);

    // The waiting row moves to the top: the next dispatch still finds it.
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    ASSERT_EQ(model.site(0), QByteArray("d.example"));
    dispatcher.dispatchRows(5);
    EXPECT_EQ(model.waitingCount(), 0);
    // The dispatch that took the last waiting row says so.
    EXPECT_EQ(nothingWaiting, 1);
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        model.cellText(0, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "d.example")));
    dispatcher.dispatchRows(5);
    EXPECT_EQ(nothingWaiting, 2);
}

TEST_F(DispatcherTest, CountsFindTheirRowsThroughSortDeleteAndReload)
{
    QList<QByteArray> sites;
    for (int i = 0; i < 40; ++i)
        sites << "site" + QByteArray::number(i) + ".example";
    load(sites);
    settings.setKind(1, true);
    settings.setKind(4, true);
    emulator.setLatencyMs(100);

    dispatcher.dispatchRows(40);
    // While the workers are out: reverse the rows and drop every third.
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    model.removeRowsIf([&](int row) { return model.lineNumber(row) % 3 == 0; });
    ASSERT_TRUE(settle());

    ASSERT_EQ(model.rows(), 27);
    for (int row = 0; row < model.rows(); ++row) {
        const QByteArray site = model.site(row);
        EXPECT_EQ(model.lineNumber(row) % 3 == 0, false);
        EXPECT_EQ(
            model.cellText(row, 2), QByteArray::number(ServiceEmulator::expectedCount(1, site)))
            << site.constData();
        EXPECT_EQ(
            model.cellText(row, 5), QByteArray::number(ServiceEmulator::expectedCount(4, site)))
            << site.constData();
    }

    // A reload while workers run: the new rows get nothing from the old workers.
    load(sites.mid(0, 3));
    dispatcher.dispatchRows(3);
    load(sites.mid(0, 3));
    ASSERT_TRUE(settle());
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(model.isWaiting(row));
        EXPECT_EQ(model.state(row, 5), CellState::Empty);
    }
}

// No row is abandoned: one no worker can take keeps waiting, and is told once.
TEST_F(DispatcherTest, ARowNoWorkerCanTakeKeepsWaiting)
{
    load({"a.example", "b.example"});
    settings.setKind(4, true);
    int cannotStart = 0;
    QObject::connect(&dispatcher, &Dispatcher::cannotStartWorkers, [&] { ++cannotStart; });
    int startFailures = 0;
    QObject::connect(&dispatcher, &Dispatcher::workerStartFailed, [&] { ++startFailures; });
    dispatcher.workers().setThreadCap(0);
    dispatcher.dispatchRows(2);
    dispatcher.dispatchRows(2);
    EXPECT_EQ(startFailures, 1);
    EXPECT_EQ(model.waitingCount(), 2);
    EXPECT_EQ(model.state(0, ResultModel::ColStatus), CellState::Empty);
    EXPECT_EQ(dispatcher.runningWorkers(), 0);
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_EQ(cannotStart, 2);
    EXPECT_EQ(nothingWaiting, 0);

    // Room again: both rows go and the run can end.
    dispatcher.workers().setThreadCap(10);
    dispatcher.dispatchRows(2);
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        model.cellText(1, 5), QByteArray::number(ServiceEmulator::expectedCount(4, "b.example")));
    EXPECT_EQ(nothingWaiting, 1);
}

// A row with nothing to ask is done at once, without a worker.
TEST_F(DispatcherTest, ARowWithNothingToAskIsDoneAtOnce)
{
    load({"a.example", "b.example"});
    dispatcher.dispatchRows(1);
    EXPECT_EQ(model.waitingCount(), 0);
    EXPECT_EQ(model.cellText(0, 2), gbkText(QStringLiteral("完成")));
    EXPECT_EQ(model.cellText(1, 2), gbkText(QStringLiteral("完成")));
    EXPECT_EQ(dispatcher.workers().threadCount(), 0);
    EXPECT_EQ(dispatcher.finishedSites(), 2);
    EXPECT_EQ(nothingWaiting, 1);
}

// "重新查询失败项": only the failed and blocked cells are asked again; the rest keep their values.
TEST_F(DispatcherTest, RequeuedRowsAskOnlyTheirFailedAndBlockedCells)
{
    load({"a.example", "fail500.example"});
    settings.setKind(4, true);
    settings.setKind(10, true);
    dispatcher.dispatchRows(2);
    ASSERT_TRUE(settle());
    ASSERT_EQ(model.state(1, 5), CellState::Failed);
    emulator.resetStatistics();
    // The second row now sits where the failing one was: a site that answers.
    model.storeAnswer(
        model.rowId(0), 11, QueryAnswer::blocked(QueryAnswer::Reason::HttpStatus, 429));
    EXPECT_EQ(model.requeueFailed(), 2);
    EXPECT_EQ(model.waitingCount(), 2);
    dispatcher.dispatchRows(2);
    ASSERT_TRUE(settle());
    // Row 0: only kind 10 again; row 1: both kinds (both failed).
    EXPECT_EQ(emulator.totalRequests(), 3);
    EXPECT_EQ(
        model.cellText(0, 11), QByteArray::number(ServiceEmulator::expectedCount(10, "a.example")));
    EXPECT_EQ(
        model.cellText(0, 5), QByteArray::number(ServiceEmulator::expectedCount(4, "a.example")));
    EXPECT_EQ(model.waitingCount(), 0);
}

} // namespace
