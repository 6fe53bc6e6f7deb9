#include "core/gbk.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "emulator/emulatorthread.h"
#include "emulator/serviceemulator.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"
#include "gui/controlpanel.h"
#include "gui/desktopapp.h"
#include "gui/mainwindow.h"
#include "gui/resultcelldelegate.h"
#include "gui/resultview.h"
#include "gui/screenshotautorun.h"
#include "gui/sidebar.h"
#include "run/runsettings.h"
#include "support/qtprinters.h"
#include "support/recordingprompter.h"
#include "support/tempconfig.h"
#include "table/resultmodel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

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
    QWidget *ctl(ControlPanel::Control id) const
    {
        QWidget *w = panel()->control(id);
        EXPECT_NE(w, nullptr) << static_cast<int>(id);
        return w;
    }
    void click(ControlPanel::Control id) { QTest::mouseClick(ctl(id), Qt::LeftButton); }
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
    void importSites(const QByteArray &lines)
    {
        const QString path = config.writeFile(QStringLiteral("sites.txt"), lines);
        auto *pathEdit = qobject_cast<QLineEdit *>(ctl(ControlPanel::Control::SiteFile));
        ASSERT_NE(pathEdit, nullptr);
        pathEdit->setText(path);
        click(ControlPanel::Control::Import);
        QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束。"), 5000);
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
        {"import", [&] { click(ControlPanel::Control::Import); }, QStringLiteral("正在读取网址..."),
            QStringLiteral("加载网址列表结束。"), QStringLiteral("线程: 0"),
            QStringLiteral("网址个数: 4")},
        {"invalid urls, cancelled", [&] { Q_EMIT panel()->exportUrlsRequested(Set::Invalid); },
            QStringLiteral("正在导出网址..."), QStringLiteral("共导出了 0 个无效网址。"), {}, {}},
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
            QStringLiteral("正在导出列表数据..."), QStringLiteral("共导出了 0 条列表数据。"), {},
            {}},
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

