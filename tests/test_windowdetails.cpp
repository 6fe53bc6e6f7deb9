/*
 * Starts the desktop application for each fixture test and checks small details of its main
 * window: the recent sessions menu, the status text after a cancelled export and the room for long
 * texts. Widgets are looked up by object name, so renaming one in the GUI breaks these tests. A
 * separate test without the fixture covers how WidgetPrompter picks the start path of a dialog.
 */
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/resultview.h"
#include "gui/widgetprompter.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowDetailsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT here keeps the test body from running, so the tests can use frame
        // without checking it again.
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    // Members are destroyed in reverse order, so the application goes away before the prompter and
    // the configuration declared ahead of it.
    TempConfig config;
    RecordingPrompter prompter;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

} // namespace

TEST_F(WindowDetailsTest, RecentSessionsHoldTheFirstSession)
{
    auto *recent = frame->findChild<QMenu *>(QStringLiteral("menuRecentSessions"));
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->isEnabled());
    // Must be fatal, since the next line indexes the first action.
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_TRUE(recent->actions()[0]->text().endsWith(QStringLiteral("default.db")));
}

TEST_F(WindowDetailsTest, CancelledExportTellsNothingWasExported)
{
    auto *pathEdit = frame->panel()->findChild<QLineEdit *>(QStringLiteral("siteFileEdit"));
    ASSERT_NE(pathEdit, nullptr);
    pathEdit->setText(config.writeFile(QStringLiteral("sites.txt"), "a.example\r\nb.example\r\n"));
    QTest::mouseClick(frame->panel()->importButton(), Qt::LeftButton);
    // The rows may arrive after the click returns, so the test polls for up to five seconds. Both
    // sites must be in the table before an export is tried.
    QTRY_COMPARE_WITH_TIMEOUT(frame->view()->resultModel().rows(), 2, 5000);
    // The save dialog is cancelled: the prompter has no file to give.
    for (const char *name : {"actionExportResults", "actionExportAllUrls"}) {
        frame->findChild<QAction *>(QString::fromLatin1(name))->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(frame->paneText(0), QStringLiteral("已取消导出。"), 2000);
        // Clearing the label keeps the second action from passing on the message left by the
        // first.
        frame->findChild<QLabel *>(QStringLiteral("pane0"))->setText(QString());
    }
}

TEST_F(WindowDetailsTest, ProgressAndNumbersHaveRoomForTheirTexts)
{
    QProgressBar *progress = frame->progressBar();
    // Measured in the bar's own font, so the check follows a change of font or size instead of
    // relying on a fixed pixel width.
    const int longest = progress->fontMetrics().horizontalAdvance(
        QStringLiteral("1280000/3000000，剩余 660000 秒"));
    EXPECT_GT(progress->width(), longest);
    ResultView *view = frame->view();
    EXPECT_GT(
        view->columnWidth(0), view->fontMetrics().horizontalAdvance(QStringLiteral("1000000")));
}

TEST(WidgetPrompter, DialogsStartInTheLastFolder)
{
    WidgetPrompter prompter;
    // Before any choice has been noted there is no folder to add, and the given name comes back
    // unchanged.
    EXPECT_EQ(prompter.startPath(QStringLiteral("a.csv")), QStringLiteral("a.csv"));
    EXPECT_EQ(prompter.startPath(QString()), QString());
    QTemporaryDir other;
    // A bare name is put into the last folder, and a path whose folder exists is kept even though
    // x.csv itself does not. If the folder is missing, only the file name survives:
    // "/no/such/folder/y.csv" becomes "/tmp/y.csv".
    const struct
    {
        QString given;
        QString start;
    } cases[] = {
        {QString(), QStringLiteral("/tmp")},
        {QStringLiteral("history_export.csv"), QStringLiteral("/tmp/history_export.csv")},
        {other.filePath(QStringLiteral("x.csv")), other.filePath(QStringLiteral("x.csv"))},
        {QStringLiteral("/no/such/folder/y.csv"), QStringLiteral("/tmp/y.csv")},
    };
    // The last choice was in /tmp.
    prompter.noteChosen(QStringLiteral("/tmp/chosen.txt"));
    for (const auto &c : cases)
        EXPECT_EQ(prompter.startPath(c.given), c.start) << c.given.toStdString();
}
