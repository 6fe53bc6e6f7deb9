// The window on a session that many machines share on a PostgreSQL server: it opens one by
// URL and password, watches the table fill as a batch process on another "machine" reports,
// and takes part in the run itself.
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/resultview.h"
#include "gui/serversessiondialog.h"
#include "gui/sessionmenu.h"
#include "run/runcontrol.h"
#include "run/sessioncontrol.h"
#include "run/sharedrun.h"
#include "run/sharedsession.h"
#include "store/sessionstore.h"
#include "support/postgresserver.h"
#include "support/postgrestest.h"
#include "support/qtrygtest.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

constexpr int kLatencyMs = 20;

class SharedSessionWindowTest : public PostgresTest
{
protected:
    void SetUp() override
    {
        PostgresTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        emulator.setLatencyMs(kLatencyMs);
        ASSERT_TRUE(emulator.isListening());
    }
    void TearDown() override
    {
        app.reset();
        // A test that stopped the server and failed before it started it again.
        QString ignored;
        if (!IsSkipped())
            server().restart(&ignored);
        for (QProcess &p : batches) {
            if (p.state() != QProcess::NotRunning) {
                p.kill();
                p.waitForFinished(5000);
            }
        }
    }

    // The window, every service at the emulator, sites asked one after another.
    void startWindow()
    {
        {
            SettingsStore store;
            store.open();
            emulator.hosts().save(store);
            ASSERT_TRUE(store.sync());
        }
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        setEdit("intervalEdit", QStringLiteral("0"));
    }
    void setEdit(const char *name, const QString &text)
    {
        auto *edit = frame->panel()->findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }
    // A batch process on the session, as another machine runs it.
    void startBatchOn(QProcess &p, const QString &session, const QString &sites, int threads)
    {
        ASSERT_TRUE(startBatch(p, config,
            {QStringLiteral("--hosts"), QString::fromLatin1(emulator.hostAndPort()),
                QStringLiteral("--kinds"), QStringLiteral("2,4"), QStringLiteral("--threads"),
                QString::number(threads), QStringLiteral("--interval"), QStringLiteral("0"),
                QStringLiteral("--session"), url(session), sites, QStringLiteral("-o"),
                config.dir() + QStringLiteral("/") + session + QStringLiteral(".csv")}));
        // Its name in the pool; the process id is gone once it has ended.
        batchWorker = QStringLiteral("%1:%2").arg(
            QSysInfo::machineHostName(), QString::number(p.processId()));
        // The window opens the session once the batch has begun its run there.
        SessionStore store(location(session));
        QTRY_VERIFY_WITH_TIMEOUT(store.open() && store.latestRun().has_value(), 20000);
    }
    // Opens the session through 打开会话 > 服务器..., the password typed into its own edit.
    void openThroughDialog(const QString &session)
    {
        QAction *open = frame->findChild<QAction *>(QStringLiteral("actionOpenServerSession"));
        ASSERT_NE(open, nullptr);
        open->trigger();
        ServerSessionDialog *dialog = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            (dialog = frame->findChild<ServerSessionDialog *>()) && dialog->isVisible(), 5000);
        dialog->findChild<QLineEdit *>(QStringLiteral("serverUrlEdit"))
            ->setText(url(session, false));
        dialog->findChild<QLineEdit *>(QStringLiteral("serverPasswordEdit"))
            ->setText(QString::fromLatin1(PostgresServer::kPassword));
        QTest::mouseClick(
            dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(frame->windowTitle().endsWith(session), 10000);
    }
    // Not waitForFinished: the window's event loop goes on meanwhile.
    void waitForBatch()
    {
        QTRY_VERIFY_WITH_TIMEOUT(batches[0].state() == QProcess::NotRunning, 60000);
        ASSERT_EQ(batches[0].exitCode(), 0) << batches[0].readAll().toStdString();
    }
    ResultModel &model() const { return frame->view()->resultModel(); }
    QString workersLine() const
    {
        return frame->statusBar()
            ->findChild<QLabel *>(QStringLiteral("sharedWorkersLabel"))
            ->text();
    }
    void clickStartStop() { QTest::mouseClick(frame->panel()->startButton(), Qt::LeftButton); }
    // Every site row holds the emulator's counts of both kinds.
    void expectEveryCount()
    {
        int sites = 0;
        for (int r = 0; r < model().rows(); ++r) {
            if (model().isVerdict(r))
                continue;
            ++sites;
            for (const int kind : {2, 4}) {
                const QueryAnswer a = model().answer(r, QueryKinds::columnOf(kind));
                EXPECT_EQ(
                    a, QueryAnswer::value(ServiceEmulator::expectedCount(kind, model().site(r))))
                    << model().site(r).toStdString() << " kind " << kind;
            }
        }
        EXPECT_EQ(sites, kSites);
    }
    qint64 askedCells() const { return emulator.requestCount(2) + emulator.requestCount(4); }

