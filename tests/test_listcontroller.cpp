/*
 * Runs a ListController against a local service emulator and checks both the table and the
 * messages posted to the frame. Dispatching starts workers for waiting rows, their counts come
 * back into the ResultModel, and the recorder collects what the frame is told. Those messages are
 * posted, so a test has to process events, directly or through settle(), before it looks at them.
 * Loading, cleaning, exporting and opening pages are checked through the same recorder or through
 * the dialogs and addresses the prompter has recorded.
 */
#include "core/gbk.h"
#include "core/messages.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/servicehosts.h"
#include "run/listcontroller.h"
#include "run/runsettings.h"
#include "support/messagerecorder.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Shared set-up: a controller wired to a recording frame and to the emulator's hosts, so queries
// go to the emulator. Members are constructed in the order declared, and the controller is given
// the model and the settings, so those two have to stay above it.
class ListControllerTest : public ::testing::Test
{
protected:
    ListControllerTest()
    {
        controller.setFrame(&frame);
        controller.setHosts(std::make_shared<const ServiceHosts>(emulator.hosts()));
        // All kinds start switched off, so a test queries only the kinds it turns on itself.
        for (int k = 1; k <= RunSettings::kKindCount; ++k)
            settings.setKind(k, false);
    }

    // Replaces the whole table, giving every row the same verdict. With the default, Empty, the
    // rows wait to be dispatched.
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
        // qWaitFor keeps the event loop running while it waits, which lets the workers' messages
        // be delivered. It gives false if the time runs out before both counts reach zero, so
        // callers assert on the result.
        const bool done = QTest::qWaitFor(
            [&] {
                return controller.runningWorkers() == 0 && controller.workers().liveCount() == 0;
            },
            ms);
        // What the last worker end posted to the frame.
        QCoreApplication::processEvents();
        return done;
    }

    TempConfig config;
    EmulatorThread emulator;
    RunSettings settings;
    ResultModel model;
    ListController controller {model, settings};
    MessageRecorder frame;
    RecordingPrompter prompter;
};

TEST_F(ListControllerTest, DispatchStartsTheFirstWaitingRowsInListOrder)
{
    load({"a.example", "b.example", "c.example", "d.example"});
    // Row 0 no longer waits, so the first two waiting rows are 1 and 2.
    model.setRunning(0);
    settings.setKind(1, true);

    const struct
    {
        qint64 freeSlots;
        int started;
    } cases[] = {{0, 0}, {-3, 0}, {2, 2}};
    // No free slots, or a negative number of them, must start nothing. Even then the run is not
    // reported as done, because row 3 still waits after every case.
    for (const auto &c : cases) {
        const int before = model.waitingCount();
        controller.dispatchRows(c.freeSlots);
        EXPECT_EQ(before - model.waitingCount(), c.started) << c.freeSlots;
        ASSERT_TRUE(settle());
        EXPECT_EQ(frame.count(WM_RUN_DONE), 0);
    }
    // Rows 1 and 2 went, in list order; row 3 still waits.
    EXPECT_EQ(
        model.cellText(1, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "b.example")));
    EXPECT_EQ(
        model.cellText(2, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "c.example")));
    EXPECT_TRUE(model.isWaiting(3));
    // Every start and end is reported with the count after it.
    QList<qint64> reported;
    for (const auto &e : frame.of(WM_THREADS_CHANGED))
        reported << e.lParam;
    // Two starts raise the count to 1 and 2, two ends lower it to 1 and 0. The dispatches with 0
    // and -3 slots add no entry.
    EXPECT_EQ(reported, (QList<qint64> {1, 2, 1, 0}));
    EXPECT_EQ(frame.count(WM_RESULT_STORED), 2);

    // The waiting row moves to the top: the next dispatch still finds it.
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    ASSERT_EQ(model.site(0), QByteArray("d.example"));
    controller.dispatchRows(5);
    EXPECT_EQ(model.waitingCount(), 0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(
        model.cellText(0, 2), QByteArray::number(ServiceEmulator::expectedCount(1, "d.example")));
    // Clearing first makes the count below belong to this dispatch alone: with nothing waiting and
    // nothing running, it reports the end of the run.
    frame.clear();
    controller.dispatchRows(5);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.count(WM_RUN_DONE), 1);
}

