#include "core/messages.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "support/messagerecorder.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The frame's part: hands every message it gets to the run control, as the window does.
class FrameRelay final : public QObject
{
public:
    explicit FrameRelay(RunControl &control)
        : m_control(control)
    { }
    QList<int> seen;

protected:
    bool event(QEvent *e) override
    {
        if (!MessageEvent::isAppMessage(e))
            return QObject::event(e);
        const auto &m = *static_cast<MessageEvent *>(e);
        seen << m.message();
        m_control.handleFrameMessage(m);
        return true;
    }

private:
    RunControl &m_control;
};

class RunControlTest : public ::testing::Test
{
protected:
    RunControlTest()
    {
        settings.threadLimit = 3;
        settings.threadCount = 3;
        control.setFrame(&frame);
        control.setView(&view);
        control.setPanel(&panel);
        QObject::connect(&control, &RunControl::statusText, [this](int pane, const QString &t) {
            if (pane == 0)
                pane0 << t;
            else
                pane1 << t;
        });
    }

    void threadsChanged(int n)
    {
        control.handleFrameMessage(MessageEvent(WM_THREADS_CHANGED, 0, n));
    }

    RunSettings settings;
    RunControl control {settings};
    FrameRelay frame {control};
    MessageRecorder view;
    MessageRecorder panel;
    QStringList pane0;
    QStringList pane1;
};

TEST_F(RunControlTest, StartCapsTheFirstLimitAndTicksDispatchFreeSlots)
{
    settings.threadLimit = 45;
    settings.threadCount = 45;
    control.start();
    EXPECT_EQ(settings.threadLimit.load(), 30);
    EXPECT_EQ(settings.threadCount.load(), 45);
    EXPECT_EQ(control.runState(), QByteArray("RUN"));
    EXPECT_TRUE(control.runStarted());
    QCoreApplication::processEvents();
    EXPECT_TRUE(control.isDispatching());
    EXPECT_EQ(pane0.value(0), QStringLiteral("正在检查..."));

    threadsChanged(12);
    EXPECT_EQ(pane1.last(), QStringLiteral("线程: 12"));
    QTRY_VERIFY_WITH_TIMEOUT(view.count(WM_DISPATCH) >= 1, 3000);
    EXPECT_EQ(view.of(WM_DISPATCH).first().lParam, 30 - 12);
    EXPECT_EQ(pane0.last(), QStringLiteral("正在执行..."));
}

TEST_F(RunControlTest, TickTextsFollowTheRunState)
{
    control.start();
    QCoreApplication::processEvents();
    control.pauseContinue();
    EXPECT_EQ(control.runState(), QByteArray("PAUSE"));
    view.clear();
    QTRY_VERIFY_WITH_TIMEOUT(pane0.last() == QStringLiteral("暂停运行..."), 3000);
    EXPECT_EQ(view.count(WM_DISPATCH), 0);

    // Continue grows the limit by the thread count, each time.
    control.pauseContinue();
    EXPECT_EQ(control.runState(), QByteArray("RUN"));
    EXPECT_EQ(settings.threadLimit.load(), 6);
    control.pauseContinue();
    control.pauseContinue();
    EXPECT_EQ(settings.threadLimit.load(), 9);
}

TEST_F(RunControlTest, StopEndsTheTimerAndResetsThePanel)
{
    control.start();
    QCoreApplication::processEvents();
    control.stop();
    EXPECT_FALSE(control.runStarted());
    EXPECT_EQ(control.runState(), QByteArray("STOP"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(control.isDispatching());
    EXPECT_EQ(pane0.last(), QStringLiteral("用户取消了查询。"));
    QCoreApplication::processEvents();
    ASSERT_EQ(panel.count(WM_RUN_RESET), 1);
    EXPECT_EQ(panel.of(WM_RUN_RESET).first().lParam, 1);
}

TEST_F(RunControlTest, RunDoneStopsDispatchButKeepsRunState)
{
    control.start();
    QCoreApplication::processEvents();
    control.handleFrameMessage(MessageEvent(WM_RUN_DONE, 0, 0));
    EXPECT_FALSE(control.isDispatching());
    EXPECT_EQ(control.runState(), QByteArray("RUN"));
    EXPECT_EQ(pane0.last(), QStringLiteral("执行完毕"));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.count(WM_RUN_RESET), 1);
}

TEST_F(RunControlTest, PauseBeforeAnyStartSetsRunWithoutDispatching)
{
    control.pauseContinue();
    EXPECT_EQ(control.runState(), QByteArray("RUN"));
    EXPECT_EQ(settings.threadLimit.load(), 6);
    EXPECT_FALSE(control.isDispatching());
}

TEST_F(RunControlTest, StallTimerGrowsTheLimitOncePerSilence)
{
    settings.intervalSeconds = 0;
    control.start();
    QCoreApplication::processEvents();
    // No stored result yet: no growth however long the run is silent.
    EXPECT_FALSE(control.isStallTimerActive());

    control.handleFrameMessage(MessageEvent(WM_RESULT_STORED, 0, 0));
    EXPECT_TRUE(control.isStallTimerActive());
    QTRY_VERIFY_WITH_TIMEOUT(!control.isStallTimerActive(), 6000);
    EXPECT_EQ(settings.threadLimit.load(), 6);
    // The timer is single shot: the silence goes on, the limit stays.
    QTest::qWait(200);
    EXPECT_EQ(settings.threadLimit.load(), 6);
}

TEST_F(RunControlTest, AWorkerEndWhileRunningRefillsItsSlotAtOnce)
{
    control.start();
    QCoreApplication::processEvents();
    threadsChanged(3);
    threadsChanged(2);
    QCoreApplication::processEvents();
    // No tick has come yet (500 ms): the dispatch is the refill.
    ASSERT_EQ(view.count(WM_DISPATCH), 1);
    EXPECT_EQ(view.of(WM_DISPATCH).first().lParam, 3 - 2);

    // Two ends reported back to back, before the refills' starts are: one slot each.
    view.clear();
    threadsChanged(1);
    threadsChanged(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(view.count(WM_DISPATCH), 2);
    EXPECT_EQ(view.of(WM_DISPATCH)[0].lParam, 1);
    EXPECT_EQ(view.of(WM_DISPATCH)[1].lParam, 1);

    // A start is no reason to dispatch, and neither is an end while paused or stopped.
    view.clear();
    threadsChanged(3);
    control.pauseContinue();
    threadsChanged(2);
    control.stop();
    QCoreApplication::processEvents();
    threadsChanged(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(view.count(WM_DISPATCH), 0);
}

} // namespace