// The run's texts: Start, the worker count, Stop and the end of a run with nothing to do.
TEST_F(MainWindowTest, EveryStatusTextOfARun)
{
    start(true);
    importSites("not a site\r\n");
    click(ControlPanel::Control::StartStop);
    EXPECT_EQ(pane(0), QStringLiteral("正在检查..."));
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 5000);
    EXPECT_FALSE(ctl(ControlPanel::Control::PauseContinue)->isEnabled());

    importSites("a.example\r\n");
    tickKinds({1});
    emulator->setLatencyMs(300);
    click(ControlPanel::Control::StartStop);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 1"), 5000);
    EXPECT_EQ(pane(0), QStringLiteral("正在执行..."));
    click(ControlPanel::Control::StartStop);
    EXPECT_EQ(pane(0), QStringLiteral("用户取消了查询。"));
    EXPECT_FALSE(ctl(ControlPanel::Control::PauseContinue)->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 5000);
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
    qobject_cast<QLineEdit *>(ctl(ControlPanel::Control::SiteFile))
        ->setText(config.dir() + QStringLiteral("/none.txt"));
    prompter.clear();
    click(ControlPanel::Control::Import);
    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("加载网址列表结束。"), 5000);
    EXPECT_EQ(pane(2), QStringLiteral("网址个数: 0"));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Icon::Warning);
    // The count reaches the panel in a message of its own.
    QTRY_VERIFY_WITH_TIMEOUT(!ctl(ControlPanel::Control::PauseContinue)->isEnabled(), 2000);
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
    qobject_cast<QLineEdit *>(ctl(ControlPanel::Control::ThreadCount))
        ->setText(QStringLiteral("2"));
    click(ControlPanel::Control::StartStop);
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
        EXPECT_EQ(qobject_cast<QPushButton *>(ctl(ControlPanel::Control::StartStop))->text(),
            QStringLiteral("停止查询"));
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
    EXPECT_NEAR(bar->width(), SideBar::kDefaultWidth, 30);
    EXPECT_LT(bar->geometry().right(), view()->geometry().left());
    // The panel fills the bar, also after its edge was dragged.
    auto *scroll = qobject_cast<QScrollArea *>(bar->widget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_EQ(panel()->width(), scroll->viewport()->width());
    frame->resizeDocks({bar}, {SideBar::kDefaultWidth + 80}, Qt::Horizontal);
    QTRY_COMPARE_WITH_TIMEOUT(bar->width(), SideBar::kDefaultWidth + 80, 2000);
    EXPECT_EQ(panel()->width(), scroll->viewport()->width());
    frame->resizeDocks({bar}, {SideBar::kDefaultWidth}, Qt::Horizontal);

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
            {QStringLiteral("新建会话"), QStringLiteral("打开会话..."),
                QStringLiteral("最近的会话"), QStringLiteral("导出历史..."), QString(),
                QStringLiteral("退出(&X)")}},
        {QStringLiteral("查看(&V)"),
            {QStringLiteral("状态栏(&S)"), QStringLiteral("侧边拦(&L)"), QStringLiteral("变化")}},
        {QStringLiteral("帮助(&H)"), {QStringLiteral("关于(&A)")}},
    };
    QStringList popups;
    for (QAction *a : frame->menuBar()->actions())
        popups << a->text();
    EXPECT_EQ(popups,
        QStringList(
            {QStringLiteral("文件(&F)"), QStringLiteral("查看(&V)"), QStringLiteral("帮助(&H)")}));
    for (const auto &m : menus) {
        QMenu *menu = menuTitled(m.popup);
        ASSERT_NE(menu, nullptr) << m.popup.toStdString();
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        EXPECT_EQ(items, m.items) << m.popup.toStdString();
    }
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
    start(true);
    importSites("plain.example\r\nfail429.example\r\nunterminated.example\r\n");
    tickKinds({4});
    QSignalSpy notices(frame->statusBar(), &QStatusBar::messageChanged);
    click(ControlPanel::Control::StartStop);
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
        {1, QStringLiteral("被拦截"), QStringLiteral("HTTP 429"), CellState::Blocked},
        {2, QStringLiteral("失败"), QStringLiteral("无法识别的页面"), CellState::Failed},
    };
    for (const auto &c : cells) {
        const QModelIndex index = model().index(c.row, column);
        EXPECT_EQ(index.data().toString(), c.text) << c.row;
        EXPECT_EQ(index.data(Qt::ToolTipRole).toString(), c.tip) << c.row;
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
    qobject_cast<QLineEdit *>(ctl(ControlPanel::Control::ThreadCount))
        ->setText(QStringLiteral("2"));
    click(ControlPanel::Control::StartStop);
    EXPECT_EQ(qobject_cast<QPushButton *>(ctl(ControlPanel::Control::StartStop))->text(),
        QStringLiteral("停止查询"));

    QProgressBar *progress = frame->progressBar();
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 5000);
    // Sites done of those started and those still waiting: the five queried rows.
    EXPECT_EQ(progress->maximum(), 5);
    EXPECT_LT(progress->value(), 5);

    QTRY_COMPARE_WITH_TIMEOUT(pane(0), QStringLiteral("执行完毕"), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(pane(1), QStringLiteral("线程: 0"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!progress->isVisible(), 2000);
    EXPECT_EQ(qobject_cast<QPushButton *>(ctl(ControlPanel::Control::StartStop))->text(),
        QStringLiteral("开始查询"));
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
    EXPECT_EQ(prompter.fileChoices[0].proposedName, QStringLiteral("result_export.csv"));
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

TEST_F(MainWindowTest, DoubleClickAndContextMenuOpenPages)
{
    start(true);
    importSites("shop.example\r\nnews.example\r\n");
    QWidget *viewport = view()->viewport();
    auto centre = [&](int row, int column) {
        const QModelIndex index = model().index(row, column);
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
        doubleClick(centre(c.row, c.column));
        const QByteArray url = c.site.isEmpty()
            ? QByteArray()
            : ServiceCatalog::queryPageUrl(c.site, c.column, false, hosts);
        if (url.isEmpty()) {
            EXPECT_TRUE(prompter.openedUrls.isEmpty()) << c.row << "," << c.column;
        } else {
            EXPECT_TRUE(url.startsWith(QByteArray("http://" + emulator->hostAndPort())));
            EXPECT_EQ(prompter.openedUrls, QStringList({QString::fromLatin1(url)}))
                << c.row << "," << c.column;
        }
    }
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
        QStringList({QStringLiteral("打开网页"), QStringLiteral("导出选中行"),
            QStringLiteral("历史趋势")}));
    EXPECT_EQ(prompter.openedUrls, QStringList({QStringLiteral("http://news.example")}));
    EXPECT_EQ(promptWhileOpen, QStringLiteral("在浏览器中打开对方网站"));
    EXPECT_EQ(frame->paneText(0), QStringLiteral("就绪"));
}

} // namespace

namespace {

TEST_F(MainWindowTest, ScreenshotAutorunGrabsTheFinishedRun)
{
    const QString sites
        = config.writeFile(QStringLiteral("demo.txt"), "one.example\r\ntwo.example\r\n");
    start(true, [&](SettingsStore &store) { store.setText(SettingsStore::Key::SiteFile, sites); });
    const QString png = config.dir() + QStringLiteral("/shot.png");
    ScreenshotAutorun autorun(frame, png);
    QList<int> exitCodes;
    QObject::connect(&autorun, &ScreenshotAutorun::finished, [&](int code) { exitCodes << code; });
    QTRY_COMPARE_WITH_TIMEOUT(exitCodes, QList<int>({0}), 20000);
    EXPECT_TRUE(QFileInfo::exists(png));
    EXPECT_EQ(pane(0), QStringLiteral("执行完毕"));
    EXPECT_EQ(pane(1), QStringLiteral("线程: 0"));
    EXPECT_EQ(cell(1, ResultModel::ColStatus),
        QString::number(ServiceEmulator::expectedCount(1, "two.example")));
    const QImage shot(png);
    EXPECT_EQ(shot.size(), frame->grab().size());
}

} // namespace
