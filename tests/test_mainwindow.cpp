#include "core/gbk.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "emulator/throwawaycertificate.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/networksettingsdialog.h"
#include "gui/resultcelldelegate.h"
#include "gui/resultheaderview.h"
#include "gui/resultview.h"
#include "gui/screenshotautorun.h"
#include "gui/serversessiondialog.h"
#include "gui/sidebar.h"
#include "run/dispatcher.h"
#include "run/listjob.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "store/alertstore.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"
#include "support/qtprinters.h"
#include "support/qtrygtest.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace {

// Runs f on the active popup menu once it is shown, from inside the menu's own loop.
void whenPopupShown(QObject *context, std::function<void(QMenu *)> f, int triesLeft = 300)
{
    QTimer::singleShot(10, context, [context, f = std::move(f), triesLeft]() mutable {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (triesLeft > 0)
                whenPopupShown(context, std::move(f), triesLeft - 1);
            return;
        }
        f(menu);
    });
}

// The check box of each query kind 1..13.
const char *const kKindBoxes[] = {nullptr, "googleLinksCheck", "baiduLinksCheck",
    "yahooCnLinksCheck", "sogouLinksCheck", "yahooSiteLinksCheck", "pageRankCheck",
    "baiduBacklinksCheck", "baiduNewsCheck", "googleNewsCheck", "sogouNewsCheck", "sosoNewsCheck",
    "yahooCnNewsCheck", "seoChinazLinksCheck"};

QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

class MainWindowTest : public ::testing::Test
{
protected:
    void TearDown() override { app.reset(); }

    // Builds and shows the program's window. With the emulator every service host points at
    // it; ini may add keys before the program reads them.
    void start(bool network = false, const std::function<void(SettingsStore &)> &ini = {})
    {
        {
            SettingsStore store;
            store.open();
            if (network) {
                emulator = std::make_unique<EmulatorThread>();
                ASSERT_TRUE(emulator->isListening());
                emulator->hosts().save(store);
            }
            if (ini)
                ini(store);
            ASSERT_TRUE(store.sync());
        }
        app = std::make_unique<DesktopApp>();
        ASSERT_TRUE(app->init(true));
        frame = app->mainWindow();
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    ControlPanel *panel() const { return frame->panel(); }
    ResultView *view() const { return frame->view(); }
    ResultModel &model() const { return view()->resultModel(); }
    QLabel *paneLabel(int i) const
    {
        return frame->statusBar()->findChild<QLabel *>(QStringLiteral("pane%1").arg(i));
    }
    QString pane(int i) const { return frame->paneText(i); }
    QWidget *ctl(const char *name) const
    {
        auto *w = panel()->findChild<QWidget *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void click(const char *name) { QTest::mouseClick(ctl(name), Qt::LeftButton); }
    QAction *action(const char *name) const
    {
        auto *a = frame->findChild<QAction *>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }
    QMenu *menuTitled(const QString &title) const
    {
        for (QAction *a : frame->menuBar()->actions()) {
            if (a->text() == title)
                return a->menu();
        }
        return nullptr;
    }
    // The text of a cell as the list shows it.
    QString cell(int row, int column) const { return model().index(row, column).data().toString(); }
    // A cell as the list shows it (through its filter).
    QModelIndex shownIndex(int row, int column) const
    {
        return view()->model()->index(row, column);
    }
    QStringList sitesInOrder() const
    {
        QStringList s;
        for (int r = 0; r < model().rows(); ++r)
            s << cell(r, ResultModel::ColSite);
        return s;
    }
    QStringList numbersInOrder() const
    {
        QStringList s;
        for (int r = 0; r < model().rows(); ++r)
            s << cell(r, ResultModel::ColNumber);
        return s;
    }

    // Imports a site file through the panel, as a person would, and waits for the load.
    void importSites(const QByteArray &lines, const QString &name = QStringLiteral("sites.txt"))
    {
        const QString path = config.writeFile(name, lines);
        auto *pathEdit = qobject_cast<QLineEdit *>(ctl("siteFileEdit"));
        ASSERT_NE(pathEdit, nullptr);
        pathEdit->setText(path);
        click("importButton");
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束（编码：GBK）。"), 5000);
    }
    QPushButton *pauseButton() const { return qobject_cast<QPushButton *>(ctl("pauseButton")); }
    void setThreadCount(int n)
    {
        qobject_cast<QLineEdit *>(ctl("threadCountEdit"))->setText(QString::number(n));
    }
    // Starts a run and waits for its end.
    void runToTheEnd()
    {
        click("startButton");
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 10000);
    }
    static QByteArray numberedSites(const char *stem, int n)
    {
        QByteArray lines;
        for (int i = 1; i <= n; ++i)
            lines += stem + QByteArray::number(i) + ".example\r\n";
        return lines;
    }
    // Selects exactly these rows, the first of them current.
    void selectRows(const QList<int> &rows)
    {
        view()->clearSelection();
        for (int r : rows)
            view()->selectionModel()->select(
                shownIndex(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (!rows.isEmpty())
            view()->selectionModel()->setCurrentIndex(
                shownIndex(rows.first(), 0), QItemSelectionModel::NoUpdate);
    }
    // Triggers an item of the list's context menu for the current row.
    void triggerContextAction(const char *name)
    {
        std::unique_ptr<QMenu> menu(view()->createContextMenu());
        ASSERT_NE(menu, nullptr);
        auto *item = menu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr) << name;
        item->trigger();
    }
    // Ticks exactly the given query kinds.
    void tickKinds(const QList<int> &kinds)
    {
        for (int k = 1; k <= QueryKinds::kCount; ++k) {
            auto *box = qobject_cast<QCheckBox *>(
                panel()->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[k])));
            ASSERT_NE(box, nullptr) << k;
            box->setChecked(kinds.contains(k));
        }
    }

    TempConfig config;
    RecordingPrompter prompter;
    std::unique_ptr<EmulatorThread> emulator;
    std::unique_ptr<DesktopApp> app;
    MainWindow *frame = nullptr;
};

// Each request shows what is about to happen, then, once that text has been drawn, what came of it.
TEST_F(MainWindowTest, EveryStatusTextOfARequest)
{
    start();
    importSites("a.example\r\nb.example\r\na.example\r\nnot a site\r\n");
    const QString unchanged = QStringLiteral("·");
    const QString out = config.dir() + QStringLiteral("/out.txt");
    using Set = ListOperations::UrlSet;

    const struct
    {
        const char *name;
        std::function<void()> request;
        QString before, after;
        std::optional<QString> pane1, pane2;
    } cases[] = {
        {"import", [&] { click("importButton"); }, QStringLiteral("正在读取网址..."),
            QStringLiteral("加载网址列表结束（编码：GBK）。"), QStringLiteral("线程: 0"),
            QStringLiteral("网址个数: 4")},
        {"invalid urls, cancelled", [&] { Q_EMIT panel()->exportUrlsRequested(Set::Invalid); },
            QStringLiteral("正在导出网址..."), QStringLiteral("已取消导出。"), {}, {}},
        {"valid urls",
            [&] {
                prompter.queueSaveFileName(out);
                action("actionExportValidUrls")->trigger();
            },
            QStringLiteral("正在导出网址..."), QStringLiteral("共导出了 3 个有效网址。"), {}, {}},
        {"all urls",
            [&] {
                prompter.queueSaveFileName(out);
                action("actionExportAllUrls")->trigger();
            },
            QStringLiteral("正在导出网址..."), QStringLiteral("共导出了 4 个网址。"), {}, {}},
        {"results, cancelled", [&] { action("actionExportResults")->trigger(); },
            QStringLiteral("正在导出列表数据..."), QStringLiteral("已取消导出。"), {}, {}},
        {"selected rows",
            [&] {
                prompter.queueSaveFileName(out);
                selectRows({0, 1});
                triggerContextAction("actionExportSelectedRows");
            },
            QStringLiteral("正在导出选中行..."), QStringLiteral("共导出了 2 条选中行数据。"), {},
            {}},
        {"selected rows, cancelled", [&] { triggerContextAction("actionExportSelectedRows"); },
            QStringLiteral("正在导出选中行..."), QStringLiteral("已取消导出。"), {}, {}},
        {"copy",
            [&] {
                selectRows({1, 2, 3});
                QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
            },
            QStringLiteral("已复制 3 行。"), QStringLiteral("已复制 3 行。"), {}, {}},
        {"copy, nothing selected",
            [&] {
                view()->clearSelection();
                QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
            },
            QStringLiteral("没有选中的行可以复制。"), QStringLiteral("没有选中的行可以复制。"), {},
            {}},
        {"browse",
            [&] {
                prompter.queueOpenFileName(out);
                click("browseButton");
            },
            QStringLiteral("已选择网址文件，按“导入网址”读取。"),
            QStringLiteral("已选择网址文件，按“导入网址”读取。"), {}, {}},
        {"browse, cancelled", [&] { click("browseButton"); }, QStringLiteral("没有选择网址文件。"),
            QStringLiteral("没有选择网址文件。"), {}, {}},
        {"duplicates", [&] { action("actionCleanDuplicates")->trigger(); },
            QStringLiteral("正在清理重复网址..."), QStringLiteral("共清理了 1 个重复网址。"),
            QStringLiteral("线程: 0"), QStringLiteral("网址个数: 3")},
        {"invalid", [&] { action("actionCleanInvalid")->trigger(); },
            QStringLiteral("正在删除无效网址..."), QStringLiteral("共清理了 1 个无效网址。"),
            QStringLiteral("线程: 0"), QStringLiteral("网址个数: 2")},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < 3; ++i)
            paneLabel(i)->setText(unchanged);
        c.request();
        EXPECT_EQ(pane(0), c.before) << c.name;
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), c.after, 5000);
        EXPECT_EQ(pane(1), c.pane1.value_or(unchanged)) << c.name;
        EXPECT_EQ(pane(2), c.pane2.value_or(unchanged)) << c.name;
    }
    EXPECT_EQ(frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - 默认会话"));
}

// The window asks for the export's file and tells a failed write; the list operations only
// write the path they are given.
TEST_F(MainWindowTest, ExportsAskForAFileAndTellAFailedWrite)
{
    start();
    // An empty list has nothing to write: no file is asked for.
    action("actionExportResults")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 0 条列表数据。"), 5000);
    EXPECT_TRUE(prompter.fileChoices.isEmpty());

    importSites("a.example\r\nb.example\r\n");
    prompter.clear();
    action("actionExportAllUrls")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("已取消导出。"), 5000);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(
        prompter.fileChoices[0].proposedName, config.dir() + QStringLiteral("/urls_export.txt"));
    EXPECT_EQ(prompter.fileChoices[0].defaultSuffix, QStringLiteral("txt"));
    EXPECT_TRUE(prompter.fileChoices[0].confirmOverwrite);

    // The UTF-8 entry of the filter list writes UTF-8 behind a byte-order mark.
    const QString results = config.dir() + QStringLiteral("/out/results.csv");
    ASSERT_TRUE(QDir().mkpath(config.dir() + QStringLiteral("/out")));
    prompter.queueSaveFileName(results, QStringLiteral("CSV 文件 UTF-8 (*.csv)"));
    action("actionExportResults")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 2 条列表数据。"), 5000);
    EXPECT_EQ(prompter.fileChoices.last().filter,
        QStringLiteral("CSV 文件 (*.csv);;CSV 文件 UTF-8 (*.csv);;CSV 文件，含标题行 (*.csv);;"
                       "CSV 文件 UTF-8，含标题行 (*.csv);;文本文件 (*.txt);;所有文件 (*)"));
    EXPECT_EQ(prompter.fileChoices.last().defaultSuffix, QStringLiteral("csv"));
    EXPECT_TRUE(TempConfig::readFile(results).startsWith("\xEF\xBB\xBF\"a.example\",\"\","));
    EXPECT_TRUE(prompter.boxes.isEmpty());

    // The next choice starts where that export wrote; a failed write says where and why.
    const QString bad = config.dir() + QStringLiteral("/no/such/folder/u.txt");
    prompter.queueSaveFileName(bad);
    action("actionExportValidUrls")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 0 个有效网址。"), 5000);
    EXPECT_EQ(prompter.fileChoices.last().proposedName,
        config.dir() + QStringLiteral("/out/urls_export.txt"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.boxes[0].title, QCoreApplication::applicationName());
    EXPECT_TRUE(prompter.boxes[0].text.contains(bad)) << prompter.boxes[0].text.toStdString();
}