TEST_F(ListControllerTest, CountsFindTheirRowsThroughSortDeleteAndReload)
{
    QList<QByteArray> sites;
    for (int i = 0; i < 40; ++i)
        sites << "site" + QByteArray::number(i) + ".example";
    load(sites);
    settings.setKind(1, true);
    settings.setKind(4, true);
    // The delay keeps the workers busy long enough for the sort and the deletion to happen before
    // their counts arrive.
    emulator.setLatencyMs(100);

    controller.dispatchRows(40);
    // While the workers are out: reverse the rows and drop every third.
    model.sort(ResultModel::ColSite, Qt::DescendingOrder);
    model.removeRowsIf([&](int row) { return model.lineNumber(row) % 3 == 0; });
    ASSERT_TRUE(settle());

    ASSERT_EQ(model.rows(), 27);
    for (int row = 0; row < model.rows(); ++row) {
        const QByteArray site = model.site(row);
        EXPECT_EQ(model.lineNumber(row) % 3 == 0, false);
        // The expected count is worked out from the site itself, so a count stored by old position
        // instead of by row would show up here. Kind 1 is in column 2 and kind 4 in column 5.
        EXPECT_EQ(
            model.cellText(row, 2), QByteArray::number(ServiceEmulator::expectedCount(1, site)))
            << site.constData();
        EXPECT_EQ(
            model.cellText(row, 5), QByteArray::number(ServiceEmulator::expectedCount(4, site)))
            << site.constData();
    }

    // A reload while workers run: the new rows get nothing from the old workers.
    load(sites.mid(0, 3));
    controller.dispatchRows(3);
    // The same sites are loaded again while the first three workers are still out. Equal names
    // must not be enough for a late count to land in a new row, so the rows stay waiting and
    // empty.
    load(sites.mid(0, 3));
    ASSERT_TRUE(settle());
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(model.isWaiting(row));
        EXPECT_EQ(model.state(row, 5), CellState::Empty);
    }
}

TEST_F(ListControllerTest, MissingSiteFileWarnsAndKeepsTheRows)
{
    load({"kept.example"});
    // A missing file, a folder and no path at all are all "not there".
    const QString notThere[]
        = {config.dir() + QStringLiteral("/none.txt"), config.dir(), QString()};
    for (const QString &path : notThere) {
        SCOPED_TRACE(path.toStdString());
        prompter.clear();
        frame.clear();
        settings.urlFilePath = path;
        controller.loadSiteList();
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("文件不存在或被锁定！\n\n") + path);
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
        EXPECT_EQ(prompter.boxes[0].title, QCoreApplication::applicationName());
        QCoreApplication::processEvents();
        ASSERT_EQ(frame.count(WM_LIST_LOADED), 1);
        // The message carries the number of rows loaded, not the number in the table: 0 here,
        // although the old row is still there.
        EXPECT_EQ(frame.of(WM_LIST_LOADED).first().lParam, 0);
        EXPECT_EQ(model.rows(), 1);
    }

    // Both lines count, including "b" with no dot in it, and the line end after the last one does
    // not add an empty row.
    settings.urlFilePath = config.writeFile(QStringLiteral("sites.txt"), "a.example\r\nb\r\n");
    frame.clear();
    controller.loadSiteList();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.of(WM_LIST_LOADED).first().lParam, 2);
    EXPECT_EQ(model.rows(), 2);
}

TEST_F(ListControllerTest, CleanUpsReportRowsLeftThenRowsDeleted)
{
    load({"a.example", "b.example", "a.example", "c.example", "a.example"});
    controller.cleanDuplicates();
    QCoreApplication::processEvents();
    // Both messages come from one clean-up and their order matters: first the 3 rows left, then
    // the 2 deleted.
    ASSERT_EQ(frame.entries.size(), 2);
    EXPECT_EQ(frame.entries[0].message, WM_LIST_LOADED);
    EXPECT_EQ(frame.entries[0].lParam, 3);
    EXPECT_EQ(frame.entries[1].message, WM_CLEANDUPS);
    EXPECT_EQ(frame.entries[1].lParam, 2);
}

