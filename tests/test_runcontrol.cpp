#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "support/qtrygtest.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using Phase = RunControl::Phase;
// The stall time of the tests: short, so a silence ends soon.
constexpr int kStallMs = 40;
// The dispatch tick of the tests.
constexpr int kTickMs = 25;

class RunControlTest : public ::testing::Test
{
protected:
    RunControlTest()
    {
        settings.threadLimit = 3;
        settings.threadCount = 3;
        control.setDispatchIntervalMs(kTickMs);
        QObject::connect(&control, &RunControl::phaseReported,
            [this](RunControl::Phase phase) { phases << phase; });
        QObject::connect(
            &control, &RunControl::workersChanged, [this](int running, int raisedLimit) {
                workers << std::pair {running, raisedLimit};
            });
        QObject::connect(
            &control, &RunControl::dispatchRequested, [this](int slots) { dispatches << slots; });
        QObject::connect(&control, &RunControl::runReset, [this] { ++resets; });
    }

    RunSettings settings;
    RunControl control {settings};
    QList<int> dispatches;
    int resets = 0;
    QList<RunControl::Phase> phases;
    QList<std::pair<int, int>> workers; // running, the limit once raised
};

TEST_F(RunControlTest, StartCapsTheFirstLimitAndTicksDispatchFreeSlots)
{
    settings.threadLimit = 45;
    settings.threadCount = 45;
    control.start();
    EXPECT_EQ(settings.threadLimit.load(), 30);
    EXPECT_EQ(settings.threadCount.load(), 45);
    EXPECT_EQ(control.state(), RunState::Running);
    EXPECT_TRUE(control.runStarted());
    EXPECT_TRUE(control.isDispatching());
    EXPECT_EQ(phases.value(0), Phase::Checking);
    // The first sites go at Start, not at the first tick.
    EXPECT_EQ(dispatches, QList<int>({30}));

    control.workerStarted(12);
    EXPECT_EQ(workers.last(), std::pair(12, 0));
    QTRY_VERIFY_WITH_TIMEOUT(dispatches.size() >= 2, 3000);
    EXPECT_EQ(dispatches[1], 30 - 12);
    EXPECT_EQ(phases.last(), Phase::Running);
}

TEST_F(RunControlTest, TickTextsFollowTheRunState)
{
    control.start();
    dispatches.clear();
    control.pauseContinue();
    EXPECT_EQ(control.state(), RunState::Paused);
    QTRY_VERIFY_WITH_TIMEOUT(phases.last() == Phase::Paused, 3000);
    EXPECT_TRUE(dispatches.isEmpty());

    // Continue takes up the limit that ran before the pause, each time.
    control.pauseContinue();
    EXPECT_EQ(control.state(), RunState::Running);
    EXPECT_EQ(settings.threadLimit.load(), 3);
    control.pauseContinue();
    control.pauseContinue();
    EXPECT_EQ(settings.threadLimit.load(), 3);
}

// A pause is no silence: the stall time stops while it lasts, answers that come in meanwhile
// start it again only at Continue, and the worker count tells the limit once it grew.
TEST_F(RunControlTest, StallTimeStopsWhileAPauseLasts)
{
    control.setStallIntervalMs(kStallMs);
    control.start();
    control.resultStored();
    control.pauseContinue();
    EXPECT_FALSE(control.isStallTimerActive());
    QTest::qWait(kStallMs + kStallMs / 2);
    EXPECT_EQ(settings.threadLimit.load(), 3);
    control.resultStored(); // a site that was at work ends during the pause
    EXPECT_FALSE(control.isStallTimerActive());
    QTest::qWait(kStallMs / 2);
    EXPECT_EQ(settings.threadLimit.load(), 3);

    control.pauseContinue();
    EXPECT_TRUE(control.isStallTimerActive());
    EXPECT_EQ(settings.threadLimit.load(), 3);
    QTRY_VERIFY_WITH_TIMEOUT(!control.isStallTimerActive(), 5000);
    EXPECT_EQ(settings.threadLimit.load(), 6);
    control.workerStarted(4);
    EXPECT_EQ(workers.last(), std::pair(4, 6));
}

TEST_F(RunControlTest, StopEndsTheTimerAndResetsThePanel)
{
    control.start();
    control.stop();
    EXPECT_FALSE(control.runStarted());
    EXPECT_EQ(control.state(), RunState::Stopped);
    EXPECT_FALSE(control.isDispatching());
    EXPECT_EQ(phases.last(), Phase::Cancelled);
    EXPECT_EQ(resets, 1);
}