// No thread to be had: the window says so once, and the run stops with its reason.
TEST_F(MainWindowTest, AWorkerThatCannotStartIsToldOnce)
{
    start(true);
    importSites("a.example\r\nb.example\r\n");
    tickKinds({1});
    app->dispatcher().workers().setThreadCap(0);
    prompter.clear();
    click("startButton");
    EXPECT_EQ(pane(0), QStringLiteral("无法启动查询线程，运行已停止。"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("无法启动新的线程。"));
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Critical);
    EXPECT_EQ(prompter.boxes[0].title, QCoreApplication::applicationName());
    EXPECT_EQ(model().waitingCount(), 2);
}

// The run's texts: Start, the worker count, Stop and the end of a run with nothing to do.
TEST_F(MainWindowTest, EveryStatusTextOfARun)
{
    start(true);
    importSites("not a site\r\n");
    // Nothing to ask: the run ends at Start.
    click("startButton");
    EXPECT_EQ(pane(0), QStringLiteral("执行完毕"));
    EXPECT_FALSE(ctl("pauseButton")->isEnabled());

    importSites("a.example\r\n");
    tickKinds({1});
    emulator->setLatencyMs(300);
    click("startButton");
    // The first site goes at Start, before the first tick.
    EXPECT_EQ(pane(1), QStringLiteral("线程: 1"));
    EXPECT_EQ(pane(0), QStringLiteral("正在检查..."));
    click("startButton");
    EXPECT_EQ(pane(0), QStringLiteral("用户取消了查询。"));
    EXPECT_FALSE(ctl("pauseButton")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 5000);
}

// The settings file's CA file reaches the workers of the window's run; one that cannot serve
// stops Start with its reason before anything is asked.
TEST_F(MainWindowTest, TheCaFileOfTheSettingsServesARunOverHttps)
{
    const ThrowawayCertificate certificate;
    ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
    emulator = std::make_unique<EmulatorThread>(certificate.serverConfiguration());
    ASSERT_TRUE(emulator->isListening());
    const QString notCa = config.writeFile(QStringLiteral("not-a-ca.pem"), "hello\n");
    start(false, [&](SettingsStore &store) {
        emulator->hosts().save(store);
        store.setText(SettingsStore::Key::CaFile, notCa);
    });
    importSites("alpha.example.com\r\n");
    tickKinds({13});
    click("startButton");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text,
        QStringLiteral("CA 证书文件无法使用：%1 中没有 PEM 格式的证书").arg(notCa));
    EXPECT_EQ(qobject_cast<QPushButton *>(ctl("startButton"))->text(), QStringLiteral("开始查询"));
    EXPECT_EQ(emulator->totalRequests(), 0);

    // The window writes its settings back as it closes: the CA file stays.
    app.reset();
    EXPECT_EQ(
        QSettings(config.path(), QSettings::IniFormat).value(QStringLiteral("cafile")).toString(),
        notCa);
    start(false, [&](SettingsStore &store) {
        store.setText(SettingsStore::Key::CaFile, certificate.certificatePath());
    });
    importSites("alpha.example.com\r\n");
    tickKinds({13});
    click("startButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 20000);
    EXPECT_EQ(cell(0, QueryKinds::columnOf(13)),
        QString::number(ServiceEmulator::expectedCount(13, "alpha.example.com")));
    EXPECT_EQ(emulator->totalRequests(), 1);
    EXPECT_EQ(prompter.boxes.size(), 1);
}

TEST_F(MainWindowTest, RequestsReachTheViewWhichAnswers)
{
    start();
    importSites("a.example\r\nb.example\r\na.example\r\nnot a site\r\nb.example\r\nc.example\r\n");
    EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 6"));

    action("actionCleanDuplicates")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 2 个重复网址。"), 5000);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 4"));
    EXPECT_EQ(sitesInOrder(),
        QStringList({QStringLiteral("a.example"), QStringLiteral("b.example"),
            QStringLiteral("not a site"), QStringLiteral("c.example")}));

    action("actionCleanInvalid")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 1 个无效网址。"), 5000);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 3"));
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("6")}));

    const QString urls = config.dir() + QStringLiteral("/valid.txt");
    prompter.queueSaveFileName(urls);
    action("actionExportValidUrls")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 3 个有效网址。"), 5000);
    EXPECT_EQ(TempConfig::readFile(urls), QByteArray("a.example\r\nb.example\r\nc.example\r\n"));

    // A missing file still ends the load: no sites, and the panel's run is reset.
    qobject_cast<QLineEdit *>(ctl("siteFileEdit"))
        ->setText(config.dir() + QStringLiteral("/none.txt"));
    prompter.clear();
    click("importButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束。"), 5000);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 0"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
    // The count reaches the panel in a message of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!ctl("pauseButton")->isEnabled(), 2000);
}

TEST_F(MainWindowTest, CloseWithoutRunningWorkersAsksNothing)
{
    start();
    for (const bool viaMenu : {false, true}) {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        if (viaMenu)
            action("actionQuit")->trigger();
        else
            EXPECT_TRUE(frame->close());
        EXPECT_FALSE(frame->isVisible()) << viaMenu;
        EXPECT_TRUE(prompter.boxes.isEmpty()) << viaMenu;
    }
    // The close saved the settings.
    const QSettings ini(config.path(), QSettings::IniFormat);
    EXPECT_TRUE(ini.contains(QStringLiteral("threadcount")));
    EXPECT_TRUE(ini.contains(QStringLiteral("fileurls")));
}

TEST_F(MainWindowTest, CloseDuringARunAsksAndOkEndsTheWorkersAtOnce)
{
    // A ten-minute interval after each site: a worker left to it would hold the close past the
    // test's time limit.
    start(true, [](SettingsStore &store) { store.setInt(SettingsStore::Key::QueryInterval, 600); });
    importSites("slow.example\r\nslow-two.example\r\nwaiting.example\r\n");
    tickKinds({1, 2});
    qobject_cast<QLineEdit *>(ctl("threadCountEdit"))->setText(QStringLiteral("2"));
    click("startButton");
    // Both slow sites are inside their first request, which the emulator holds for 6 s.
    QTRY_COMPARE_WITH_TIMEOUT(emulator->totalRequests(), 2, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 2"), 5000);

    const QString question = QStringLiteral("还有正在运行的线程。确定要退出吗？");
    for (const bool viaMenu : {false, true}) {
        prompter.clear();
        prompter.queueAnswer(false);
        if (viaMenu)
            action("actionQuit")->trigger();
        else
            EXPECT_FALSE(frame->close());
        ASSERT_EQ(prompter.boxes.size(), 1) << viaMenu;
        const RecordingPrompter::Box box = prompter.boxes[0];
        EXPECT_EQ(box.text, question);
        EXPECT_EQ(box.title, QString());
        EXPECT_EQ(box.icon, Prompter::Icon::Question);
        EXPECT_TRUE(box.askCancel);
        EXPECT_TRUE(frame->isVisible()) << viaMenu;
        EXPECT_EQ(app->mainWindow()->view()->resultModel().rows(), 3);
        EXPECT_EQ(pane(1), QStringLiteral("线程: 2"));
        EXPECT_EQ(
            qobject_cast<QPushButton *>(ctl("startButton"))->text(), QStringLiteral("停止查询"));
    }
    EXPECT_FALSE(
        QSettings(config.path(), QSettings::IniFormat).contains(QStringLiteral("threadcount")))
        << "a refused close saves nothing";

    prompter.clear();
    prompter.queueAnswer(true);
    EXPECT_TRUE(frame->close());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_FALSE(frame->isVisible());
    // Close returns with every worker gone: each has already reported its end. Each was cut off
    // inside its first request, so the emulator never saw a second one (kind 2), and its
    // interval was cut short too.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
    EXPECT_EQ(emulator->totalRequests(), 2);

    // Nothing more starts after the close, whatever is still queued or ticking.
    QTest::qWait(2 * 500 + 200);
    EXPECT_EQ(emulator->totalRequests(), 2);
    EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
    EXPECT_EQ(cell(2, ResultModel::ColStatus), QString());

    const QSettings ini(config.path(), QSettings::IniFormat);
    for (const char *k : {"threadcount", "jgcx", "google", "baidu", "fileurls"})
        EXPECT_TRUE(ini.contains(QString::fromLatin1(k))) << k;
    EXPECT_EQ(ini.value(QStringLiteral("threadcount")).toInt(), 2);
}

TEST_F(MainWindowTest, SideBarDocksLeftAndFollowsItsMenuItem)
{
    start();
    SideBar *bar = frame->sideBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("侧边栏"));
    EXPECT_EQ(frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(bar->isFloating());
    // As wide as the panel's whole captions ask, and the table keeps most of the window.
    EXPECT_GE(bar->defaultWidth(), panel()->sizeHint().width());
    EXPECT_LT(bar->defaultWidth(), 480);
    EXPECT_EQ(bar->width(), bar->defaultWidth());
    EXPECT_LT(bar->geometry().right(), frame->centralWidget()->geometry().left());
    // The panel fills the bar, also after its edge was dragged.
    auto *scroll = qobject_cast<QScrollArea *>(bar->widget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->width(), scroll->viewport()->width());
    frame->resizeDocks({bar}, {bar->defaultWidth() + 80}, Qt::Horizontal);
    QTRY_COMPARE_WITH_TIMEOUT(bar->width(), bar->defaultWidth() + 80, 2000);
    EXPECT_EQ(panel()->width(), scroll->viewport()->width());
    frame->resizeDocks({bar}, {bar->defaultWidth()}, Qt::Horizontal);

    QAction *item = bar->toggleViewAction();
    EXPECT_EQ(item->text(), QStringLiteral("侧边拦(&L)"));
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    QMenu *viewMenu = menuTitled(QStringLiteral("查看(&V)"));
    ASSERT_NE(viewMenu, nullptr);
    EXPECT_TRUE(viewMenu->actions().contains(item));

    auto *closeBox = bar->findChild<QAbstractButton *>(QStringLiteral("qt_dockwidget_closebutton"));
    ASSERT_NE(closeBox, nullptr);
    QTest::mouseClick(closeBox, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 2000);
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(bar->isVisible()) << "at once";
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(frame->dockWidgetArea(bar), Qt::LeftDockWidgetArea);

    item->trigger();
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(bar->isVisible());
}

TEST_F(MainWindowTest, StatusBarPanesTitleAndToggle)
{
    start();
    EXPECT_EQ(frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - 默认会话"));
    EXPECT_FALSE(frame->windowTitle().isEmpty());
    EXPECT_EQ(pane(0), QStringLiteral("就绪"));

    const int width = 30 * frame->statusBar()->fontMetrics().averageCharWidth();
    for (int i : {1, 2}) {
        EXPECT_EQ(paneLabel(i)->width(), width) << i;
        EXPECT_EQ(paneLabel(i)->minimumWidth(), width) << i;
        EXPECT_EQ(paneLabel(i)->maximumWidth(), width) << i;
    }
    // Pane 0 takes what is left, to the left of the others.
    EXPECT_GT(paneLabel(0)->width(), 0);
    EXPECT_LT(paneLabel(0)->geometry().right(), paneLabel(1)->geometry().left());
    EXPECT_LT(paneLabel(1)->geometry().right(), paneLabel(2)->geometry().left());

    // A font change later leaves the widths as they were.
    QFont bigger = frame->statusBar()->font();
    bigger.setPointSize(bigger.pointSize() * 2);
    frame->statusBar()->setFont(bigger);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneLabel(1)->width(), width);
    EXPECT_EQ(paneLabel(2)->width(), width);

    QAction *toggle = action("actionToggleStatusBar");
    EXPECT_EQ(toggle->text(), QStringLiteral("状态栏(&S)"));
    EXPECT_TRUE(toggle->isChecked());
    EXPECT_TRUE(frame->statusBar()->isVisible());
    toggle->trigger();
    EXPECT_FALSE(frame->statusBar()->isVisible());
    EXPECT_FALSE(toggle->isChecked());
    toggle->trigger();
    EXPECT_TRUE(frame->statusBar()->isVisible());
    EXPECT_TRUE(toggle->isChecked());

    // Menu 128 as a person sees it.
    const struct
    {
        QString popup;
        QStringList items;
    } menus[] = {
        {QStringLiteral("文件(&F)"),
            {QStringLiteral("新建会话"), QStringLiteral("打开会话"), QStringLiteral("最近的会话"),
                QStringLiteral("会话中的列表"), QStringLiteral("导出历史..."),
                QStringLiteral("导出报告..."), QString(), QStringLiteral("退出(&X)")}},
        {QStringLiteral("查看(&V)"),
            {QStringLiteral("状态栏(&S)"), QStringLiteral("侧边拦(&L)"), QStringLiteral("服务状态"),
                QStringLiteral("语言(&G)"), QStringLiteral("变化")}},
        {QStringLiteral("工具(&T)"),
            {QStringLiteral("网络设置(&N)..."), QStringLiteral("API 密钥(&K)..."),
                QStringLiteral("检查服务(&C)..."), QStringLiteral("定时查询(&S)..."),
                QStringLiteral("变化提醒(&A)...")}},
        {QStringLiteral("帮助(&H)"), {QStringLiteral("关于(&A)")}},
    };
    QStringList popups;
    for (QAction *a : frame->menuBar()->actions())
        popups << a->text();
    EXPECT_EQ(popups,
        QStringList({QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"),
            QStringLiteral("工具(&T)"), QStringLiteral("帮助(&H)")}));
    for (const auto &m : menus) {
        QMenu *menu = menuTitled(m.popup);
        ASSERT_NE(menu, nullptr) << m.popup.toStdString();
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        EXPECT_EQ(items, m.items) << m.popup.toStdString();
    }
    QStringList openItems;
    if (auto *open = frame->findChild<QMenu *>(QStringLiteral("menuOpenSession"))) {
        for (QAction *a : open->actions())
            openItems << a->text();
    }
    EXPECT_EQ(openItems, QStringList({QStringLiteral("文件..."), QStringLiteral("服务器...")}));
}

TEST_F(MainWindowTest, MenuPromptsShowInPaneZero)
{
    start();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    paneLabel(0)->setText(QStringLiteral("加载网址列表结束。"));

    const struct
    {
        QString popup;
        QString item;
        QString prompt;
    } cases[] = {
        {QStringLiteral("文件(&F)"), QStringLiteral("退出(&X)"), QStringLiteral("退出应用程序")},
        {QStringLiteral("查看(&V)"), QStringLiteral("状态栏(&S)"),
            QStringLiteral("显示或隐藏状态栏")},
        {QStringLiteral("查看(&V)"), QStringLiteral("侧边拦(&L)"), QString()},
        {QStringLiteral("工具(&T)"), QStringLiteral("网络设置(&N)..."),
            QStringLiteral("设置查询所经的代理服务器")},
        {QStringLiteral("帮助(&H)"), QStringLiteral("关于(&A)"), QStringLiteral("关于")},
    };
    for (const auto &c : cases) {
        QMenu *menu = menuTitled(c.popup);
        ASSERT_NE(menu, nullptr);
        QAction *item = actionNamed(menu, c.item);
        ASSERT_NE(item, nullptr) << c.item.toStdString();
        // Open the popup from the menu bar with the mouse, as a person would.
        QMenuBar *bar = frame->menuBar();
        QTest::mouseClick(
            bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 2000);
        ASSERT_EQ(QApplication::activePopupWidget(), menu);

        // Somewhere else first, so that the hover below is a change.
        paneLabel(0)->setText(QStringLiteral("·"));
        QTest::mouseMove(menu, menu->actionGeometry(item).center());
        QTRY_COMPARE_WITH_TIMEOUT(menu->activeAction(), item, 2000);
        EXPECT_EQ(pane(0), c.prompt) << c.item.toStdString();

        QTest::keyClick(menu, Qt::Key_Escape);
        if (menu->isVisible())
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : static_cast<QWidget *>(bar),
                Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 2000);
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("就绪"), 2000);
        // Leave the menu bar's own keyboard mode.
        QTest::keyClick(bar, Qt::Key_Escape);
    }
}