    static constexpr int kSites = 200;
    TempConfig config;
    EmulatorThread emulator;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
    QProcess batches[1];
    QString batchWorker;
};

// Opened while another machine works on the list, the window shows the rows as that machine
// finishes them, a few at a time, and who is at work; the password is nowhere on the screen.
TEST_F(SharedSessionWindowTest, TableFillsAsAnotherMachineReports)
{
    const QString session = QStringLiteral("watched");
    const QString sites = writeSites(config, "watch", kSites);
    startBatchOn(batches[0], session, sites, 2);
    startWindow();
    openThroughDialog(session);
    QSignalSpy arrivals(frame->sharedSession(), &SharedSession::rowsArrived);
    EXPECT_EQ(model().rows(), kSites + 1);

    waitForBatch();
    // Rows came in while the other machine was still at work, not in one piece at its end.
    EXPECT_GE(arrivals.count(), 2);
    QTRY_COMPARE_WITH_TIMEOUT(model().waitingCount(), 0, 20000);
    expectEveryCount();
    EXPECT_EQ(askedCells(), 2 * kSites);

    // The malformed line is no one's work.
    const QString done = batchWorker + QStringLiteral(" 完成 %1 行").arg(kSites);
    QTRY_VERIFY_WITH_TIMEOUT(workersLine().contains(done), 10000);
    EXPECT_TRUE(
        frame->statusBar()->findChild<QLabel *>(QStringLiteral("sharedWorkersLabel"))->isVisible());
    const QString password = QString::fromLatin1(PostgresServer::kPassword);
    EXPECT_FALSE(frame->windowTitle().contains(password));
    const QStringList recent = SessionMenu::recentSessions(app->store());
    for (const QString &path : recent)
        EXPECT_FALSE(path.contains(password)) << path.toStdString();
    EXPECT_EQ(recent.value(0), url(session, false));
}

// Start in the window joins the run another machine is at (not a new one) and takes rows from
// the pool; Stop gives back at once what it had not finished and leaves the run open for the
// other machine; Start again joins the same run, and together they ask every cell about once.
TEST_F(SharedSessionWindowTest, WindowTakesPartStopsAndJoinsAgain)
{
    const QString session = QStringLiteral("joined");
    const QString sites = writeSites(config, "join", kSites);
    startBatchOn(batches[0], session, sites, 2);
    startWindow();
    constexpr int windowThreads = 2;
    setEdit("threadCountEdit", QString::number(windowThreads));
    openThroughDialog(session);
    SessionStore store(location(session));
    ASSERT_TRUE(store.open());
    const qint64 run = store.latestRun()->runId;
    // The run's kinds are ticked, so Start continues it.
    for (const char *box : {"baiduLinksCheck", "sogouLinksCheck"})
        EXPECT_TRUE(frame->panel()->findChild<QCheckBox *>(QString::fromLatin1(box))->isChecked());

    const QString me = SharedRun::workerName();
    const auto myRows = [&]() -> qint64 {
        for (const WorkerActivity &w : frame->sharedSession()->workers()) {
            if (w.worker == me)
                return w.doneRows;
        }
        return 0;
    };
    clickStartStop();
    QTRY_VERIFY_WITH_TIMEOUT(myRows() >= 5, 20000);
    EXPECT_GT(heldRows(session, me), 0);
    clickStartStop();
    EXPECT_FALSE(frame->sharedSession()->isTakingPart());
    EXPECT_EQ(heldRows(session, me), 0);
    EXPECT_EQ(store.latestRun()->end, RunEnd::Open);

    clickStartStop();
    EXPECT_TRUE(frame->sharedSession()->isTakingPart());
    // Not waitForFinished: the window's event loop goes on meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(batches[0].state() == QProcess::NotRunning, 60000);
    ASSERT_EQ(batches[0].exitCode(), 0) << batches[0].readAll().toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(frame->paneText(0), QStringLiteral("执行完毕"), 20000);
    EXPECT_EQ(store.latestRun()->runId, run);
    EXPECT_EQ(model().waitingCount(), 0);
    expectEveryCount();
    // The sites the window's workers were asking when it stopped may be asked again in full.
    EXPECT_GE(askedCells(), 2 * kSites);
    EXPECT_LE(askedCells(), 2 * kSites + 2 * windowThreads);
    EXPECT_GT(myRows(), 0);
}