TEST_F(ListControllerTest, ExportsAskForAFileAndReportWhatWasWritten)
{
    // An empty list reports 0 without asking.
    controller.exportUrls(1);
    controller.exportResults();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompter.fileChoices.isEmpty());
    // wParam carries the URL set that was asked for, lParam the number of lines written.
    EXPECT_EQ(frame.of(WM_URLS_EXPORTED).value(0).wParam, 1);
    EXPECT_EQ(frame.of(WM_URLS_EXPORTED).value(0).lParam, 0);
    EXPECT_EQ(frame.of(WM_RESULTS_EXPORTED).value(0).lParam, 0);

    load({"a.example", "b.example"});
    frame.clear();
    // Cancelled: nothing written, 0 reported.
    controller.exportUrls(0);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(prompter.fileChoices[0].proposedName, QStringLiteral("urls_export.txt"));
    EXPECT_EQ(prompter.fileChoices[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(prompter.fileChoices[0].confirmOverwrite);

    const QString urls = config.dir() + QStringLiteral("/urls.txt");
    // Each queued name answers one save dialog. The export above had none queued, which stands for
    // a cancelled dialog.
    prompter.queueSaveFileName(urls);
    controller.exportUrls(0);
    const QString results = config.dir() + QStringLiteral("/results.csv");
    prompter.queueSaveFileName(results);
    controller.exportResults();
    EXPECT_EQ(prompter.fileChoices.last().proposedName, QStringLiteral("result_export.csv"));
    EXPECT_EQ(prompter.fileChoices.last().filter,
        QStringLiteral("CSV 文件 (*.csv);;文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(prompter.fileChoices.last().defaultSuffix, QStringLiteral("csv"));
    EXPECT_TRUE(prompter.fileChoices.last().confirmOverwrite);
    QCoreApplication::processEvents();
    QList<qint64> urlCounts;
    for (const auto &e : frame.of(WM_URLS_EXPORTED))
        urlCounts << e.lParam;
    // The 0 is from the cancelled export, the 2 from the one that wrote the file.
    EXPECT_EQ(urlCounts, (QList<qint64> {0, 2}));
    EXPECT_EQ(frame.of(WM_RESULTS_EXPORTED).value(0).lParam, 2);
    EXPECT_EQ(TempConfig::readFile(urls), QByteArray("a.example\r\nb.example\r\n"));
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\"a.example\",\"\","));

    // A folder that does not exist: an error box naming the path, 0 reported.
    frame.clear();
    const QString bad = config.dir() + QStringLiteral("/no/such/folder/r.csv");
    prompter.queueSaveFileName(bad);
    controller.exportResults();
    QCoreApplication::processEvents();
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.boxes.last().icon, Prompter::Icon::Critical);
    EXPECT_TRUE(prompter.boxes.last().text.contains(bad))
        << prompter.boxes.last().text.toStdString();
    EXPECT_EQ(frame.of(WM_RESULTS_EXPORTED).value(0).lParam, 0);
}

TEST_F(ListControllerTest, AWorkerThatCannotStartIsReportedAndItsRowKeepsRunning)
{
    load({"a.example", "b.example"});
    // With a cap of 0 no worker thread can start, so each of the two dispatched rows brings up its
    // own box.
    controller.workers().setThreadCap(0);
    controller.dispatchRows(2);
    QCoreApplication::processEvents();
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Cannot Start New Thread"));
    EXPECT_EQ(prompter.boxes[0].title, QCoreApplication::applicationName());
    // The row was marked running before the start failed and is not put back to waiting. That
    // keeps the next dispatch from trying it again and lets the run end.
    EXPECT_EQ(model.state(0, ResultModel::ColStatus), CellState::Running);
    EXPECT_EQ(controller.runningWorkers(), 0);
    EXPECT_EQ(frame.count(WM_THREADS_CHANGED), 0);
    // The run still ends: no row waits any more.
    controller.dispatchRows(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.count(WM_RUN_DONE), 1);
}

TEST_F(ListControllerTest, BrowserOpensSitesAndResultPages)
{
    load({"www.shop.example"});
    controller.openSitePage();
    EXPECT_TRUE(prompter.openedUrls.isEmpty()); // no right click yet
    controller.setCurrentSite(model.site(0));
    controller.openSitePage();
    controller.openQueryPage(0, 1); // the site column has no page
    controller.openQueryPage(0, 7); // nor the page rank
    controller.openQueryPage(0, 2);
    // Of the five calls after the first, only openSitePage and the query for column 2 open
    // something. The query page is on the emulator's host, with the colon and the dots of the site
    // percent-encoded.
    ASSERT_EQ(prompter.openedUrls.size(), 2);
    EXPECT_EQ(prompter.openedUrls[0], QStringLiteral("http://www.shop.example"));
    EXPECT_EQ(prompter.openedUrls[1],
        QStringLiteral("http://") + QString::fromLatin1(emulator.hostAndPort())
            + QStringLiteral(
                "/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3Awww%2Eshop%2Eexample"));
}

} // namespace