// The dialog changes the settings the window runs with, and the window's own save at the end
// keeps them.
TEST_F(MainWindowTest, NetworkSettingsFromTheToolsMenuOutliveTheWindow)
{
    start();
    QAction *open = action("actionNetworkSettings");
    ASSERT_NE(open, nullptr);
    open->trigger();
    auto *dialog
        = frame->findChild<NetworkSettingsDialog *>(QStringLiteral("networkSettingsDialog"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 2000);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    // A fresh settings file: the environment's proxy, as before proxies could be chosen.
    EXPECT_TRUE(dialog->findChild<QRadioButton *>(QStringLiteral("proxySystemRadio"))->isChecked());

    dialog->findChild<QRadioButton *>(QStringLiteral("proxyOneRadio"))->setChecked(true);
    dialog->findChild<QLineEdit *>(QStringLiteral("proxyUrlEdit"))
        ->setText(QStringLiteral("http://alice@127.0.0.1:3128"));
    dialog->findChild<QLineEdit *>(QStringLiteral("proxyPasswordEdit"))
        ->setText(QStringLiteral("s3cret"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    EXPECT_EQ(pane(0), QStringLiteral("网络设置已保存: 使用代理 http://alice:***@127.0.0.1:3128"));
    // Closed and gone.
    QTRY_VERIFY_WITH_TIMEOUT(
        !frame->findChild<NetworkSettingsDialog *>(QStringLiteral("networkSettingsDialog")), 2000);

    app.reset();
    const QSettings ini(config.path(), QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("proxymode")).toInt(), 2);
    EXPECT_EQ(ini.value(QStringLiteral("proxyurl")).toString(),
        QStringLiteral("http://alice@127.0.0.1:3128"));
    EXPECT_FALSE(TempConfig::readFile(config.path()).contains("s3cret"));

    // The next start shows them again.
    start();
    action("actionNetworkSettings")->trigger();
    dialog = frame->findChild<NetworkSettingsDialog *>(QStringLiteral("networkSettingsDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QRadioButton *>(QStringLiteral("proxyOneRadio"))->isChecked());
    EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("proxyPasswordEdit"))->text(),
        QStringLiteral("s3cret"));
    dialog->reject();
    // A start and a close that change nothing keep them.
    app.reset();
    EXPECT_EQ(
        QSettings(config.path(), QSettings::IniFormat).value(QStringLiteral("proxyurl")).toString(),
        QStringLiteral("http://alice@127.0.0.1:3128"));
    EXPECT_TRUE(
        TempConfig::readFile(config.dir() + QStringLiteral("/proxy-password")).contains("s3cret"));
}

TEST_F(MainWindowTest, AboutTellsTheName)
{
    start();
    action("actionAbout")->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("refscope")));
    EXPECT_FALSE(prompter.boxes[0].askCancel);
}

// A count, a refusal and a failure look different, say why in their tooltip, and the status bar
// tells when a service starts refusing.
TEST_F(MainWindowTest, CountsRefusalsAndFailuresShowTheirTextsAndReasons)
{
    // One worker, the refusal last: its Retry-After of 30 s would hold back a site asked after
    // it past the test's waits.
    start(true, [](SettingsStore &store) { store.setInt(SettingsStore::Key::ThreadCount, 1); });
    importSites("plain.example\r\nunterminated.example\r\nfail429.example\r\n");
    tickKinds({4});
    QSignalSpy notices(frame->statusBar(), &QStatusBar::messageChanged);
    click("startButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 10000);

    const int column = QueryKinds::columnOf(4);
    const struct
    {
        int row;
        QString text;
        QString tip;
        CellState state;
    } cells[] = {
        {0, QString::number(ServiceEmulator::expectedCount(4, "plain.example")), QString(),
            CellState::Number},
        {2, QStringLiteral("被拦截"), QStringLiteral("HTTP 429"), CellState::Blocked},
        {1, QStringLiteral("失败"), QStringLiteral("无法识别的页面"), CellState::Failed},
    };
    for (const auto &c : cells) {
        const QModelIndex index = model().index(c.row, column);
        EXPECT_EQ(index.data().toString(), c.text) << c.row;
        EXPECT_EQ(view()->reasonToolTip(index), c.tip) << c.row;
        EXPECT_EQ(index.data(ResultModel::StateRole).toInt(), static_cast<int>(c.state)) << c.row;
    }
    // Muted for a failure, a warning colour for a refusal, both unlike the plain text.
    ASSERT_NE(qobject_cast<ResultCellDelegate *>(view()->itemDelegate()), nullptr);
    const QPalette palette = view()->palette();
    const QColor text = palette.color(QPalette::Text);
    EXPECT_NE(ResultCellDelegate::failedColour(palette), text);
    EXPECT_NE(ResultCellDelegate::blockedColour(palette), text);
    EXPECT_NE(
        ResultCellDelegate::failedColour(palette), ResultCellDelegate::blockedColour(palette));

    QStringList shown;
    for (const QList<QVariant> &n : notices)
        shown << n.value(0).toString();
    EXPECT_EQ(shown.count(QStringLiteral("搜狗 拒绝了查询 (HTTP 429)")), 1)
        << shown.join(u'|').toStdString();
}

// "重新查询失败项": a run asks again only what failed or was refused; the rest stays.
TEST_F(MainWindowTest, RequeryingFailedCellsAsksOnlyThoseAgain)
{
    start(true);
    importSites("one.example\r\ntwo.example\r\n");
    tickKinds({4, 10});
    emulator->setStatusOverride(500);
    click("startButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 10000);
    ASSERT_EQ(cell(0, QueryKinds::columnOf(4)), QStringLiteral("失败"));
    // Kind 10 of the first site answered meanwhile, as if the service had come back for it.
    model().storeCount(model().rowId(0), QueryKinds::columnOf(10), 7);

    emulator->setStatusOverride(0);
    emulator->resetStatistics();
    action("actionRequeryFailed")->trigger();
    EXPECT_EQ(pane(0), QStringLiteral("共有 2 个网址的失败项将重新查询。"));
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 10000);
    EXPECT_EQ(emulator->totalRequests(), 3);
    EXPECT_EQ(cell(0, QueryKinds::columnOf(10)), QStringLiteral("7"));
    for (const QByteArray site : {"one.example", "two.example"}) {
        const int row = site == "one.example" ? 0 : 1;
        EXPECT_EQ(cell(row, QueryKinds::columnOf(4)),
            QString::number(ServiceEmulator::expectedCount(4, site)));
    }
    EXPECT_EQ(cell(1, QueryKinds::columnOf(10)),
        QString::number(ServiceEmulator::expectedCount(10, "two.example")));
    // Nothing failed is left: a second request has nothing to do.
    action("actionRequeryFailed")->trigger();
    EXPECT_EQ(pane(0), QStringLiteral("共有 0 个网址的失败项将重新查询。"));
}

TEST_F(MainWindowTest, ARunInTheWindowFillsTheTableFromTheServices)
{
    start(true, [](SettingsStore &store) {
        store.setInt(SettingsStore::Key::LengthMin, 1);
        store.setInt(SettingsStore::Key::LengthMax, 63);
    });
    // Answers arrive over some ticks, so the run can be watched.
    emulator->setLatencyMs(150);
    const QList<QByteArray> valid = {"alpha.example.com", "beta.example.org", "gamma.example.net",
        "alpha.example.com", "delta.example.cn"};
    importSites("Alpha.Example.com\r\nbeta.example.org\r\nnot a site\r\ngamma.example.net\r\n"
                "http://alpha.example.com\r\ndelta.example.cn\r\n");
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 6"));
    ASSERT_EQ(model().rows(), 6);
    EXPECT_EQ(cell(2, ResultModel::ColStatus), QStringLiteral("格式不正确！"));
    EXPECT_FALSE(frame->progressBar()->isVisible()) << "idle";

    // google (kind 1), PR (6), 百度反链 (7), news.baidu.com (8), SEOCHINAZ反链 (13).
    tickKinds({1, 6, 7, 8, 13});
    const QList<int> kinds = {1, 6, 7, 8, 13};
    qobject_cast<QLineEdit *>(ctl("threadCountEdit"))->setText(QStringLiteral("2"));
    click("startButton");
    EXPECT_EQ(qobject_cast<QPushButton *>(ctl("startButton"))->text(), QStringLiteral("停止查询"));

    QProgressBar *progress = frame->progressBar();
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 5000);
    // Sites done of those started and those still waiting: the five queried rows.
    EXPECT_EQ(progress->maximum(), 5);
    EXPECT_LT(progress->value(), 5);
    // Sites done of all, and the time left at the pace so far.
    EXPECT_TRUE(progress->format().startsWith(QStringLiteral("%v/%m，剩余 ")))
        << progress->format().toStdString();

    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 2000);
    EXPECT_EQ(qobject_cast<QPushButton *>(ctl("startButton"))->text(), QStringLiteral("开始查询"));
    EXPECT_EQ(frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - 默认会话"));

    int validRow = 0;
    for (int r = 0; r < model().rows(); ++r) {
        if (r == 2) {
            EXPECT_EQ(cell(r, ResultModel::ColStatus), QStringLiteral("格式不正确！"));
            for (int c = 3; c <= ResultModel::ColLastQuery; ++c)
                EXPECT_EQ(cell(r, c), QString()) << "verdict row untouched, column " << c;
            continue;
        }
        const QByteArray site = valid[validRow++];
        EXPECT_EQ(cell(r, ResultModel::ColSite), QString::fromLatin1(site));
        for (int k = 1; k <= QueryKinds::kCount; ++k) {
            const int column = QueryKinds::columnOf(k);
            QString expected;
            if (k == 6)
                expected = QString::number(ServiceEmulator::expectedRank(site));
            else if (kinds.contains(k))
                expected = QString::number(ServiceEmulator::expectedCount(k, site));
            EXPECT_EQ(cell(r, column), expected) << site.constData() << " kind " << k;
        }
    }

    // "导出查询结果" from the panel's More menu, into a file the save dialog is answered with.
    const QString csv = config.dir() + QStringLiteral("/results.csv");
    prompter.clear();
    prompter.queueSaveFileName(csv);
    action("actionExportResults")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 6 条列表数据。"), 5000);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    // The choice opens in the site file's folder.
    EXPECT_EQ(
        prompter.fileChoices[0].proposedName, config.dir() + QStringLiteral("/result_export.csv"));
    const QByteArray bytes = TempConfig::readFile(csv);
    const QByteArray beta = "beta.example.org";
    QByteArray line = "\"" + beta + "\"";
    for (int k = 1; k <= QueryKinds::kCount; ++k) {
        QByteArray text;
        if (k == 6)
            text = QByteArray::number(ServiceEmulator::expectedRank(beta));
        else if (kinds.contains(k))
            text = QByteArray::number(ServiceEmulator::expectedCount(k, beta));
        line += ",\"" + text + "\"";
    }
    line += "\r\n";
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 7) << bytes.constData();
    EXPECT_EQ(lines[1] + '\n', line);
    const QByteArray verdictLine
        = "\"not a site\",\"" + Gbk::fromUnicode(QStringLiteral("格式不正确！")) + "\",\"\",";
    EXPECT_TRUE(lines[2].startsWith(verdictLine)) << "the verdict in GBK";

    // "清理重复" through the same menu: the later alpha row goes.
    action("actionCleanDuplicates")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 1 个重复网址。"), 5000);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 5"));
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
            QStringLiteral("4"), QStringLiteral("6")}));
}