// The server stopped at once and started again while the window takes part in the run: the
// status bar says it cannot reach the server and is trying again, then that it is back; the run
// goes on without a Continue, and the table ends with every count, each cell stored once.
TEST_F(SharedSessionWindowTest, ServerLostMidRunIsSaidAndTheRunGoesOn)
{
    const QString session = QStringLiteral("restarted");
    const QString sites = writeSites(config, "restart", kSites);
    startBatchOn(batches[0], session, sites, 1);
    startWindow();
    setEdit("threadCountEdit", QStringLiteral("2"));
    openThroughDialog(session);
    const QString me = SharedRun::workerName();
    const auto myRows = [&]() -> qint64 {
        for (const WorkerActivity &w : frame->sharedSession()->workers()) {
            if (w.worker == me)
                return w.doneRows;
        }
        return 0;
    };
    // What the status bar said as each change came: a later text ("执行完毕", a shared-run
    // notice) may replace it before a poll sees it. The window's own slots run first.
    QStringList said;
    const auto record = [&] { said << frame->paneText(0); };
    QObject::connect(&app->session(), &SessionControl::serverUnreachable, frame, record);
    QObject::connect(&app->session(), &SessionControl::serverReachable, frame, record);
    clickStartStop();
    QTRY_VERIFY_WITH_TIMEOUT(myRows() >= 5, 20000);

    server().stop();
    QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 10000);
    EXPECT_EQ(said.first(), QStringLiteral("会话服务器无法连接，正在重试……"));
    QTest::qWait(2000);
    QString error;
    ASSERT_TRUE(server().restart(&error)) << error.toStdString();
    QTRY_VERIFY_WITH_TIMEOUT(said.contains(QStringLiteral("会话服务器已重新连接。")), 20000);

    waitForBatch();
    QTRY_COMPARE_WITH_TIMEOUT(frame->paneText(0), QStringLiteral("执行完毕"), 30000);
    EXPECT_EQ(model().waitingCount(), 0);
    expectEveryCount();
    EXPECT_EQ(storedCellsOf(session), 2 * kSites);
}

// The dialog keeps what it cannot use and says why; a password written into the URL moves into
// the masked edit; a server that refuses the password brings the dialog back with the reason,
// never the password.
TEST_F(SharedSessionWindowTest, ServerDialogSaysWhatItCannotUse)
{
    ServerSessionDialog bad(QStringLiteral("postgresql://ann@db.example/lists?session=Bad"));
    bad.show();
    bad.accept();
    EXPECT_TRUE(bad.isVisible());
    EXPECT_TRUE(bad.findChild<QLabel *>(QStringLiteral("serverProblemLabel"))->isVisible());

    ServerSessionDialog good(
        QStringLiteral("postgresql://ann:pa%40ss@db.example/lists?session=s1"));
    good.show();
    good.accept();
    EXPECT_FALSE(good.isVisible());
    EXPECT_EQ(good.location().password, QStringLiteral("pa@ss"));
    EXPECT_EQ(good.findChild<QLineEdit *>(QStringLiteral("serverUrlEdit"))->text(),
        QStringLiteral("postgresql://ann@db.example/lists?session=s1"));

    startWindow();
    QAction *open = frame->findChild<QAction *>(QStringLiteral("actionOpenServerSession"));
    open->trigger();
    ServerSessionDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = frame->findChild<ServerSessionDialog *>()), 5000);
    dialog->findChild<QLineEdit *>(QStringLiteral("serverUrlEdit"))
        ->setText(url(QStringLiteral("refused"), false));
    dialog->findChild<QLineEdit *>(QStringLiteral("serverPasswordEdit"))
        ->setText(QStringLiteral("wrong-Word-3"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    ServerSessionDialog *again = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((again = frame->findChild<ServerSessionDialog *>()) && again != dialog
            && again->isVisible(),
        10000);
    const QString problem
        = again->findChild<QLabel *>(QStringLiteral("serverProblemLabel"))->text();
    EXPECT_TRUE(problem.startsWith(QStringLiteral("无法打开会话："))) << problem.toStdString();
    EXPECT_FALSE(problem.contains(QStringLiteral("wrong-Word-3")));
    EXPECT_EQ(again->findChild<QLineEdit *>(QStringLiteral("serverUrlEdit"))->text(),
        url(QStringLiteral("refused"), false));
    EXPECT_TRUE(
        again->findChild<QLineEdit *>(QStringLiteral("serverPasswordEdit"))->text().isEmpty());
}

} // namespace