// Nothing waits any more: the dispatch stops at once, the run ends with its last worker.
TEST_F(RunControlTest, TheRunEndsWithItsLastWorker)
{
    int done = 0;
    QObject::connect(&control, &RunControl::runDone, [&] { ++done; });
    control.start();
    control.workerStarted(1);
    control.workerStarted(2);
    control.nothingWaiting();
    EXPECT_FALSE(control.isDispatching());
    EXPECT_EQ(done, 0);
    EXPECT_NE(phases.last(), Phase::Done);
    dispatches.clear();
    control.workerEnded(1);
    EXPECT_EQ(done, 0);
    control.workerEnded(0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(phases.last(), Phase::Done);
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(dispatches.isEmpty()) << "no refill while the run drains";
}

TEST_F(RunControlTest, StallGrowthStopsAtTheCeilingAndUnderPacing)
{
    settings.intervalSeconds = 0;
    settings.threadLimit = 50;
    settings.threadCount = 30;
    settings.threadCeiling = 60;
    const struct
    {
        int gapMs;
        int limitAfter;
    } cases[] = {{0, 60}, {200, 30}};
    control.setStallIntervalMs(kStallMs);
    for (const auto &c : cases) {
        settings.threadLimit = 50;
        settings.serviceGapMs = c.gapMs;
        control.start(); // the first limit is at most 30
        control.resultStored();
        QTRY_VERIFY_WITH_TIMEOUT(!control.isStallTimerActive(), 6000);
        control.resultStored();
        QTRY_VERIFY_WITH_TIMEOUT(!control.isStallTimerActive(), 6000);
        EXPECT_EQ(settings.threadLimit.load(), c.limitAfter) << c.gapMs;
        control.stop();
    }
}

TEST_F(RunControlTest, RunDoneStopsDispatchButKeepsRunState)
{
    control.start();
    control.nothingWaiting();
    EXPECT_FALSE(control.isDispatching());
    EXPECT_EQ(control.state(), RunState::Running);
    EXPECT_EQ(phases.last(), Phase::Done);
    EXPECT_EQ(resets, 1);
}

TEST_F(RunControlTest, PauseBeforeAnyStartSetsRunWithoutDispatching)
{
    control.pauseContinue();
    EXPECT_EQ(control.state(), RunState::Running);
    EXPECT_EQ(settings.threadLimit.load(), 3);
    EXPECT_FALSE(control.isDispatching());
}

TEST_F(RunControlTest, StallTimerGrowsTheLimitOncePerSilence)
{
    // A silence is the interval and three seconds; the tests wait a shorter one.
    settings.intervalSeconds = 2;
    EXPECT_EQ(control.stallIntervalMs(), 5000);
    settings.intervalSeconds = 0;
    EXPECT_EQ(control.stallIntervalMs(), 3000);
    control.setStallIntervalMs(kStallMs);
    control.start();
    // No stored result yet: no growth however long the run is silent.
    EXPECT_FALSE(control.isStallTimerActive());

    control.resultStored();
    EXPECT_TRUE(control.isStallTimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(!control.isStallTimerActive(), 6000);
    EXPECT_EQ(settings.threadLimit.load(), 6);
    // The timer is single shot: the silence goes on, the limit stays.
    QTest::qWait(2 * kStallMs);
    EXPECT_EQ(settings.threadLimit.load(), 6);
}

TEST_F(RunControlTest, AWorkerEndWhileRunningRefillsItsSlotAtOnce)
{
    // The whole case runs inside one tick: every dispatch is a refill.
    control.setDispatchIntervalMs(RunControl::kDispatchIntervalMs);
    control.start();
    dispatches.clear();
    control.workerStarted(3);
    control.workerEnded(2);
    EXPECT_EQ(dispatches, QList<int>({1}));

    // Two ends back to back: one slot each.
    dispatches.clear();
    control.workerEnded(1);
    control.workerEnded(0);
    EXPECT_EQ(dispatches, QList<int>({1, 1}));

    // A start is no reason to dispatch, and neither is an end while paused or stopped.
    dispatches.clear();
    control.workerStarted(3);
    control.pauseContinue();
    control.workerEnded(2);
    control.stop();
    control.workerEnded(1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(dispatches.isEmpty());
}

} // namespace