TEST_F(MainWindowTest, HeaderClicksSortAndKeepTheLineNumbers)
{
    start();
    importSites("b.example\r\nC.example\r\na.example\r\n");
    QHeaderView *header = view()->horizontalHeader();
    auto clickHeader = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };

    clickHeader(ResultModel::ColSite);
    EXPECT_EQ(sitesInOrder(),
        QStringList({QStringLiteral("a.example"), QStringLiteral("b.example"),
            QStringLiteral("c.example")}));
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("3"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(header->sortIndicatorSection(), ResultModel::ColSite);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    clickHeader(ResultModel::ColSite);
    EXPECT_EQ(sitesInOrder(),
        QStringList({QStringLiteral("c.example"), QStringLiteral("b.example"),
            QStringLiteral("a.example")}));
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Row numbers sort as numbers; another column starts ascending again.
    clickHeader(ResultModel::ColNumber);
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

// On a list large enough for a thread (here every list), each operation works on a copy and
// the table takes its result in one step: one layout change for a sort, one removal or reset
// for a clean-up; an export writes the rows in the order shown.
TEST_F(MainWindowTest, ListOperationsOnAThreadSwapInTheirResultInOneStep)
{
    start();
    importSites("d.example\r\nb.example\r\nA.example\r\nb.example\r\nnot a site\r\nc.example\r\n");
    frame->setThreadedRows(0);
    QHeaderView *header = view()->horizontalHeader();
    const int x = header->sectionViewportPosition(ResultModel::ColSite)
        + header->sectionSize(ResultModel::ColSite) / 2;
    QSignalSpy layouts(&model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(&model(), &QAbstractItemModel::rowsRemoved);

    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    EXPECT_EQ(pane(0), QStringLiteral("正在排序..."));
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("排序完成。"), 5000);
    EXPECT_FALSE(frame->listJob()->isRunning());
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("4"),
            QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("5")}));
    EXPECT_EQ(layouts.count(), 1);
    EXPECT_EQ(header->sortIndicatorSection(), ResultModel::ColSite);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);

    action("actionCleanDuplicates")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 1 个重复网址。"), 5000);
    EXPECT_EQ(removals.count() + resets.count(), 1);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 5"));
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("6"),
            QStringLiteral("1"), QStringLiteral("5")}));

    const QString out = config.dir() + QStringLiteral("/sorted.txt");
    prompter.queueSaveFileName(out);
    action("actionExportValidUrls")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 4 个有效网址。"), 5000);
    EXPECT_EQ(TempConfig::readFile(out),
        QByteArray("a.example\r\nb.example\r\nc.example\r\nd.example\r\n"));

    action("actionCleanInvalid")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 1 个无效网址。"), 5000);
    EXPECT_EQ(removals.count() + resets.count(), 2);
    EXPECT_EQ(model().rows(), 4);
}

