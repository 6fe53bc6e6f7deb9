#include "gui/listjobprogress.h"
#include "run/listjob.h"

#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Work that holds its thread until released (or cancelled), saying how far it has come.
struct HeldWork
{
    QSemaphore release;
    std::atomic<bool> ran {false};
    std::atomic<bool> onOtherThread {false};
    QThread *mainThread = QThread::currentThread();

    ListJob::Work work()
    {
        return [this](ListProgress &progress) {
            ran = true;
            onOtherThread = QThread::currentThread() != mainThread;
            progress.set(1, 4);
            // Bounded: a test that forgets to release ends after ten seconds.
            for (int i = 0; i < 1000 && !progress.cancelled(); ++i) {
                if (release.tryAcquire(1, 10)) {
                    progress.set(4, 4);
                    return;
                }
            }
        };
    }
};

TEST(ListJob, RunsOnItsThreadThenEndsHereOnceAndRefusesASecond)
{
    ListJob job;
    HeldWork held;
    int doneCalls = 0;
    bool cancelledSeen = true;
    QThread *doneThread = nullptr;
    ASSERT_TRUE(job.start(held.work(), [&](bool cancelled) {
        ++doneCalls;
        cancelledSeen = cancelled;
        doneThread = QThread::currentThread();
    }));
    EXPECT_TRUE(job.isRunning());
    // The same operation pressed again, or another: refused while one runs.
    bool secondRan = false;
    EXPECT_FALSE(job.start([&](ListProgress &) { secondRan = true; }, [](bool) {}));
    QTRY_VERIFY_WITH_TIMEOUT(held.ran.load(), 5000);
    EXPECT_TRUE(held.onOtherThread.load());
    QTRY_COMPARE_WITH_TIMEOUT(job.fraction(), 0.25, 5000);
    EXPECT_EQ(doneCalls, 0);
    held.release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 5000);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_FALSE(cancelledSeen);
    EXPECT_EQ(doneThread, QThread::currentThread());
    EXPECT_FALSE(secondRan);

    // Small work runs in place, at once.
    int inPlace = 0;
    ASSERT_TRUE(job.start([&](ListProgress &) { ++inPlace; }, [&](bool) { ++inPlace; }, true));
    EXPECT_EQ(inPlace, 2);
    EXPECT_FALSE(job.isRunning());
}

TEST(ListJob, AbandonedWhileRunningEndsWithoutItsDone)
{
    HeldWork held;
    bool doneCalled = false;
    {
        ListJob job;
        ASSERT_TRUE(job.start(held.work(), [&](bool) { doneCalled = true; }));
        QTRY_VERIFY_WITH_TIMEOUT(held.ran.load(), 5000);
        // Going away (the window closing) cancels the work and waits for its thread.
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneCalled);
}

// The progress shows only for an operation that lasts, and its button cancels it.
TEST(ListJobProgress, ShowsAfterHalfASecondAndCancels)
{
    QWidget window;
    ListJob job;
    auto *progress = new ListJobProgress(job, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *bar = progress->findChild<QProgressBar *>(QStringLiteral("listJobBar"));
    auto *cancel = progress->findChild<QPushButton *>(QStringLiteral("listJobCancel"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(cancel, nullptr);

    // Quick work: never shown.
    HeldWork quick;
    quick.release.release();
    ASSERT_TRUE(job.start(quick.work(), [](bool) {}));
    QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 5000);
    QTest::qWait(ListJobProgress::kShowAfterMs + 100);
    EXPECT_FALSE(progress->isVisible());

    HeldWork held;
    bool cancelledSeen = false;
    ASSERT_TRUE(job.start(held.work(), [&](bool cancelled) { cancelledSeen = cancelled; }));
    EXPECT_FALSE(progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), 250, 5000);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!job.isRunning(), 5000);
    EXPECT_TRUE(cancelledSeen);
    EXPECT_FALSE(progress->isVisible());
}

} // namespace