// A cancelled operation changes nothing: the order, the rows, the sort mark and any file.
TEST_F(MainWindowTest, ACancelledListOperationChangesNothing)
{
    start();
    importSites("b.example\r\na.example\r\nb.example\r\n");
    frame->setThreadedRows(0);
    // Cancelled as soon as it starts, before its thread has done anything.
    QObject::connect(frame->listJob(), &ListJob::started, frame->listJob(), &ListJob::cancel);
    const QString out = config.writeFile(QStringLiteral("old.csv"), "before");
    QHeaderView *header = view()->horizontalHeader();
    const auto clickSite = [&] {
        const int x = header->sectionViewportPosition(ResultModel::ColSite)
            + header->sectionSize(ResultModel::ColSite) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    const struct
    {
        const char *name;
        std::function<void()> request;
        QString after;
    } cases[] = {
        {"sort", clickSite, QStringLiteral("已取消，列表没有改变。")},
        {"duplicates", [&] { action("actionCleanDuplicates")->trigger(); },
            QStringLiteral("已取消，列表没有改变。")},
        {"results",
            [&] {
                prompter.queueSaveFileName(out);
                action("actionExportResults")->trigger();
            },
            QStringLiteral("已取消导出。")},
        {"all urls, a new file",
            [&] {
                prompter.queueSaveFileName(config.dir() + QStringLiteral("/new.txt"));
                action("actionExportAllUrls")->trigger();
            },
            QStringLiteral("已取消导出。")},
    };
    QSignalSpy changes(&model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy removals(&model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy resets(&model(), &QAbstractItemModel::modelReset);
    for (const auto &c : cases) {
        paneLabel(0)->setText(QStringLiteral("·"));
        c.request();
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), c.after, 5000);
        EXPECT_FALSE(frame->listJob()->isRunning()) << c.name;
        EXPECT_EQ(numbersInOrder(),
            QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}))
            << c.name;
        EXPECT_EQ(changes.count() + removals.count() + resets.count(), 0) << c.name;
        EXPECT_EQ(header->sortIndicatorSection(), -1) << c.name;
        EXPECT_EQ(TempConfig::readFile(out), QByteArray("before")) << c.name;
        EXPECT_FALSE(QFile::exists(config.dir() + QStringLiteral("/new.txt"))) << c.name;
    }
    // The cancelled sort left the header's state: the next sort of the column is ascending.
    QObject::disconnect(frame->listJob(), &ListJob::started, frame->listJob(), &ListJob::cancel);
    clickSite();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("排序完成。"), 5000);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(numbersInOrder(),
        QStringList({QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
}

// While a list operation runs, Start and Import are refused with a box, another operation with
// a notice; once it ends they work again. Closing the window mid-operation ends it without its
// result.
TEST_F(MainWindowTest, WhileAListOperationRunsTheRestWaitsForIt)
{
    start();
    importSites("b.example\r\na.example\r\nb.example\r\n");
    QSemaphore release;
    std::atomic<bool> running {false};
    bool doneCalled = false;
    const auto held = [&](ListProgress &progress) {
        running = true;
        for (int i = 0; i < 1000 && !progress.cancelled(); ++i) {
            if (release.tryAcquire(1, 10))
                return;
        }
    };
    ASSERT_TRUE(frame->listJob()->start(held, [&](bool) { doneCalled = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(running.load(), 5000);

    prompter.boxes.clear();
    click("startButton");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(
        prompter.boxes.last().text, QStringLiteral("正在处理列表，请等它完成或取消后再开始查询。"));
    EXPECT_FALSE(app->runControl().runStarted());
    click("importButton");
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(
        prompter.boxes.last().text, QStringLiteral("正在处理列表，请等它完成或取消后再导入网址。"));
    for (const char *name :
        {"actionCleanDuplicates", "actionCleanInvalid", "actionExportResults"}) {
        frame->statusBar()->clearMessage();
        action(name)->trigger();
        EXPECT_EQ(frame->statusBar()->currentMessage(),
            QStringLiteral("正在处理列表，请等它完成或取消后再试。"))
            << name;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(model().rows(), 3);
    EXPECT_EQ(prompter.fileChoices.size(), 0);

    release.release();
    QTRY_VERIFY_WITH_TIMEOUT(!frame->listJob()->isRunning(), 5000);
    EXPECT_TRUE(doneCalled);
    action("actionCleanDuplicates")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共清理了 1 个重复网址。"), 5000);

    // Closing while one runs: the work is stopped, its result never arrives.
    doneCalled = false;
    running = false;
    ASSERT_TRUE(frame->listJob()->start(held, [&](bool) { doneCalled = true; }));
    QTRY_VERIFY_WITH_TIMEOUT(running.load(), 5000);
    frame->close();
    EXPECT_FALSE(frame->listJob()->isRunning());
    QCoreApplication::processEvents();
    EXPECT_FALSE(doneCalled);
}

TEST_F(MainWindowTest, DoubleClickAndContextMenuOpenPages)
{
    start(true);
    // Room beside the side bar for a count column next to the frozen ones.
    frame->showNormal();
    frame->resize(1200, 700);
    QTRY_COMPARE_WITH_TIMEOUT(frame->size(), QSize(1200, 700), 2000);
    importSites("shop.example\r\nnews.example\r\n");
    QWidget *viewport = view()->viewport();
    auto centre = [&](int row, int column) {
        const QModelIndex index = shownIndex(row, column);
        view()->scrollTo(index);
        return view()->visualRect(index).center();
    };
    const ServiceHosts hosts = emulator->hosts();
    // Through the window, as the window system delivers it: press, release, press, release.
    auto doubleClick = [&](const QPoint &inViewport) {
        QTest::mouseDClick(
            frame->windowHandle(), Qt::LeftButton, {}, viewport->mapTo(frame, inViewport));
    };

    const struct
    {
        int row, column;
        QByteArray site;
    } cases[] = {
        {0, 2, "shop.example"}, {1, 3, "news.example"}, {1, 9, "news.example"}, {0, 0, {}},
        {0, 1, {}}, {1, 7, {}}, // PR has no page to open
    };
    for (const auto &c : cases) {
        prompter.clear();
        paneLabel(0)->setText(QStringLiteral("·"));
        doubleClick(centre(c.row, c.column));
        const QByteArray url = c.site.isEmpty()
            ? QByteArray()
            : ServiceCatalog::queryPageUrl(c.site, c.column, false, hosts);
        // An opened page says so; a cell without one does nothing, so says nothing.
        EXPECT_EQ(
            pane(0), url.isEmpty() ? QStringLiteral("·") : QStringLiteral("已在浏览器中打开网页。"))
            << c.row << "," << c.column;
        if (url.isEmpty()) {
            EXPECT_TRUE(prompter.openedUrls.isEmpty()) << c.row << "," << c.column;
        } else {
            EXPECT_TRUE(url.startsWith(QByteArray("http://" + emulator->hostAndPort())));
            EXPECT_EQ(prompter.openedUrls, QStringList({QString::fromLatin1(url)}))
                << c.row << "," << c.column;
        }
    }
    // A browser that does not take the page.
    prompter.clear();
    prompter.queueOpenUrlResult(false);
    doubleClick(centre(0, 2));
    EXPECT_EQ(pane(0), QStringLiteral("无法在浏览器中打开网页。"));

    // Below the last row nothing is opened.
    prompter.clear();
    doubleClick(QPoint(20, viewport->height() - 5));
    EXPECT_TRUE(prompter.openedUrls.isEmpty());

    // The context menu on the second row: "打开网页".
    prompter.clear();
    const QPoint at = centre(1, 1);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QStringList items;
    QString promptWhileOpen;
    whenPopupShown(frame, [&](QMenu *menu) {
        for (QAction *a : menu->actions())
            items << a->text();
        QAction *open = actionNamed(menu, QStringLiteral("打开网页"));
        if (open) {
            QTest::mouseMove(menu, menu->actionGeometry(open).center());
            promptWhileOpen = frame->paneText(0);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(open).center());
        } else
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &event);
    EXPECT_EQ(items,
        QStringList(
            {QStringLiteral("打开网页"), QStringLiteral("导出选中行"), QStringLiteral("历史趋势"),
                QString(), QStringLiteral("删除选中行"), QStringLiteral("撤销删除")}));
    EXPECT_EQ(prompter.openedUrls, QStringList({QStringLiteral("http://news.example")}));
    EXPECT_EQ(promptWhileOpen, QStringLiteral("在浏览器中打开对方网站"));
    EXPECT_EQ(frame->paneText(0), QStringLiteral("已在浏览器中打开网页。"));
}

// A short window squeezes the side bar and its panel scrolls; a taller and wider one gives the
// bar back the width it had, the default or the one its edge was dragged to.
TEST_F(MainWindowTest, SideBarComesBackToItsWidthAndItsPanelScrolls)
{
    start();
    SideBar *bar = frame->sideBar();
    auto *scroll = qobject_cast<QScrollArea *>(bar->widget());
    ASSERT_NE(scroll, nullptr);
    const auto resizeTo = [&](int w, int h) {
        frame->resize(w, h);
        QTRY_COMPARE_WITH_TIMEOUT(frame->size(), QSize(w, h), 2000);
        QCoreApplication::processEvents();
    };

    resizeTo(1000, 700);
    EXPECT_EQ(bar->width(), bar->defaultWidth());
    resizeTo(300, 250);
    EXPECT_LT(bar->width(), bar->defaultWidth());
    // The panel keeps its size and scrolls: the last control of the export filter is reached.
    EXPECT_EQ(panel()->size(), panel()->sizeHint());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    QWidget *last = ctl("filterMaxEdit");
    // The whole box: ensureWidgetVisible shows only an edit's cursor.
    const QRect inPanel(last->mapTo(panel(), QPoint(0, 0)), last->size());
    scroll->ensureVisible(inPanel.center().x(), inPanel.center().y(), inPanel.width() / 2 + 1,
        inPanel.height() / 2 + 1);
    const QRect shown(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y();

    resizeTo(1000, 700);
    EXPECT_EQ(bar->width(), bar->defaultWidth());
    // Short but wide: the panel scrolls up and down only.
    resizeTo(1000, 300);
    EXPECT_EQ(bar->width(), bar->defaultWidth());
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    resizeTo(1000, 700);

    // Drag the bar's edge 100 px to the right, as a person would.
    QWindow *window = frame->windowHandle();
    const QPoint edge((bar->geometry().right() + frame->centralWidget()->geometry().left()) / 2,
        bar->geometry().center().y());
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    for (int dx = 10; dx <= 100; dx += 10)
        QTest::mouseMove(window, edge + QPoint(dx, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, edge + QPoint(100, 0));
    const int dragged = bar->width();
    EXPECT_NEAR(dragged, bar->defaultWidth() + 100, 2);
    EXPECT_EQ(frame->sideBarWidth(), dragged);

    resizeTo(300, 250);
    EXPECT_LT(bar->width(), dragged);
    resizeTo(1000, 700);
    EXPECT_EQ(bar->width(), dragged);
}

// The bar ends with the run: "执行完毕" once the last worker has ended, or Stop at once though
// the last worker may still be busy.
TEST_F(MainWindowTest, ProgressBarEndsWithTheRun)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopped" : "done");
        app.reset();
        // An interval keeps the worker busy after its site: a minute to stop in, a second to end.
        start(true, [stop](SettingsStore &store) {
            store.setInt(SettingsStore::Key::QueryInterval, stop ? 60 : 1);
        });
        importSites(stop ? "a.example\r\nb.example\r\n" : "a.example\r\n");
        tickKinds({1});
        qobject_cast<QLineEdit *>(ctl("threadCountEdit"))->setText(QStringLiteral("1"));
        click("startButton");
        QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 1"), 5000);
        EXPECT_TRUE(frame->progressBar()->isVisible());
        if (stop) {
            click("startButton");
            EXPECT_EQ(pane(0), QStringLiteral("用户取消了查询。"));
            EXPECT_FALSE(frame->progressBar()->isVisible());
            EXPECT_EQ(pane(1), QStringLiteral("线程: 1")) << "the worker is still in its interval";
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 5000);
            EXPECT_FALSE(frame->progressBar()->isVisible());
            EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
        }
        // Later ticks do not bring it back.
        QTest::qWait(2 * RunControl::kDispatchIntervalMs);
        EXPECT_FALSE(frame->progressBar()->isVisible());
    }
}

// A new list has no sorted column; a load that failed keeps the mark of the rows it kept.
TEST_F(MainWindowTest, ImportClearsTheSortMark)
{
    start();
    importSites("b.example\r\nc.example\r\na.example\r\n");
    QHeaderView *header = view()->horizontalHeader();
    const auto clickHeader = [&](int column) {
        const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
    };
    clickHeader(ResultModel::ColSite);
    clickHeader(ResultModel::ColSite);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // Enter in the path box imports.
    auto *pathEdit = qobject_cast<QLineEdit *>(ctl("siteFileEdit"));
    QTest::keyClick(pathEdit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束（编码：GBK）。"), 5000);
    EXPECT_EQ(header->sortIndicatorSection(), -1);
    EXPECT_EQ(sitesInOrder(),
        QStringList({QStringLiteral("b.example"), QStringLiteral("c.example"),
            QStringLiteral("a.example")}));
    // The next click starts again with ascending.
    clickHeader(ResultModel::ColSite);
    EXPECT_EQ(header->sortIndicatorSection(), ResultModel::ColSite);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(sitesInOrder().first(), QStringLiteral("a.example"));

    pathEdit->setText(config.dir() + QStringLiteral("/none.txt"));
    QTest::keyClick(pathEdit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束。"), 5000);
    EXPECT_EQ(header->sortIndicatorSection(), ResultModel::ColSite);
}

TEST_F(MainWindowTest, CopyGivesTheSelectedRowsWithTheTitles)
{
    start();
    importSites("b.example\r\nnot a site\r\na.example\r\n");
    QApplication::clipboard()->setText(QStringLiteral("before"));
    selectRows({2, 1});
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    const QString titles = QStringLiteral(
        "序号\t网址\tgoogle.com.hk\tbaidu.com\tsitemap.cn.yahoo.com\tsogou.com\tyahoo.com\tPR\t"
        "百度反链\tnews.baidu.com\tnews.google.com.hk\tnews.sogou.com\tnews.soso.com\t"
        "news.cn.yahoo.com\tSEOCHINAZ反链\n");
    EXPECT_EQ(QApplication::clipboard()->text(),
        titles + QStringLiteral("2\tnot a site\t格式不正确！") + QString(12, QLatin1Char('\t'))
            + QStringLiteral("\n3\ta.example") + QString(13, QLatin1Char('\t'))
            + QStringLiteral("\n"));

    // In list order, also after a sort.
    view()->onColumnClicked(ResultModel::ColSite);
    view()->selectAll();
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("3\ta.example\t")));
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1\tb.example\t")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("2\tnot a site\t")));
    EXPECT_EQ(pane(0), QStringLiteral("已复制 3 行。"));
}

// A text cut off by its column, in a cell or a header, shows in full when the mouse rests on
// it; one that fits has no tooltip.
TEST_F(MainWindowTest, ClippedTextsShowInFullAsTooltips)
{
    start();
    const QString longSite = QStringLiteral("a-rather-long-site-name.example.com");
    importSites(longSite.toLatin1() + "\r\n");
    ResultHeaderView *header = qobject_cast<ResultHeaderView *>(view()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    const int baidu = QueryKinds::columnOf(2);
    const struct
    {
        const char *name;
        bool inHeader;
        int column;
        int width;
        QString tip; // empty: none
    } cases[] = {
        {"narrow site", false, ResultModel::ColSite, 60, longSite},
        {"wide site", false, ResultModel::ColSite, 500, {}},
        {"narrow title", true, baidu, 30, QStringLiteral("baidu.com")},
        {"wide title", true, baidu, 200, {}},
        {"narrow empty cell", false, baidu, 5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QToolTip::hideText();
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), 2000);
        view()->setColumnWidth(c.column, c.width);
        QWidget *target = c.inHeader ? header->viewport() : view()->viewport();
        const QPoint at = c.inHeader
            ? QPoint(header->sectionViewportPosition(c.column) + c.width / 2, header->height() / 2)
            : view()->visualRect(shownIndex(0, c.column)).center();
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QCoreApplication::sendEvent(target, &help);
        if (c.tip.isEmpty()) {
            EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
        } else {
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), c.tip);
        }
        EXPECT_EQ(c.inHeader ? header->isTitleClipped(c.column)
                             : c.column == ResultModel::ColSite && !c.tip.isEmpty(),
            !c.tip.isEmpty());
    }
    QToolTip::hideText();
}

// Import, Start/Stop and the results export answer their keys wherever the focus is, also with
// the side bar closed.
TEST_F(MainWindowTest, ShortcutsWorkWhereverTheFocusIs)
{
    start(true);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const QString sites
        = config.writeFile(QStringLiteral("keys.txt"), "a.example\r\nb.example\r\n");
    qobject_cast<QLineEdit *>(ctl("siteFileEdit"))->setText(sites);
    frame->sideBar()->toggleViewAction()->trigger();
    ASSERT_FALSE(frame->sideBar()->isVisible());
    view()->setFocus();

    QTest::keyClick(view(), Qt::Key_I, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束（编码：GBK）。"), 5000);
    EXPECT_EQ(model().rows(), 2);

    tickKinds({1});
    emulator->setLatencyMs(2000);
    QTest::keyClick(view(), Qt::Key_F5);
    EXPECT_EQ(pane(0), QStringLiteral("正在检查..."));
    QTest::keyClick(view(), Qt::Key_F5);
    EXPECT_EQ(pane(0), QStringLiteral("用户取消了查询。"));

    prompter.clear();
    QTest::keyClick(view(), Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("已取消导出。"), 5000);
    ASSERT_EQ(prompter.fileChoices.size(), 1);
    EXPECT_EQ(
        prompter.fileChoices[0].proposedName, config.dir() + QStringLiteral("/result_export.csv"));
}

// A site file dropped onto the window, the list or a line edit is imported; a drag of several
// files, of a folder or of text is not taken for one.
TEST_F(MainWindowTest, DroppedSiteFileIsImported)
{
    start();
    const QString file
        = config.writeFile(QStringLiteral("dropped.txt"), "x.example\r\ny.example\r\n");
    const QString other = config.writeFile(QStringLiteral("other.txt"), "z.example\r\n");
    const auto urls = [](const QStringList &paths) {
        // As a file manager offers it: the addresses, and the same as text.
        auto *mime = new QMimeData;
        QList<QUrl> list;
        QStringList text;
        for (const QString &p : paths) {
            list << QUrl::fromLocalFile(p);
            text << list.last().toString();
        }
        mime->setUrls(list);
        mime->setText(text.join(QLatin1Char('\n')));
        return mime;
    };
    auto *pathEdit = qobject_cast<QLineEdit *>(ctl("siteFileEdit"));
    auto *ignoreEdit = qobject_cast<QLineEdit *>(ctl("ignoreEdit"));
    const struct
    {
        const char *name;
        QWidget *target;
        std::function<QMimeData *()> data;
        bool imported;
    } cases[] = {
        {"onto the window", frame, [&] { return urls({file}); }, true},
        {"onto the path box", pathEdit, [&] { return urls({other}); }, true},
        {"onto another edit", ignoreEdit, [&] { return urls({file}); }, true},
        {"two files", frame,
            [&] {
                return urls({file, other});
            },
            false},
        {"a folder", frame, [&] { return urls({config.dir()}); }, false},
        {"text", frame,
            [&] {
                auto *mime = new QMimeData;
                mime->setText(file);
                return mime;
            },
            false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        pathEdit->setText(QStringLiteral("unchanged"));
        paneLabel(0)->setText(QStringLiteral("·"));
        std::unique_ptr<QMimeData> mime(c.data());
        const QPoint at = c.target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, &enter);
        EXPECT_EQ(enter.isAccepted(), c.imported);
        if (!c.imported) {
            EXPECT_EQ(pathEdit->text(), QStringLiteral("unchanged"));
            continue;
        }
        QDropEvent drop(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c.target, &drop);
        EXPECT_TRUE(drop.isAccepted());
        const QString path = mime->urls().first().toLocalFile();
        EXPECT_EQ(pathEdit->text(), path) << "the path box names the file, nothing pasted";
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束（编码：GBK）。"), 5000);
        EXPECT_EQ(model().rows(), path == file ? 2 : 1);
    }

    // A file manager that proposes a move (Shift held) deletes the source once the drop says
    // it moved: the drop is taken as a copy. One that can only move is refused.
    const std::unique_ptr<QMimeData> mime(urls({other}));
    const QPoint at = frame->rect().center();
    QDragEnterEvent enter(
        at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(enter.proposedAction(), Qt::MoveAction);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop(
        at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::ShiftModifier);
    QCoreApplication::sendEvent(frame, &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    QTRY_COMPARE_WITH_TIMEOUT(model().rows(), 1, 5000);
    EXPECT_TRUE(QFileInfo::exists(other));

    QDragEnterEvent moveOnly(at, Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &moveOnly);
    EXPECT_FALSE(moveOnly.isAccepted());
}

// Qt's own texts (file dialogs, file errors) are in Chinese while the program runs.
TEST_F(MainWindowTest, QtDialogsAndErrorsSpeakChinese)
{
    start();
    ASSERT_TRUE(app->hasQtTranslation()) << "qt6-translations-l10n installs qtbase_zh_CN.qm";
    QFileDialog dialog(frame);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), QStringLiteral("查找范围："));

    // An export into a folder that is not there says why in Chinese.
    importSites("a.example\r\n");
    prompter.clear();
    prompter.queueSaveFileName(config.dir() + QStringLiteral("/no/such/folder/r.csv"));
    action("actionExportResults")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 0 条列表数据。"), 5000);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("不存在")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_FALSE(prompter.boxes[0].text.contains(QStringLiteral("No such file")));
}

} // namespace

namespace {

// Maximised, and at a given size with the side bar scrolled to its end.
TEST_F(MainWindowTest, ScreenshotAutorunGrabsTheFinishedRun)
{
    EXPECT_EQ(ScreenshotAutorun::parseSize(QStringLiteral("800x500")), QSize(800, 500));
    for (const char *bad : {"", "800", "800x", "x500", "800*500", "-800x500"})
        EXPECT_FALSE(ScreenshotAutorun::parseSize(QString::fromLatin1(bad)).isValid()) << bad;

    for (const QSize size : {QSize(), QSize(800, 500)}) {
        SCOPED_TRACE(size.width());
        app.reset();
        const QString sites
            = config.writeFile(QStringLiteral("demo.txt"), "one.example\r\ntwo.example\r\n");
        start(true,
            [&](SettingsStore &store) { store.setText(SettingsStore::Key::SiteFile, sites); });
        const QString png = config.dir() + QStringLiteral("/shot.png");
        QFile::remove(png);
        ScreenshotAutorun autorun(frame, png, size);
        QList<int> exitCodes;
        QObject::connect(
            &autorun, &ScreenshotAutorun::finished, [&](int code) { exitCodes << code; });
        QTRY_COMPARE_WITH_TIMEOUT(exitCodes, QList<int>({0}), 20000);
        EXPECT_EQ(pane(0), QStringLiteral("执行完毕"));
        EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
        EXPECT_EQ(cell(1, ResultModel::ColStatus),
            QString::number(ServiceEmulator::expectedCount(1, "two.example")));
        const QImage shot(png);
        EXPECT_EQ(shot.size(), frame->grab().size());
        if (size.isValid()) {
            EXPECT_EQ(frame->size(), size);
            const auto *scroll = qobject_cast<QScrollArea *>(frame->sideBar()->widget());
            ASSERT_NE(scroll, nullptr);
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the panel is taller";
            EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
        }
    }
}

// An import asked for during a run is refused and says why: the run goes on over its own rows,
// and every answer of it is in the session, also after a restart.
TEST_F(MainWindowTest, ImportDuringARunIsRefusedAndEveryAnswerReachesTheSession)
{
    start(true);
    emulator->setLatencyMs(40);
    importSites(numberedSites("site", 30));
    tickKinds({1});
    setThreadCount(3);
    EXPECT_FALSE(pauseButton()->isEnabled()) << "an import starts no run";
    click("startButton");
    EXPECT_TRUE(pauseButton()->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(emulator->totalRequests() >= 3, 10000);

    auto *pathEdit = qobject_cast<QLineEdit *>(ctl("siteFileEdit"));
    pathEdit->setText(config.writeFile(QStringLiteral("other.txt"), "x.example\r\ny.example\r\n"));
    prompter.clear();
    click("importButton");
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("正在查询，不能导入网址。请先停止查询。"));
    QCoreApplication::processEvents();
    EXPECT_EQ(model().rows(), 30);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 30"));

    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 10000);
    EXPECT_FALSE(pauseButton()->isEnabled());
    ASSERT_TRUE(app->session().flush());
    {
        SessionStore store(SessionLocation::sqliteFile(SessionControl::defaultSessionPath()));
        ASSERT_TRUE(store.open()) << store.lastError().toStdString();
        const auto run = store.latestRun();
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->end, RunEnd::Done);
        EXPECT_EQ(store.cellCount(run->runId), 30);
    }

    app.reset();
    prompter.clear();
    start(true);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << "nothing is left to resume";
    ASSERT_EQ(model().rows(), 30);
    EXPECT_EQ(model().waitingCount(), 0);
    for (int r = 0; r < 30; ++r) {
        const QByteArray site = "site" + QByteArray::number(r + 1) + ".example";
        EXPECT_EQ(cell(r, QueryKinds::columnOf(1)),
            QString::number(ServiceEmulator::expectedCount(1, site)))
            << site.constData();
    }
}

// A site file is read on another thread. Meanwhile Start and another import are refused and
// say why; a cancelled read leaves the table and the session's list as they were; a finished
// one replaces the rows and is the session's latest list.
TEST_F(MainWindowTest, AnImportUnderWayHoldsOffRunsAndCanBeCancelled)
{
    start();
    importSites("a.example\r\nb.example\r\n");
    const QString session = SessionControl::defaultSessionPath();
    const auto latestList = [&session] {
        SessionStore store(SessionLocation::sqliteFile(session));
        EXPECT_TRUE(store.open()) << store.lastError().toStdString();
        return store.latestListId();
    };
    const qint64 listBefore = latestList();
    ASSERT_GT(listBefore, 0);

    // Big enough that the read is still going when the next clicks come.
    constexpr int kBig = 300000;
    qobject_cast<QLineEdit *>(ctl("siteFileEdit"))
        ->setText(config.writeFile(QStringLiteral("big.txt"), numberedSites("big", kBig)));
    prompter.clear();
    click("importButton");
    EXPECT_EQ(pane(0), QStringLiteral("正在读取网址..."));
    click("startButton");
    click("importButton");
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("正在导入网址，导入结束后才能开始查询。"));
    EXPECT_EQ(prompter.boxes[1].text, QStringLiteral("正在导入网址，请等导入结束。"));
    // A list operation would work on rows about to be replaced: refused, and said.
    frame->statusBar()->clearMessage();
    QAction *dedup = frame->findChild<QAction *>(QStringLiteral("actionCleanDuplicates"));
    ASSERT_NE(dedup, nullptr);
    dedup->trigger();
    EXPECT_EQ(frame->statusBar()->currentMessage(),
        QStringLiteral("正在处理列表，请等它完成或取消后再试。"));
    EXPECT_EQ(model().rows(), 2);
    // So would a session opened now: refused before anything is asked.
    const QString other = config.dir() + QStringLiteral("/other.db");
    prompter.queueOpenFileName(other);
    action("actionOpenSession")->trigger();
    ASSERT_EQ(prompter.boxes.size(), 3);
    EXPECT_EQ(prompter.boxes[2].text, QStringLiteral("正在处理列表，请等它完成或取消后再试。"));
    EXPECT_FALSE(QFile::exists(other));
    auto *progress = frame->findChild<QProgressDialog *>(QStringLiteral("importProgress"));
    ASSERT_NE(progress, nullptr);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("取消"));
    cancel->click();
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("已取消导入网址。"), 20000);
    EXPECT_EQ(model().rows(), 2);
    EXPECT_EQ(model().site(0), QByteArray("a.example"));
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 2"));
    EXPECT_FALSE(pauseButton()->isEnabled()) << "no run started";
    EXPECT_EQ(latestList(), listBefore);
    QTRY_VERIFY_WITH_TIMEOUT(
        frame->findChild<QProgressDialog *>(QStringLiteral("importProgress")) == nullptr, 5000);

    click("importButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束（编码：GBK）。"), 20000);
    EXPECT_EQ(prompter.boxes.size(), 3) << "nothing more to say";
    ASSERT_EQ(model().rows(), kBig);
    EXPECT_EQ(model().site(kBig - 1), QByteArray("big300000.example"));
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: %1").arg(kBig));
    const qint64 listAfter = latestList();
    EXPECT_GT(listAfter, listBefore);
    {
        SessionStore store(SessionLocation::sqliteFile(session));
        ASSERT_TRUE(store.open());
        ResultModel stored;
        ASSERT_TRUE(store.loadTable(listAfter, nullptr, stored));
        ASSERT_EQ(stored.rows(), kBig);
        EXPECT_EQ(stored.site(0), QByteArray("big1.example"));
    }
}

// A session too big to read in the call is read on its own thread: meanwhile Start, Import
// and a list operation are refused and say why, the table and the session stay; a cancel keeps
// them, and a read to the end makes the table the session's.
TEST_F(MainWindowTest, ABigSessionOpensOnItsThreadAndRefusesWorkMeanwhile)
{
    start(true);
    importSites("a.example\r\nb.example\r\n");
    const int kBig = int(SessionControl::kReadHereRows) + 1000;
    const QString big = config.dir() + QStringLiteral("/big.db");
    {
        ResultModel rows;
        rows.beginLoad(kBig);
        for (int i = 0; i < kBig; ++i)
            rows.appendRow(QByteArray("big" + QByteArray::number(i) + ".example"),
                i % 10 == 4 ? CellState::Malformed : CellState::Empty);
        rows.endLoad();
        SessionStore store(SessionLocation::sqliteFile(big));
        ASSERT_TRUE(store.open());
        ASSERT_GT(store.saveList(rows, QStringLiteral("big.txt")), 0);
    }
    const QString title = frame->windowTitle();
    const QString refused = QStringLiteral("正在打开会话，请等它打开后再试。");

    prompter.clear();
    prompter.queueOpenFileName(big);
    action("actionOpenSession")->trigger();
    click("startButton");
    click("importButton");
    action("actionCleanInvalid")->trigger();
    ASSERT_EQ(prompter.boxes.size(), 3);
    for (const auto &box : std::as_const(prompter.boxes))
        EXPECT_EQ(box.text, refused);
    EXPECT_FALSE(pauseButton()->isEnabled()) << "no run started";
    EXPECT_EQ(model().rows(), 2);
    auto *progress = frame->findChild<QProgressDialog *>(QStringLiteral("openProgress"));
    ASSERT_NE(progress, nullptr);
    auto *cancel = progress->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    QTRY_VERIFY_WITH_TIMEOUT(pane(0).startsWith(QStringLiteral("已取消打开会话。")), 20000);
    EXPECT_EQ(pane(0), QStringLiteral("已取消打开会话。仍在使用会话“默认会话”。"));
    EXPECT_EQ(model().rows(), 2);
    EXPECT_EQ(model().site(1), QByteArray("b.example"));
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 2"));
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_TRUE(app->session().isDefault());
    EXPECT_EQ(prompter.boxes.size(), 3);

    prompter.queueOpenFileName(big);
    action("actionOpenSession")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(pane(2), QStringLiteral("网址个数: %1").arg(kBig), 20000);
    EXPECT_EQ(app->session().path(), big);
    const int invalid = kBig / 10;
    EXPECT_EQ(pane(0),
        QStringLiteral("已打开会话“big”：共 %1 个网址，有效 %2 个，无效 %3 个。")
            .arg(kBig)
            .arg(kBig - invalid)
            .arg(invalid));
    EXPECT_EQ(app->session().name(), QStringLiteral("big"));
    ASSERT_EQ(model().rows(), kBig);
    EXPECT_EQ(
        model().site(kBig - 1), QByteArray("big" + QByteArray::number(kBig - 1) + ".example"));
    EXPECT_EQ(prompter.boxes.size(), 3) << "nothing more to say";
    QTRY_VERIFY_WITH_TIMEOUT(
        frame->findChild<QProgressDialog *>(QStringLiteral("openProgress")) == nullptr, 5000);
    // Work is taken again.
    click("importButton");
    EXPECT_EQ(prompter.boxes.size(), 3);
}

// An opened session says what its list holds.
TEST_F(MainWindowTest, AnOpenedSessionTellsItsValidAndInvalidSites)
{
    start(true);
    importSites("a.example\r\nnot a site\r\nb.example\r\n");
    prompter.clear();
    prompter.queueOpenFileName(SessionControl::defaultSessionPath());
    action("actionOpenSession")->trigger();
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(pane(0), QStringLiteral("已打开会话“默认会话”：共 3 个网址，有效 2 个，无效 1 个。"));
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 3"));
}

// A file that holds no session and a server that refuses leave the open session open, and the
// window says so; the next import and run are kept in it.
TEST_F(MainWindowTest, AFailedOpenKeepsTheSessionThatWasOpen)
{
    start(true);
    importSites("a.example\r\nb.example\r\n");
    const QString title = frame->windowTitle();
    ASSERT_EQ(title, MainWindow::displayTitle() + QStringLiteral(" - 默认会话"));
    const QString kept = QStringLiteral("仍在使用会话“默认会话”。");

    const QString junk = config.writeFile(QStringLiteral("notes.db"), "not a session at all\n");
    prompter.clear();
    prompter.queueOpenFileName(junk);
    action("actionOpenSession")->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(QStringLiteral("无法打开会话：") + junk))
        << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(prompter.boxes[0].text.endsWith(kept)) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(pane(0), kept);
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_TRUE(app->session().isOpen());
    EXPECT_EQ(model().rows(), 2);
    EXPECT_EQ(TempConfig::readFile(junk), QByteArray("not a session at all\n"));

    paneLabel(0)->setText(QStringLiteral("·"));
    action("actionOpenServerSession")->trigger();
    ServerSessionDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = frame->findChild<ServerSessionDialog *>()) && dialog->isVisible(), 5000);
    dialog->findChild<QLineEdit *>(QStringLiteral("serverUrlEdit"))
        ->setText(QStringLiteral("postgresql://refscope@127.0.0.1:1/refscope?session=elsewhere"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), kept, 10000);
    EXPECT_EQ(frame->windowTitle(), title);
    EXPECT_TRUE(app->session().isDefault());
    // Asked again, with why.
    QTRY_VERIFY_WITH_TIMEOUT(
        (dialog = frame->findChild<ServerSessionDialog *>()) && dialog->isVisible(), 5000);
    dialog->reject();

    importSites("c.example\r\n");
    tickKinds({1});
    runToTheEnd();
    ASSERT_TRUE(app->session().flush());
    SessionStore store(SessionLocation::sqliteFile(SessionControl::defaultSessionPath()));
    ASSERT_TRUE(store.open());
    const auto run = store.latestRun();
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(store.cellCount(run->runId), 1);
}

// However long a pause lasts, Continue takes up the limit that ran: the workers never exceed
// 线程数量. (The stall interval is short so that the pause outlasts it many times over.)
TEST_F(MainWindowTest, ALongPauseNeverTakesTheWorkersPastTheThreadCount)
{
    start(true);
    emulator->setLatencyMs(60);
    importSites(numberedSites("paused", 60));
    tickKinds({1});
    setThreadCount(5);
    app->runControl().setStallIntervalMs(800);
    int most = 0;
    QObject::connect(&app->dispatcher(), &Dispatcher::workerStarted, frame,
        [&most](int running) { most = qMax(most, running); });
    click("startButton");
    QTRY_VERIFY_WITH_TIMEOUT(emulator->totalRequests() >= 10, 10000);
    click("pauseButton");
    EXPECT_EQ(pauseButton()->text(), QStringLiteral("继续"));
    QTest::qWait(2000);
    click("pauseButton");
    EXPECT_EQ(pauseButton()->text(), QStringLiteral("暂停"));
    EXPECT_EQ(app->settings().threadLimit.load(), 5);

    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 30000);
    EXPECT_EQ(most, 5);
    EXPECT_EQ(model().waitingCount(), 0);
}

// Ctrl+E writes the rows that pass the 数值项目 and 数值范围 on screen, and an import reads the
// ignore words on screen; neither waits for a Start to read them.
TEST_F(MainWindowTest, ExportAndImportUseWhatThePanelShows)
{
    start(true);
    const QList<QByteArray> sites = {"one.example", "two.example", "three.example"};
    importSites(sites.join("\r\n") + "\r\n");
    tickKinds({1});
    runToTheEnd();

    QList<qint64> counts;
    for (const QByteArray &site : sites)
        counts << ServiceEmulator::expectedCount(1, site);
    const qint64 least = *std::min_element(counts.cbegin(), counts.cend());
    const QByteArray only = sites[counts.indexOf(least)];
    ASSERT_EQ(counts.count(least), 1);
    qobject_cast<QComboBox *>(ctl("filterItemCombo"))->setCurrentIndex(1);
    qobject_cast<QLineEdit *>(ctl("filterMinEdit"))->setText(QStringLiteral("0"));
    qobject_cast<QLineEdit *>(ctl("filterMaxEdit"))->setText(QString::number(least));
    const QString csv = config.dir() + QStringLiteral("/filtered.csv");
    prompter.queueSaveFileName(csv);
    QTest::keyClick(view(), Qt::Key_E, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("共导出了 1 条列表数据。"), 5000);
    const QByteArray written = TempConfig::readFile(csv);
    EXPECT_TRUE(written.startsWith(QByteArray("\"" + only + "\","))) << written.constData();
    EXPECT_EQ(written.count('\n'), 1) << written.constData();

    qobject_cast<QLineEdit *>(ctl("ignoreEdit"))->setText(QStringLiteral("two"));
    importSites("one.example\r\ntwo.example\r\n", QStringLiteral("again.txt"));
    EXPECT_EQ(cell(0, ResultModel::ColStatus), QString());
    EXPECT_EQ(cell(1, ResultModel::ColStatus), QStringLiteral("用户忽略！"));
}

// A restart shows the list imported last, in the session that was open; after a run that never
// ended there, it offers the rest of it, and the resumed run can be paused.
TEST_F(MainWindowTest, ARestartComesBackToTheSessionAndTheListLastImported)
{
    start(true);
    const QString named = config.dir() + QStringLiteral("/named.db");
    prompter.queueSaveFileName(named);
    action("actionNewSession")->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(
        frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - named"), 5000);
    importSites(numberedSites("a", 3), QStringLiteral("a.txt"));
    tickKinds({1});
    runToTheEnd();
    importSites(numberedSites("b", 4), QStringLiteral("b.txt"));

    app.reset();
    start(true);
    EXPECT_EQ(frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - named"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(ctl("siteFileEdit"))->text(),
        config.dir() + QStringLiteral("/b.txt"));
    EXPECT_EQ(sitesInOrder(),
        QStringList({QStringLiteral("b1.example"), QStringLiteral("b2.example"),
            QStringLiteral("b3.example"), QStringLiteral("b4.example")}));
    EXPECT_EQ(cell(0, QueryKinds::columnOf(1)), QString()) << "not asked yet";

    // A run cut off: stopped after its first site, then marked open as a crash leaves it.
    emulator->setLatencyMs(300);
    tickKinds({1});
    setThreadCount(1);
    click("startButton");
    QTRY_VERIFY_WITH_TIMEOUT(!cell(0, QueryKinds::columnOf(1)).isEmpty(), 10000);
    click("startButton");
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 10000);
    app.reset();
    {
        SessionStore store(SessionLocation::sqliteFile(named));
        ASSERT_TRUE(store.open());
        ASSERT_TRUE(store.reopenRun(store.latestRun()->runId));
    }
    emulator->setLatencyMs(0);
    prompter.clear();
    prompter.queueAnswer(true);
    start(true);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(
        QStringLiteral("上次的查询没有正常结束（会话：named）。\n还有 ")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(pauseButton()->isEnabled()) << "the resumed run is a run";
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 30000);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(cell(r, QueryKinds::columnOf(1)),
            QString::number(
                ServiceEmulator::expectedCount(1, "b" + QByteArray::number(r + 1) + ".example")));

    // The file gone: the default session, said once.
    app.reset();
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(named + suffix);
    prompter.clear();
    start(true);
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text,
        QStringLiteral("无法打开上次的会话：%1\n\n文件不存在\n\n已打开默认会话。").arg(named));
    EXPECT_EQ(frame->windowTitle(), MainWindow::displayTitle() + QStringLiteral(" - 默认会话"));
    app.reset();
    prompter.clear();
    start(true);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

// The status bar names the encoding a file was read in; a file that does not read in it warns.
TEST_F(MainWindowTest, AnImportTellsItsEncodingAndWarnsOfBytesItCouldNotRead)
{
    start();
    auto *pathEdit = qobject_cast<QLineEdit *>(ctl("siteFileEdit"));
    auto *encoding = qobject_cast<QComboBox *>(ctl("encodingCombo"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        int choice; // 自动, GBK, UTF-8
        QString status;
        bool warned;
    } cases[] = {
        {"Latin names in UTF-8", QStringLiteral("café.fr\r\nmünchen.de\r\n").toUtf8(), 0,
            QStringLiteral("加载网址列表结束（编码：UTF-8）。"), false},
        {"hanzi in GBK", Gbk::fromUnicode(QStringLiteral("中文.com\r\n")), 0,
            QStringLiteral("加载网址列表结束（编码：GBK）。"), false},
        {"GBK forced to UTF-8", Gbk::fromUnicode(QStringLiteral("中文.com\r\n例子.cn\r\n")), 2,
            QStringLiteral("加载网址列表结束（编码：UTF-8，2 行含有无法识别的字节）。"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        prompter.clear();
        pathEdit->setText(config.writeFile(QStringLiteral("enc.txt"), c.bytes));
        encoding->setCurrentIndex(c.choice);
        click("importButton");
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), c.status, 5000);
        ASSERT_EQ(prompter.boxes.size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
            EXPECT_TRUE(prompter.boxes[0].text.startsWith(
                QStringLiteral("网址文件按 UTF-8 读取时，有 2 行含有无法识别的字节")))
                << prompter.boxes[0].text.toStdString();
        }
    }
    EXPECT_EQ(
        cell(0, ResultModel::ColSite), QStringLiteral("%ef%bf%bd%ef%bf%bd%ef%bf%bd%ef%bf%bd.com"));
}

} // namespace

namespace {

// 工具 > API 密钥: the shipped API definitions are chosen there and the keys typed into masked
// fields; the key lands in the owner-only secrets file only, and the next run asks the API.
TEST_F(MainWindowTest, ApiKeysFromTheToolsMenuChooseTheApiAndStayOwnerOnly)
{
    start(true);
    action("actionApiKeys")->trigger();
    auto *dialog = frame->findChild<QDialog *>(QStringLiteral("apiKeysDialog"));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 2000);
    auto *use = dialog->findChild<QCheckBox *>(QStringLiteral("apiCheck_openpagerank"));
    auto *key = dialog->findChild<QLineEdit *>(QStringLiteral("secretEdit_OPENPAGERANK_KEY"));
    ASSERT_NE(use, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(use->isChecked()); // off until chosen
    EXPECT_EQ(key->echoMode(), QLineEdit::Password);
    use->setChecked(true);
    key->setText(QStringLiteral("k-window-5150"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!frame->findChild<QDialog *>(QStringLiteral("apiKeysDialog")), 2000);

    const QString secrets = config.dir() + QStringLiteral("/secrets");
    EXPECT_TRUE(TempConfig::readFile(secrets).contains("OPENPAGERANK_KEY=k-window-5150"));
    EXPECT_FALSE(QFile::permissions(secrets)
        & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));

    // The page rank column is the API's now: a run reads the rank through it.
    importSites("a.example\n");
    tickKinds({6});
    click("startButton");
    QTRY_COMPARE_WITH_TIMEOUT(cell(0, QueryKinds::columnOf(6)),
        QString::number(ServiceEmulator::expectedRank("a.example")), 10000);
    // Through the API, not the toolbar.
    const QList<QByteArray> log = emulator->requestLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
        [](const QByteArray &line) { return line.startsWith("GET /api/v1.0/getPageRank?"); }));
    EXPECT_FALSE(std::any_of(
        log.begin(), log.end(), [](const QByteArray &line) { return line.contains("/tbr?"); }));

    // Opened again the key is not shown; the settings file never holds it.
    action("actionApiKeys")->trigger();
    dialog = frame->findChild<QDialog *>(QStringLiteral("apiKeysDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->findChild<QLineEdit *>(QStringLiteral("secretEdit_OPENPAGERANK_KEY"))
                    ->text()
                    .isEmpty());
    EXPECT_TRUE(
        dialog->findChild<QCheckBox *>(QStringLiteral("apiCheck_openpagerank"))->isChecked());
    dialog->reject();
    app.reset();
    EXPECT_FALSE(TempConfig::readFile(config.path()).contains("k-window-5150"));
    EXPECT_TRUE(TempConfig::readFile(config.path()).contains("openpagerank"));
}

// 工具 > 检查服务 asks every ticked kind once and shows a line for each; a page the
// definitions cannot read is kept beside the settings.
TEST_F(MainWindowTest, CheckServicesShowsALinePerTickedKind)
{
    start(true);
    tickKinds({2, 3, 4});
    emulator->setNoMarkers(true);
    action("actionCheckServices")->trigger();
    auto *dialog = frame->findChild<QDialog *>(QStringLiteral("serviceCheckDialog"));
    ASSERT_NE(dialog, nullptr);
    auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("serviceCheckTable"));
    ASSERT_NE(table, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), 3, 10000);
    EXPECT_EQ(table->item(0, 0)->text(), QStringLiteral("baidu.com"));
    EXPECT_TRUE(table->item(0, 2)->text().startsWith(QStringLiteral("失败：无法识别的页面")));
    EXPECT_TRUE(QFile::exists(config.dir() + QStringLiteral("/unrecognised-4.html")));
    dialog->reject();
}

// A retired service on its built-in host: its check box and its cells say why; it is not
// asked. Pointed at the emulator it is asked as any other.
TEST_F(MainWindowTest, RetiredKindsSayStoppedAndWhy)
{
    start();
    auto *box = panel()->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[3]));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->toolTip().contains(QStringLiteral("已停止"))) << box->toolTip().toStdString();
    EXPECT_TRUE(box->toolTip().contains(QStringLiteral("2011-11-21")));
    EXPECT_FALSE(panel()
                     ->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[2]))
                     ->toolTip()
                     .contains(QStringLiteral("已停止")));
    importSites("a.example\n");
    tickKinds({3, 12});
    click("startButton");
    const int column = QueryKinds::columnOf(3);
    QTRY_COMPARE_WITH_TIMEOUT(cell(0, column), QStringLiteral("已停止"), 5000);
    EXPECT_TRUE(model()
                    .index(0, column)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("Site Explorer")));
    QTRY_COMPARE_WITH_TIMEOUT(cell(0, QueryKinds::columnOf(12)), QStringLiteral("已停止"), 5000);
    app.reset();

    start(true);
    EXPECT_FALSE(panel()
                     ->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[3]))
                     ->toolTip()
                     .contains(QStringLiteral("已停止")));
}

// A title changed in the services.json beside the settings file is the title of its kind
// everywhere: its check box (where the box shows the title), its filter entry and its column.
TEST_F(MainWindowTest, KindTitlesComeFromTheDefinitionsInForce)
{
    config.writeFile(QStringLiteral("services.json"),
        R"({"kinds": [{"kind": 4, "title": "搜狗网页"}, {"kind": 9, "title": "gnews.example"},
                      {"kind": 1, "title": "谷歌"}]})");
    start();
    auto *filter = panel()->findChild<QComboBox *>(QStringLiteral("filterItemCombo"));
    ASSERT_NE(filter, nullptr);
    const struct
    {
        int kind;
        QString box;
        QString title;
    } cases[] = {
        {4, QStringLiteral("搜狗网页"), QStringLiteral("搜狗网页")},
        {9, QStringLiteral("Gnews.example"), QStringLiteral("gnews.example")},
        // The box has a caption of its own.
        {1, QStringLiteral("google"), QStringLiteral("谷歌")},
        {2, QStringLiteral("百度外链"), QStringLiteral("baidu.com")},
    };
    for (const auto &c : cases) {
        auto *box = panel()->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[c.kind]));
        ASSERT_NE(box, nullptr) << c.kind;
        EXPECT_EQ(box->text(), c.box) << c.kind;
        EXPECT_EQ(filter->itemText(c.kind), c.title) << c.kind;
        EXPECT_EQ(
            model().headerData(QueryKinds::columnOf(c.kind), Qt::Horizontal).toString(), c.title)
            << c.kind;
    }
    // The box has room for its new caption.
    auto *sogou = panel()->findChild<QCheckBox *>(QString::fromLatin1(kKindBoxes[4]));
    QTRY_VERIFY_WITH_TIMEOUT(sogou->width() >= sogou->sizeHint().width(), 2000);
}

} // namespace

namespace {

// A run whose counts fell past the list's rule lists the change beside the change view; the
// session's lists are in the file menu by group, and one chosen becomes the table.
TEST_F(MainWindowTest, ChangesPastARuleAreListedAndTheSessionsListsCanBeChosen)
{
    start(true);
    importSites("a.example\r\nb.example\r\n");
    tickKinds({1});
    runToTheEnd();
    ASSERT_TRUE(app->session().flush());
    const qint64 list = app->session().listId();
    {
        SessionStore store(SessionLocation::sqliteFile(SessionControl::defaultSessionPath()));
        ASSERT_TRUE(store.open());
        QSqlQuery q(store.database());
        ASSERT_TRUE(
            q.exec(QStringLiteral("UPDATE cells SET value = value * 2 + 100 WHERE row_index = 1")));
        QString error;
        ASSERT_TRUE(AlertStore(store.database())
                        .setRules(list, {*AlertRule::parse(QStringLiteral("fall 20%"), &error)}));
        ASSERT_TRUE(ScheduleStore(store.database())
                        .setLabel(list, QStringLiteral("甲"), QStringLiteral("客户甲")));
    }
    // The same file again is the same list: its next Start is a new run of it.
    importSites("a.example\r\nb.example\r\n");
    runToTheEnd();
    QListWidget *changes = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        (changes = frame->findChild<QListWidget *>(QStringLiteral("alertChangesList")))
            && changes->count() == 1,
        10000);
    EXPECT_TRUE(
        changes->item(0)->text().startsWith(QStringLiteral("b.example ") + QueryKinds::title(1)))
        << changes->item(0)->text().toStdString();
    EXPECT_TRUE(changes->item(0)->text().endsWith(QStringLiteral("（下降超过 20%）")));

    importSites("c.example\r\n", QStringLiteral("other.txt"));
    ASSERT_EQ(model().rows(), 1);
    auto *lists = frame->findChild<QMenu *>(QStringLiteral("menuSessionLists"));
    ASSERT_NE(lists, nullptr);
    QMetaObject::invokeMethod(lists, "aboutToShow");
    QStringList texts;
    QAction *first = nullptr;
    for (QAction *a : lists->actions()) {
        texts << a->text();
        if (a->text().startsWith(QStringLiteral("甲")))
            first = a;
    }
    EXPECT_EQ(texts,
        (QStringList {QStringLiteral("客户甲"), QStringLiteral("甲（2 行）"),
            QStringLiteral("未分组"), QStringLiteral("other.txt（1 行）")}));
    ASSERT_NE(first, nullptr);
    first->trigger();
    ASSERT_EQ(model().rows(), 2);
    EXPECT_EQ(model().site(0), "a.example");
    EXPECT_EQ(app->session().listId(), list);
    // Its last run's answers come with it.
    EXPECT_FALSE(cell(1, QueryKinds::columnOf(1)).isEmpty());
}

} // namespace
