/*
 * Builds the main window and turns the signals of its panels, menus, run and session into actions.
 * Larger list work (sorting, cleaning, exporting) shows its text first, then runs as a list job on
 * a copy of the table; a new order or a removal is applied only if the same list is still loaded.
 * Imports take their own path through ImportProgress. The running job, m_import and the session's
 * opening state act as locks that these actions check. attachSession() follows construction
 * because it uses the menus and panels built here, and shutdown() sets m_shutDown, which delayed
 * callbacks test before they act.
 */
#include "gui/mainwindow.h"

#include "core/languagechoice.h"
#include "core/prompter.h"
#include "core/querykind.h"
#include "core/secretsfile.h"
#include "core/settingsstore.h"
#include "engine/servicecheck.h"
#include "gui/alertrulesdialog.h"
#include "gui/alerttext.h"
#include "gui/apikeysdialog.h"
#include "gui/changealerts.h"
#include "gui/controlpanel.h"
#include "gui/desktopnotifier.h"
#include "gui/exportfilechooser.h"
#include "gui/importprogress.h"
#include "gui/listjobprogress.h"
#include "gui/networksettingsdialog.h"
#include "gui/reasontext.h"
#include "gui/resultfilterbar.h"
#include "gui/resultview.h"
#include "gui/scheduledialog.h"
#include "gui/servicecheckdialog.h"
#include "gui/servicepanel.h"
#include "gui/servicesetup.h"
#include "gui/sessionmenu.h"
#include "gui/sidebar.h"
#include "gui/sitefiledrop.h"
#include "run/alertmessage.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "run/sessionopenjob.h"
#include "run/sharedsession.h"
#include "run/siteimportjob.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"
#include "store/sessionwriter.h"
#include "table/listcleaner.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QVBoxLayout>

MainWindow::MainWindow(SettingsStore &store, RunSettings &settings, RunControl &runControl,
    ResultModel &model, Dispatcher &dispatcher, ListOperations &operations, QWidget *parent)
    : QMainWindow(parent)
    , m_store(store)
    , m_settings(settings)
    , m_runControl(runControl)
    , m_model(model)
    , m_dispatcher(dispatcher)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(displayTitle());
    setWindowIcon(QIcon(QStringLiteral(":/refscope/refscope.png")));

    // The view comes before createListArea(), which puts it in a layout and hands it to the filter
    // bar.
    m_view = new ResultView(m_model, m_operations, this);
    setCentralWidget(createListArea());

    m_panel = new ControlPanel(m_settings, m_runControl, m_store, this);
    // Made after the panel, which its signals switch between busy and free, and before
    // createStatusBar(), which passes the job by reference to its progress widget.
    m_listJob = new ListJob(this);
    connect(m_listJob, &ListJob::started, this, [this] { m_panel->setListBusy(true); });
    connect(m_listJob, &ListJob::finished, this, [this] { m_panel->setListBusy(false); });
    m_sideBar = new SideBar(m_panel, this);
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks);
    addDockWidget(Qt::LeftDockWidgetArea, m_sideBar);
    // The width the bar should come back to after the window was too narrow for it.
    // noteSideBarWidth() changes it when the user drags the edge, and the event filter installed
    // below is what calls that method.
    m_sideBarWidth = m_sideBar->defaultWidth();
    resizeDocks({m_sideBar}, {m_sideBarWidth}, Qt::Horizontal);
    m_sideBar->installEventFilter(this);
    // Off to start with: the 查看 menu shows it.
    m_servicePanel = new ServicePanel(m_dispatcher, m_runControl, this);
    addDockWidget(Qt::RightDockWidgetArea, m_servicePanel);
    m_servicePanel->hide();

    connect(&m_runControl, &RunControl::phaseReported, this,
        [this](RunControl::Phase phase) { setPane(0, phaseText(phase)); });
    connect(&m_runControl, &RunControl::workersChanged, this, [this](int running, int raisedLimit) {
        setPane(1, workerCountText(running, raisedLimit));
    });
    connect(&m_runControl, &RunControl::started, this, &MainWindow::onRunStarted);
    // Both ways a run can end lead to the same slot, so the progress bar and the change check do
    // not depend on how it ended.
    for (auto signal : {&RunControl::runDone, &RunControl::runStopped})
        connect(&m_runControl, signal, this, &MainWindow::onRunEnded);
    for (auto signal : {&Dispatcher::workerStarted, &Dispatcher::workerEnded})
        connect(&m_dispatcher, signal, this, &MainWindow::updateProgress);
    connect(&m_dispatcher, &Dispatcher::serviceRefused, this,
        [this](const QString &service, const QueryAnswer &answer) {
            // Over the progress pane for a while, so the next tick does not hide it at once.
            statusBar()->showMessage(
                tr("%1 拒绝了查询 (%2)").arg(service, ReasonText::answer(answer)), kNoticeMs);
        });
    connect(&m_dispatcher, &Dispatcher::workerStartFailed, this,
        [this] { showError(tr("无法启动新的线程。")); });
    // A local fault: the site's cells stay not asked, and the user learns why.
    connect(&m_dispatcher, &Dispatcher::localFault, this, [this] {
        statusBar()->showMessage(tr("打开的文件太多：有的站点未能查询，请减少线程数"), kNoticeMs);
    });
    connectPanel();
    connectView();
    connectRowDeletion();
    acceptSiteFileDrops();

    // The menus take the toggle actions of the side bar and the service panel, so both docks must
    // exist by now.
    createMenus();
    createStatusBar();
}

void MainWindow::connectPanel()
{
    // The keys work wherever the focus is, also with the side bar closed.
    addActions(m_panel->shortcutActions());
    connect(m_panel, &ControlPanel::statusText, this,
        [this](const QString &text) { setPane(0, text); });
    connect(m_panel, &ControlPanel::importRequested, this, &MainWindow::importSiteList);
    connect(m_panel, &ControlPanel::cleanDuplicatesRequested, this, [this] {
        cleanList(tr("正在清理重复网址..."), &ListCleaner::duplicateRows,
            [this](int deleted) { setPane(0, tr("共清理了 %1 个重复网址。").arg(deleted)); });
    });
    connect(m_panel, &ControlPanel::cleanInvalidRequested, this, [this] {
        cleanList(tr("正在删除无效网址..."), &ListCleaner::invalidRows,
            [this](int deleted) { setPane(0, tr("共清理了 %1 个无效网址。").arg(deleted)); });
    });
    // The busy check comes before runAfterShowing(), so a refused export does not replace the text
    // in pane 0. startListJob() checks once more, because another job may have begun by the time
    // the queued call runs.
    connect(m_panel, &ControlPanel::exportUrlsRequested, this, [this](ListOperations::UrlSet set) {
        if (refuseWhileListBusy())
            return;
        runAfterShowing(tr("正在导出网址..."), [this, set] { exportUrls(set); });
    });
    connect(m_panel, &ControlPanel::proxiesChosen, this,
        [this](std::shared_ptr<ProxyRotation> proxies) {
            m_dispatcher.setProxies(std::move(proxies));
        });
    connect(m_panel, &ControlPanel::caFileChosen, &m_dispatcher, &Dispatcher::setCaFile);
    connect(m_panel, &ControlPanel::requeryFailedRequested, this, [this] {
        if (refuseWhileOpening())
            return;
        // Puts the failed cells back in the queue. A run that is already going is told that rows
        // wait again; otherwise a new run starts. With no failed rows nothing starts, and the text
        // reports 0.
        const int rows = m_model.requeueFailed();
        if (rows > 0) {
            if (m_runControl.runStarted())
                m_runControl.rowsWaitAgain();
            else
                m_panel->startRun();
        }
        setPane(0, tr("共有 %1 个网址的失败项将重新查询。").arg(rows));
    });
    connect(m_panel, &ControlPanel::exportResultsRequested, this, [this] {
        if (refuseWhileListBusy())
            return;
        runAfterShowing(tr("正在导出列表数据..."), [this] { exportResults(); });
    });
}

void MainWindow::connectView()
{
    connect(m_view, &ResultView::contextMenuShowing, this, &MainWindow::trackMenu);
    connect(
        m_view, &ResultView::statusText, this, [this](const QString &text) { setPane(0, text); });
    connect(m_view, &ResultView::exportSelectedRequested, this, [this](const QList<int> &rows) {
        if (refuseWhileListBusy())
            return;
        // The rows are captured by value: the selection may change while the file dialog is open
        // or the job is writing.
        runAfterShowing(tr("正在导出选中行..."), [this, rows] {
            startExport(
                ExportFileChooser::csv, tr("选中行导出.csv"),
                [rows](const ResultModel &table, const Prompter::ExportFileChoice &f,
                    ListProgress &progress) {
                    return ListExporter::writeSelected(
                        table, rows, f.path, f.encoding, f.headerRow, &progress);
                },
                [this](int lines) { setPane(0, tr("共导出了 %1 条选中行数据。").arg(lines)); });
        });
    });
    // The view hands sorting over to the window, so a sort obeys the same busy checks as other
    // list work and can run as a job on a large list.
    m_view->setSorter([this](int column, Qt::SortOrder order) { sortList(column, order); });
}

// True means the caller must stop; the user has been told in the status bar. It covers both a list
// job and an import, since either one may replace or reorder rows that the caller is about to use.
bool MainWindow::refuseWhileListBusy()
{
    // An import under way is about to replace the rows too.
    if (!m_listJob->isRunning() && !m_import)
        return false;
    statusBar()->showMessage(tr("正在处理列表，请等它完成或取消后再试。"), kNoticeMs);
    return true;
}

// Common start of sorting, cleaning and exporting. work gets its progress object and should use
// only what it captured; done runs at the end and may touch the window and the model. If another
// job or an import is under way, neither is called.
void MainWindow::startListJob(ListJob::Work work, ListJob::Done done)
{
    if (refuseWhileListBusy())
        return;
    m_listJob->start(
        std::move(work),
        [this, done = std::move(done)](bool cancelled) {
            // Start and Import are allowed again in what done does.
            m_panel->setListBusy(false);
            // The job can end after the window has closed. Skipping done then leaves the list, the
            // session and the export records as they were.
            if (!m_shutDown)
                done(cancelled);
        },
        m_model.rows() < m_threadedRows);
}

// Sorts a short list at once and a long one as a job. The job computes only an order on a copy;
// the model itself changes in the last step, here in the window, so a cancel leaves it untouched.
void MainWindow::sortList(int column, Qt::SortOrder order)
{
    if (refuseWhileListBusy())
        return;
    // Below this number of rows the sort is done on the spot, without the copy, the queued call
    // and the progress display.
    if (m_model.rows() < m_threadedRows) {
        m_model.sort(column, order);
        m_view->sorted(column, order);
        return;
    }
    runAfterShowing(tr("正在排序..."), [this, column, order] {
        // The shared pointer is captured by the work, which keeps the copy alive until the job is
        // done with it. The copy is const, so the work cannot change the order it is reading.
        std::shared_ptr<const ResultModel> table = m_model.copy();
        auto sorted = std::make_shared<std::vector<quint32>>();
        // The id of the first loaded row serves as a mark of this load. If it differs when the job
        // ends, another list has taken its place and the computed order would not fit it.
        const qint64 load = m_model.idOfLoadIndex(0);
        startListJob(
            [table, sorted, column, order](ListProgress &progress) {
                *sorted = table->sortedOrder(column, order, &progress.cancel);
            },
            [this, sorted, load, column, order](bool cancelled) {
                if (cancelled || m_model.idOfLoadIndex(0) != load) {
                    setPane(0, tr("已取消，列表没有改变。"));
                    return;
                }
                m_model.applyOrder(std::move(*sorted));
                m_view->sorted(column, order);
                setPane(0, tr("排序完成。"));
            });
    });
}

// Shared by the two cleaning commands: find picks the rows to remove, tell reports how many went.
// The search runs on a copy, and the removal itself happens in the window once the job is done.
void MainWindow::cleanList(const QString &text,
    std::vector<quint32> (*find)(const ResultModel &, ListProgress *),
    const std::function<void(int deleted)> &tell)
{
    if (refuseWhileListBusy())
        return;
    runAfterShowing(text, [this, find, tell] {
        std::shared_ptr<const ResultModel> table = m_model.copy();
        // Filled by the work and read by the end callback; the shared pointer lets both lambdas
        // own the same vector.
        auto doomed = std::make_shared<std::vector<quint32>>();
        const qint64 load = m_model.idOfLoadIndex(0);
        startListJob(
            [table, doomed, find](ListProgress &progress) { *doomed = find(*table, &progress); },
            [this, doomed, load, tell](bool cancelled) {
                // A list loaded meanwhile (a session opened) is not the one searched.
                if (cancelled || m_model.idOfLoadIndex(0) != load) {
                    setPane(0, tr("已取消，列表没有改变。"));
                    return;
                }
                // The count comes from the model, so the text tells what was really removed, not
                // what was searched out.
                const int deleted = m_model.removeLoadIndexes(*doomed);
                if (m_session && deleted > 0)
                    m_session->recordRemovals();
                // showListLoaded() writes its own text into pane 0, so tell has to come after it
                // or the number of removed rows would be overwritten at once.
                showListLoaded(m_model.rows());
                tell(deleted);
            });
    });
}

// Stacks the filter bar above the table; only the table has a stretch factor, so extra height goes
// to it. The find action is added to the window to make its shortcut work outside the bar.
QWidget *MainWindow::createListArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("listArea"));
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filterBar = new ResultFilterBar(m_view, area);
    layout->addWidget(m_filterBar);
    layout->addWidget(m_view, 1);
    addAction(m_filterBar->findAction());
    connect(m_filterBar, &ResultFilterBar::statusText, this,
        [this](const QString &text) { setPane(0, text); });
    return area;
}

void MainWindow::connectRowDeletion()
{
    // Rows stay locked from the start of a run to its end, done or stopped. These connections use
    // m_view as their context, so they end with it.
    connect(&m_runControl, &RunControl::started, m_view, [this] { m_view->setRowsLocked(true); });
    for (auto signal : {&RunControl::runDone, &RunControl::runStopped})
        connect(&m_runControl, signal, m_view, [this] { m_view->setRowsLocked(false); });
    // Deleting rows and bringing them back both change which rows count as removed, so both go
    // through the same recording. A failed write is reported, and the counts are refreshed in
    // either case.
    const auto record = [this] {
        if (m_session && !m_session->recordRemovals())
            showWriteFailure(m_session->path(), ReasonText::store(m_session->lastFailure()));
        showListLoaded(m_model.rows());
    };
    connect(m_view, &ResultView::rowsDeleted, this, record);
    connect(m_view, &ResultView::rowsRestored, this, record);
}

void MainWindow::acceptSiteFileDrops()
{
    m_drop = new SiteFileDrop(this);
    // The window takes the drops its children leave; the line edits would take a file's
    // address as text, and a floating side bar is a window of its own.
    m_drop->watch(this);
    m_drop->watch(m_sideBar);
    // Finds the line edits that exist at this moment; the panel must be complete before this
    // method is called, and an edit added later would not be watched.
    for (QLineEdit *edit : m_panel->findChildren<QLineEdit *>())
        m_drop->watch(edit);
    connect(m_drop, &SiteFileDrop::fileDropped, m_panel, &ControlPanel::importFile);
}

MainWindow::~MainWindow()
{
    // Covers a window destroyed without a close event. After a normal close this call returns at
    // once, because m_shutDown is already set.
    shutdown();
}

QString MainWindow::displayTitle()
{
    return tr("refscope 网站反链批量查询");
}

// Offers the languages as an exclusive group with the saved one checked. A choice is only stored:
// the texts of the running window stay, and the next start reads the setting.
void MainWindow::createLanguageMenu(QMenu *viewMenu)
{
    QMenu *menu = viewMenu->addMenu(tr("语言(&G)"));
    menu->setObjectName(QStringLiteral("menuLanguage"));
    auto *group = new QActionGroup(menu);
    const LanguageChoice::Language current = LanguageChoice::saved(m_store);
    const auto add = [&](const QString &text, const char *name, LanguageChoice::Language language) {
        QAction *action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        // Checking an action in code does not emit triggered(), so building the menu does not save
        // anything.
        action->setChecked(language == current);
        action->setStatusTip(tr("界面的语言，重新启动后生效"));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] {
            LanguageChoice::save(m_store, language);
            setPane(0, tr("重新启动后生效"));
        });
    };
    add(tr("中文"), "actionLanguageChinese", LanguageChoice::Language::Chinese);
    add(QStringLiteral("English"), "actionLanguageEnglish", LanguageChoice::Language::English);
}

void MainWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("文件(&F)"));
    // Kept for attachSession(), which passes the file and view menus on to SessionMenu.
    m_fileMenu = file;
    QAction *quit = file->addAction(tr("退出(&X)"), this, &QWidget::close);
    // attachSession() looks this action up by its object name. Renaming it here alone would hand
    // SessionMenu a null pointer.
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setStatusTip(tr("退出应用程序"));

    QMenu *viewMenu = menuBar()->addMenu(tr("查看(&V)"));
    m_viewMenu = viewMenu;
    QAction *statusAction = viewMenu->addAction(tr("状态栏(&S)"));
    statusAction->setObjectName(QStringLiteral("actionToggleStatusBar"));
    statusAction->setCheckable(true);
    statusAction->setChecked(true);
    statusAction->setStatusTip(tr("显示或隐藏状态栏"));
    connect(
        statusAction, &QAction::toggled, this, [this](bool on) { statusBar()->setVisible(on); });
    viewMenu->addAction(m_sideBar->toggleViewAction());
    viewMenu->addAction(m_servicePanel->toggleViewAction());
    createLanguageMenu(viewMenu);

    QMenu *tools = menuBar()->addMenu(tr("工具(&T)"));
    QAction *network
        = tools->addAction(tr("网络设置(&N)..."), this, &MainWindow::showNetworkSettings);
    network->setObjectName(QStringLiteral("actionNetworkSettings"));
    network->setStatusTip(tr("设置查询所经的代理服务器"));
    QAction *apiKeys = tools->addAction(tr("API 密钥(&K)..."), this, &MainWindow::showApiKeys);
    apiKeys->setObjectName(QStringLiteral("actionApiKeys"));
    apiKeys->setStatusTip(tr("选择用 API 查询的服务，填写它们的密钥"));
    QAction *check = tools->addAction(tr("检查服务(&C)..."), this, &MainWindow::checkServices);
    check->setObjectName(QStringLiteral("actionCheckServices"));
    check->setStatusTip(tr("用一个知名网站查询每个勾选的项目一次，看服务定义是否仍然有效"));
    QAction *schedule
        = tools->addAction(tr("定时查询(&S)..."), this, &MainWindow::showScheduleDialog);
    schedule->setObjectName(QStringLiteral("actionSchedule"));
    schedule->setStatusTip(tr("让会话中的列表按时自动查询：每天、每隔几天或每周几"));
    QAction *alerts = tools->addAction(tr("变化提醒(&A)..."), this, &MainWindow::showAlertRules);
    alerts->setObjectName(QStringLiteral("actionAlertRules"));
    alerts->setStatusTip(tr("数值大幅变化、被拦截或失败时提醒，可发到钉钉或企业微信群"));

    QMenu *help = menuBar()->addMenu(tr("帮助(&H)"));
    QAction *about = help->addAction(tr("关于(&A)"), this, &MainWindow::showAbout);
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setStatusTip(tr("关于"));

    for (QMenu *menu : {file, viewMenu, tools, help})
        trackMenu(menu);
}

// Makes a menu use pane 0 for its prompts. Menus made later, such as the session menus and the
// list's context menu, have to be passed in here as well, or their prompts would not show and
// m_menuOpen would stay false.
void MainWindow::trackMenu(QMenu *menu)
{
    connect(menu, &QMenu::aboutToShow, this, [this] { m_menuOpen = true; });
    connect(menu, &QMenu::aboutToHide, this, [this] {
        m_menuOpen = false;
        // Replaces the last item's prompt, which would otherwise stay after the menu has gone.
        setPane(0, tr("就绪"));
    });
    // A popup's prompts stop at its own window, so they are taken from the menu itself.
    connect(
        menu, &QMenu::hovered, this, [this](QAction *action) { setPane(0, action->statusTip()); });
}

// Lays out the status bar: pane 0 takes the free width on the left, and the run progress, the list
// job, the shared workers and panes 1 and 2 follow as permanent widgets. Permanent widgets stay
// visible while a temporary message covers pane 0.
void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("statusBar"));
    bar->setSizeGripEnabled(true);
    // All three labels are made before any is placed, because panes 1 and 2 are added last, to the
    // right of the progress widgets.
    for (int i = 0; i < 3; ++i) {
        m_panes[i] = new QLabel(bar);
        m_panes[i]->setObjectName(QStringLiteral("pane%1").arg(i));
    }
    m_panes[0]->setText(tr("就绪"));
    bar->addWidget(m_panes[0], 1);
    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("runProgress"));
    // Room for the longest text it shows, so it is never cut.
    m_progress->setFixedWidth(
        m_progress->fontMetrics().horizontalAdvance(tr("0000000/0000000，剩余 000000 秒")) + 32);
    m_progress->setFormat(QStringLiteral("%v/%m"));
    m_progress->hide();
    bar->addPermanentWidget(m_progress);
    m_listJobProgress = new ListJobProgress(*m_listJob, bar);
    bar->addPermanentWidget(m_listJobProgress);
    // A pause shows at once, not at the next tick.
    connect(&m_runControl, &RunControl::pausedChanged, this, [this](bool paused) {
        setPane(0, phaseText(paused ? RunControl::Phase::Paused : RunControl::Phase::Running));
    });
    m_workers = new QLabel(bar);
    m_workers->setObjectName(QStringLiteral("sharedWorkersLabel"));
    m_workers->setFrameShape(QFrame::StyledPanel);
    m_workers->hide();
    bar->addPermanentWidget(m_workers);
    // Panes 1 and 2 are fixed at 30 average characters of the bar's font, measured once.
    const int width = 30 * bar->fontMetrics().averageCharWidth();
    for (int i = 1; i < 3; ++i) {
        m_panes[i]->setFixedWidth(width);
        m_panes[i]->setFrameShape(QFrame::StyledPanel);
        bar->addPermanentWidget(m_panes[i]);
    }
}

// Gives an empty string for a number outside 0 to 2.
QString MainWindow::paneText(int pane) const
{
    return pane >= 0 && pane < 3 ? m_panes[pane]->text() : QString();
}

// Ignores a pane number outside 0 to 2 and a pane that has no label yet, so callers need not check
// whether the status bar has been built.
void MainWindow::setPane(int pane, const QString &text)
{
    if (pane >= 0 && pane < 3 && m_panes[pane])
        m_panes[pane]->setText(text);
}

// True means the caller must stop: the opening session will replace the rows. Unlike
// refuseWhileListBusy(), this one tells the user with a warning prompt.
bool MainWindow::refuseWhileOpening()
{
    if (!m_session || !m_session->isOpening())
        return false;
    Prompter::warn(this, tr("正在打开会话，请等它打开后再试。"));
    return true;
}

// Shows the text, then queues the job instead of calling it, so the event loop gets a chance to
// paint the text before work that may block. Whatever the job depends on can change in between,
// which is why jobs check the busy state again and read the model only when they run.
void MainWindow::runAfterShowing(const QString &text, std::function<void()> job)
{
    if (m_shutDown || refuseWhileOpening())
        return;
    setPane(0, text);
    QMetaObject::invokeMethod(
        this,
        [this, job = std::move(job)] {
            // The window may have been closed between queuing and running.
            if (!m_shutDown)
                job();
        },
        Qt::QueuedConnection);
}

// Reads the chosen site file as a job and takes over its rows when the job finishes. m_import is
// set for the whole read and blocks a second import and other list work. If a session is open, its
// location goes along, so that the job can write the list there itself.
void MainWindow::importSiteList()
{
    if (m_import || m_shutDown)
        return;
    setPane(0, tr("正在读取网址..."));
    std::optional<SessionLocation> session;
    if (m_session && m_session->isOpen())
        session = m_session->location();
    std::unique_ptr<SiteImportJob> job = m_operations.startLoadSiteList(std::move(session));
    // No job means there was nothing to wait for; lastLoad() then holds the outcome to show.
    if (!job) {
        showImport(m_operations.lastLoad(), false);
        return;
    }
    // The file is read on another thread; a run waits for its end (the panel refuses Start).
    m_panel->setImporting(true);
    m_import = new ImportProgress(std::move(job), this);
    connect(m_import, &ImportProgress::finished, this, [this] {
        // Cleared first, so the checks for a running import pass again from here on. The object is
        // in the middle of emitting its signal, so it is deleted later; that also keeps its job
        // usable for the rest of this handler.
        ImportProgress *import = std::exchange(m_import, nullptr);
        import->deleteLater();
        m_panel->setImporting(false);
        if (m_shutDown)
            return;
        // A load that read the file replaces the rows in one reset; their old order is gone.
        bool replaced = false;
        // The connection refers to a local variable and must not outlive this handler. It is cut
        // right after the load, so a later reset cannot set the flag.
        const QMetaObject::Connection watch = connect(
            &m_model, &QAbstractItemModel::modelReset, this, [&replaced] { replaced = true; });
        // Taken before the new rows go in; recordImportIfLoaded() compares it with the id
        // afterwards to see whether the list was replaced.
        const qint64 before = m_model.idOfLoadIndex(0);
        const LoadOutcome &load = m_operations.finishLoadSiteList(import->job());
        disconnect(watch);
        if (load.cancelled) {
            setPane(0, tr("已取消导入网址。"));
            return;
        }
        // Written into the session already, the window only takes its id; a write that failed
        // there is tried here, and says why.
        const qint64 listId = import->job().sessionListId();
        if (listId != 0 && m_session) {
            m_sessionMenu->endChangeView();
            m_session->useImportedList(listId);
        } else {
            recordImportIfLoaded(before);
        }
        showImport(load, replaced);
    });
}

// Reports the outcome of an import: a warning if the file could not be opened, otherwise the
// encoding used. Lines with unreadable bytes add their number to the status text and bring up a
// warning that suggests another encoding.
void MainWindow::showImport(const LoadOutcome &load, bool replaced)
{
    // The rows stay as they were.
    if (!load.opened)
        Prompter::warn(m_view, ReasonText::file(load.problem));
    // The arrow in the header would claim an order that the new rows do not have.
    if (replaced)
        m_view->clearSortIndicator();
    // Sets the counts and a general text in pane 0; the more exact texts below replace that text,
    // so they must come later.
    showListLoaded(load.opened ? load.rows : 0);
    if (!load.opened)
        return;
    const QString encoding = encodingName(load.encoding);
    if (load.replacedLines == 0) {
        setPane(0, tr("加载网址列表结束（编码：%1）。").arg(encoding));
        return;
    }
    setPane(0,
        tr("加载网址列表结束（编码：%1，%2 行含有无法识别的字节）。")
            .arg(encoding)
            .arg(load.replacedLines));
    Prompter::warn(this,
        tr("网址文件按 %1 读取时，有 %2 行含有无法识别的字节（已换成替换字符）。\n\n"
           "如果文件不是 %1 编码，请在“编码”中选择正确的编码后重新导入。")
            .arg(encoding)
            .arg(load.replacedLines));
}

// The name shown to the user. Auto shares the name GBK with Gbk itself.
QString MainWindow::encodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Utf16Le:
        return QStringLiteral("UTF-16 LE");
    case TextEncoding::Utf16Be:
        return QStringLiteral("UTF-16 BE");
    case TextEncoding::Auto:
    case TextEncoding::Gbk:
        break;
    }
    return QStringLiteral("GBK");
}

// Brings the counts in panes 1 and 2 and in the panel up to date after the list has changed. It
// also overwrites pane 0, so callers with a more exact message set it afterwards.
void MainWindow::showListLoaded(int rows)
{
    setPane(0, tr("加载网址列表结束。"));
    setPane(2, tr("网址个数: %1").arg(rows));
    setPane(1, tr("线程: 0"));
    m_panel->setListCount(rows);
}

void MainWindow::showUrlsExported(ListOperations::UrlSet set, int lines)
{
    // Any other set leaves the word empty: 5 valid addresses read \"共导出了 5 个有效网址。\", while 5 from
    // the whole list read \"共导出了 5 个网址。\".
    const QString kind = set == ListOperations::UrlSet::Valid ? tr("有效")
        : set == ListOperations::UrlSet::Invalid              ? tr("无效")
                                                              : QString();
    setPane(0, tr("共导出了 %1 个%2网址。").arg(lines).arg(kind));
}

bool MainWindow::event(QEvent *e)
{
    if (e->type() == QEvent::StatusTip) {
        // Menu prompts show in pane 0 while a menu is open; closing a menu brings back "就绪".
        const QString tip = static_cast<QStatusTipEvent *>(e)->tip();
        if (!m_menuOpen && !tip.isEmpty())
            setPane(0, tip);
        // Handled here for good. QMainWindow would show the tip as a temporary message over pane
        // 0, and an empty tip would clear whatever message is there, such as a refusal notice.
        return true;
    }
    return QMainWindow::event(e);
}

void MainWindow::onRunStarted()
{
    m_runActive = true;
    // The dispatcher's counters are not reset here, so their values at the start are kept and
    // subtracted later: 120 finished before and 150 now means 30 in this run.
    m_startedBefore = m_dispatcher.startedSites();
    m_finishedBefore = m_dispatcher.finishedSites();
    m_runClock.start();
    updateProgress();
}

void MainWindow::onRunEnded()
{
    // "执行完毕" or "用户取消了查询。" ends the bar too, though the last sites may still finish.
    m_runActive = false;
    updateProgress();
    // Once the session has ended the run (with its last worker).
    QMetaObject::invokeMethod(this, &MainWindow::checkChangeAlerts, Qt::QueuedConnection);
}

// Starts the comparison of the finished run with earlier results. Without an open session or a
// recorded run there is nothing to compare. The outcome arrives later through the checked signal,
// in showChangeAlerts().
void MainWindow::checkChangeAlerts()
{
    if (!m_session || !m_session->isOpen() || !m_session->tableRun())
        return;
    // The check reads the session on a connection of its own: what is queued goes in first.
    m_session->flush(2000);
    // Made at the first check and used again after that, so the signal is connected once and an
    // outcome is not shown twice.
    if (!m_alerts) {
        m_alerts = new ChangeAlerts(this);
        connect(m_alerts, &ChangeAlerts::checked, this, &MainWindow::showChangeAlerts);
    }
    SecretFileProblem error;
    m_alerts->check(m_session->location(), *m_session->tableRun(), m_session->name(),
        SecretsFile(SecretsFile::pathBeside(SettingsStore::filePath())).read(&error));
}

// Shows the outcome in up to three places: the status bar, a dock with one line for each change,
// and a desktop notification. Failed deliveries take the status bar before the number of changes.
// An outcome without changes leaves the dock as it was.
void MainWindow::showChangeAlerts(const AlertDelivery::Outcome &outcome)
{
    if (!outcome.failures.isEmpty()) {
        statusBar()->showMessage(
            tr("有 %1 条变化提醒未能发出（%2），已保存在会话中，下次查询后重发")
                .arg(outcome.failures.size())
                .arg(ReasonText::alertFailure(outcome.failures.first())),
            kNoticeMs);
    } else if (!outcome.changes.isEmpty()) {
        statusBar()->showMessage(
            tr("本次查询有 %1 处变化超过了提醒规则").arg(outcome.changes.size()), kNoticeMs);
    }
    if (outcome.changes.isEmpty())
        return;
    // The dock is built when there are first changes to show. Later runs replace its lines and
    // show it again, even if the user had closed it.
    if (!m_alertDock) {
        m_alertDock = new QDockWidget(tr("变化提醒"), this);
        m_alertDock->setObjectName(QStringLiteral("alertChangesDock"));
        m_alertList = new QListWidget(m_alertDock);
        m_alertList->setObjectName(QStringLiteral("alertChangesList"));
        m_alertDock->setWidget(m_alertList);
        addDockWidget(Qt::BottomDockWidgetArea, m_alertDock);
    }
    m_alertList->clear();
    for (const AlertChange &change : outcome.changes)
        m_alertList->addItem(AlertText::line(change));
    m_alertDock->show();
    if (DesktopNotifier::shouldNotify(isActiveWindow(), int(outcome.changes.size())))
        DesktopNotifier::notify(DesktopNotifier::title(int(outcome.changes.size())),
            DesktopNotifier::body(outcome.changes));
}

// Needs an open session, because the schedule belongs to that session's location. The dialog is
// opened without waiting for it and deletes itself on closing, so nothing here may use it
// afterwards.
void MainWindow::showScheduleDialog()
{
    if (!m_session || !m_session->isOpen()) {
        setPane(0, tr("请先打开一个会话。"));
        return;
    }
    // The timer runs the batch command installed beside this program.
    const QString batch
        = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("refscope-batch"));
    auto *dialog = new ScheduleDialog(
        m_session->location(), batch, qEnvironmentVariable("REFSCOPE_CONFIG"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::showAlertRules()
{
    if (!m_session || !m_session->isOpen()) {
        setPane(0, tr("请先打开一个会话。"));
        return;
    }
    // The dialog gets the path of the secrets file beside the settings, the same file that
    // checkChangeAlerts() reads when a run has ended.
    auto *dialog = new AlertRulesDialog(
        m_session->location(), SecretsFile::pathBeside(SettingsStore::filePath()), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Works out the run's progress from the dispatcher's counters. Say 30 sites started, 70 wait and
// 20 are done after 10 seconds: the total is 100, and the 80 left at 2 a second give 40 seconds.
void MainWindow::updateProgress()
{
    if (!m_runActive) {
        m_progress->hide();
        return;
    }
    const int started = static_cast<int>(m_dispatcher.startedSites() - m_startedBefore);
    const int done = static_cast<int>(m_dispatcher.finishedSites() - m_finishedBefore);
    // Waiting rows count only while the run still hands them out. Once that stops, the total
    // shrinks to the sites already started, so the bar can still reach its end.
    const int total = started + (m_runControl.isDispatching() ? m_model.waitingCount() : 0);
    // At least 1, because a progress bar with the range 0 to 0 turns into a busy indicator.
    m_progress->setRange(0, qMax(1, total));
    m_progress->setValue(qBound(0, done, qMax(1, total)));
    // Time left at the pace so far, as the batch command tells it.
    const qint64 ms = m_runClock.elapsed();
    // Before the first site is done there is no pace to go by and the division would be by zero,
    // so a dash is shown.
    const QString left = done > 0 && ms > 0
        ? tr("%1 秒").arg(qRound64(double(total - done) * ms / done / 1000.0))
        : QStringLiteral("-");
    // %v and %m are filled in by the progress bar itself from its value and maximum.
    m_progress->setFormat(tr("%v/%m，剩余 ") + left);
    m_progress->show();
}

// Only at the left or right edge does the bar's width compete with the list's. A floating, hidden,
// top or bottom bar must not change the remembered width or be resized to it.
bool MainWindow::isSideBarBeside() const
{
    const Qt::DockWidgetArea area = dockWidgetArea(m_sideBar);
    return !m_sideBar->isFloating() && m_sideBar->isVisible()
        && (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea);
}

// Only looks at the side bar's resizes; the event always goes on to the base class, so the bar is
// laid out as usual.
bool MainWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_sideBar && e->type() == QEvent::Resize)
        noteSideBarWidth();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::noteSideBarWidth()
{
    // Only a drag of the bar's edge sets the width it comes back to: the mouse is held and the
    // window keeps its width. A short window squeezes the bar without changing that width.
    const bool dragged = !m_restoringSideBar && width() == m_widthAtSideBarResize
        && (QGuiApplication::mouseButtons() & Qt::LeftButton);
    if (dragged && isSideBarBeside())
        m_sideBarWidth = m_sideBar->width();
    // Noted at each resize of the bar for the next comparison. If the window was 1000 wide last
    // time and still is, a held button means a drag of the edge; if it is now 800, the window
    // itself was resized and the wanted width stays.
    m_widthAtSideBarResize = width();
}

void MainWindow::resizeEvent(QResizeEvent *e)
{
    // The base class lays out the docks for the new size first; only then can the bar be seen to
    // be too narrow.
    QMainWindow::resizeEvent(e);
    restoreSideBarWidth();
}

void MainWindow::restoreSideBarWidth()
{
    // The layout gives a growing window's room to the list; the bar takes back what a short
    // window took from it first.
    if (!isSideBarBeside() || m_sideBar->width() >= m_sideBarWidth)
        return;
    // The calls below resize the bar and so reach noteSideBarWidth() through the event filter. The
    // flag keeps that from passing for a drag when the mouse button is held on the window's edge.
    m_restoringSideBar = true;
    resizeDocks({m_sideBar}, {m_sideBarWidth}, Qt::Horizontal);
    // Applies the new layout now, while the flag is still set, rather than in a later event.
    layout()->activate();
    m_restoringSideBar = false;
}

// Asks before closing while workers are running. Without a Prompter the answer counts as no, and
// the window stays open. Once closing is settled, shutdown() runs before the event is accepted.
void MainWindow::closeEvent(QCloseEvent *e)
{
    if (m_dispatcher.runningWorkers() > 0) {
        Prompter *p = Prompter::instance();
        const bool ok = p
            && p->messageBox(this, QString(), tr("还有正在运行的线程。确定要退出吗？"),
                Prompter::Icon::Question, true);
        if (!ok) {
            e->ignore();
            return;
        }
    }
    shutdown();
    e->accept();
}

// Ends the window's work once, whether called from closeEvent() or the destructor. The order
// matters: m_shutDown is set before anything is cancelled, so callbacks set off by the cancelling
// already find it and return early.
void MainWindow::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Only asks the job to stop. The import's finished handler then sees m_shutDown and does not
    // load the rows.
    if (m_import)
        m_import->job().cancel();
    if (m_session && m_session->openJob())
        m_session->openJob()->cancel();
    // The dispatch ticks go on until the program ends; from now on they start nothing.
    m_dispatcher.shutdown();
    // A list operation under way ends without changing anything; its file is not written.
    m_listJob->abandon();
    // A run cut short by closing is not an unclean end: it is not offered again.
    if (m_session && m_session->hasInterruptedRun())
        m_session->endInterrupted();
    // Rows claimed from a shared run and not finished go back to the other machines now.
    if (m_sharedSession)
        m_sharedSession->leaveRun();
    if (m_panel)
        m_panel->saveSettings();
}

void MainWindow::showNetworkSettings()
{
    auto *dialog = new NetworkSettingsDialog(m_settings, m_store, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this] {
        setPane(0, tr("网络设置已保存: ") + NetworkSettingsDialog::summary(m_settings));
    });
    dialog->open();
}

// Asks each ticked kind once through a check of its own. The kinds, the CA file and the proxies
// are tested in that order, and the first that cannot be used ends the attempt with its reason,
// before the dialog or any query exists.
void MainWindow::checkServices()
{
    // Takes over what the controls show now, so kinds ticked since the last run are included.
    m_panel->readControls(false);
    const QueryKindSet kinds = m_settings.kinds();
    if (kinds.isEmpty()) {
        setPane(0, tr("请先勾选要检查的项目。"));
        return;
    }
    RunSettings::CaFileProblem caProblem = RunSettings::CaFileProblem::Unreadable;
    QString caSystemText;
    const auto caFile = RunSettings::checkCaFile(m_settings.caFile, &caProblem, &caSystemText);
    if (!caFile) {
        Prompter::warn(this,
            tr("CA 证书文件无法使用：")
                + NetworkSettingsDialog::caFileText(m_settings.caFile, caProblem, caSystemText));
        return;
    }
    ProxyProblem proxyProblem;
    const auto proxies = m_settings.proxyRotation(&proxyProblem);
    if (!proxies) {
        Prompter::warn(
            this, tr("代理设置无法使用：") + NetworkSettingsDialog::proxyProblemText(proxyProblem));
        return;
    }
    SecretFileProblem secretsError;
    auto check = std::make_unique<ServiceCheck>(m_dispatcher.workers().definitions(),
        m_dispatcher.hosts(),
        std::make_shared<const SecretValues>(
            SecretsFile(SecretsFile::pathBeside(SettingsStore::filePath())).read(&secretsError)));
    // One proxy is picked for the whole check; it does not rotate between the kinds as the name of
    // the setting might suggest.
    check->setProxy(proxies->pick());
    check->setCaFile(*caFile);
    // The dialog takes ownership of the check, so the proxy and the CA file have to be set before
    // this line.
    auto *dialog = new ServiceCheckDialog(std::move(check), kinds, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainWindow::showApiKeys()
{
    auto *dialog = new ApiKeysDialog(*m_dispatcher.workers().definitions(), m_store, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The saved keys are applied only when the dialog is accepted. apply() returns an empty text
    // on success and otherwise the problem, which takes the place of the success message.
    connect(dialog, &QDialog::accepted, this, [this] {
        const QString problem
            = ServiceSetup::apply(m_store, m_dispatcher, m_operations, m_model, m_panel);
        setPane(0, problem.isEmpty() ? tr("API 设置已保存，下次开始查询时生效。") : problem);
    });
    dialog->open();
}

void MainWindow::showAbout()
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(this, tr("关于 refscope"),
            tr("refscope %1\n\n批量查询网站的反向链接、收录、新闻和 PR 数值。")
                .arg(QCoreApplication::applicationVersion()),
            Prompter::Icon::Information, false);
}

// Connects the window to its session and builds the parts that need one. Call it once, after
// construction: it uses the menus, the panel and the view. The window keeps only a pointer, so the
// session must outlive it or at least its last use in shutdown().
void MainWindow::attachSession(SessionControl &session)
{
    m_session = &session;
    connect(m_session, &SessionControl::writeFailed, this,
        [this](const QString &database, const StoreFailure &failure) {
            showWriteFailure(database, ReasonText::store(failure));
        });
    connect(m_session, &SessionControl::writeRecovered, this,
        [this] { setPane(0, tr("会话数据库可以写入了，请按“继续”接着查询。")); });
    // The run goes on meanwhile; the answers wait for the server.
    connect(m_session, &SessionControl::serverUnreachable, this,
        [this] { setPane(0, tr("会话服务器无法连接，正在重试……")); });
    connect(m_session, &SessionControl::serverReachable, this,
        [this] { setPane(0, tr("会话服务器已重新连接。")); });
    // Made before the session menu, which takes it by reference.
    m_sharedSession
        = new SharedSession(m_model, m_settings, session, m_dispatcher, m_runControl, this);
    m_sessionMenu = new SessionMenu(this, m_store, session, *m_sharedSession, m_model, m_runControl,
        m_dispatcher, *m_panel, m_fileMenu, findChild<QAction *>(QStringLiteral("actionQuit")),
        m_viewMenu);
    // The same two conditions as in refuseWhileListBusy(), but without the message, so that the
    // session menu can ask at any time.
    m_sessionMenu->setListBusy([this] { return m_listJob->isRunning() || m_import != nullptr; });
    for (QMenu *menu : m_sessionMenu->menus())
        trackMenu(menu);
    connect(m_sessionMenu, &SessionMenu::statusText, this,
        [this](const QString &text) { setPane(0, text); });
    connect(m_sessionMenu, &SessionMenu::openFailed, this, &MainWindow::updateTitle);
    connect(m_sessionMenu, &SessionMenu::sessionOpened, this, [this] {
        updateTitle();
        showSessionOpened();
    });
    connect(m_view, &ResultView::historyRequested, m_sessionMenu, &SessionMenu::showHistory);
    // The table is about to be replaced: nothing may change its rows meanwhile.
    connect(m_sessionMenu, &SessionMenu::openingChanged, this, [this](bool opening) {
        m_panel->setOpeningSession(opening);
        // The end of an opening must not unlock the rows during a run: with opening false and a
        // run started, the value is still true.
        m_view->setRowsLocked(opening || m_runControl.runStarted());
    });
    connect(m_sharedSession, &SharedSession::workersChanged, this, &MainWindow::showWorkers);
    connect(m_sharedSession, &SharedSession::problem, this,
        [this](const QString &reason) { setPane(0, tr("共享会话出错：") + reason); });
    connect(m_sharedSession, &SharedSession::recovered, this,
        [this] { setPane(0, tr("共享会话已恢复连接。")); });
    connect(m_sharedSession, &SharedSession::rowsArrived, this, &MainWindow::updateProgress);
    // Called after its signals are connected, so whatever it reports from here on reaches the
    // window.
    m_sharedSession->follow();
    updateTitle();
    // The session open from the start is a recent one too.
    if (m_session->isOpen())
        m_sessionMenu->rememberSession(m_session->path());
    // A list may already be loaded when the session is attached; its counts are shown at once,
    // since the sessionOpened signal will not come for it.
    if (m_model.rows() > 0)
        showSessionOpened();
}

// Shows the counts of the session just opened. showListLoaded() goes first because it also writes
// pane 0, which the summary then replaces.
void MainWindow::showSessionOpened()
{
    showListLoaded(m_model.rows());
    if (!m_session || !m_session->isOpen())
        return;
    // A negative number means the session has no count, so the rows are gone through here one by
    // one. With 100 rows and 7 invalid ones, the text gives 93 valid.
    int invalid = m_session->invalidRowsRead();
    if (invalid < 0) {
        invalid = 0;
        for (int row = 0; row < m_model.rows(); ++row)
            invalid += ListCleaner::isInvalid(m_model, row) ? 1 : 0;
    }
    setPane(0,
        tr("已打开会话“%1”：共 %2 个网址，有效 %3 个，无效 %4 个。")
            .arg(SessionMenu::shownName(*m_session))
            .arg(m_model.rows())
            .arg(m_model.rows() - invalid)
            .arg(invalid));
}

void MainWindow::updateTitle()
{
    if (m_session && m_session->isOpen())
        setWindowTitle(displayTitle() + QStringLiteral(" - ") + SessionMenu::shownName(*m_session));
    else
        setWindowTitle(displayTitle());
}

// An unchanged first id means the import did not replace the list, and recording it again would be
// wrong. Otherwise the new list is written to the session, and a failed write is reported at once.
void MainWindow::recordImportIfLoaded(qint64 idBefore)
{
    if (!m_session || m_model.idOfLoadIndex(0) == idBefore)
        return;
    m_sessionMenu->endChangeView();
    if (!m_session->recordImport(m_settings.urlFilePath))
        showWriteFailure(m_session->path(), ReasonText::store(m_session->lastFailure()));
}

void MainWindow::showWriteFailure(const QString &database, const QString &reason)
{
    const bool server = m_session && m_session->isServer();
    // One call to arg() with three texts fills the places in a single pass, so a percent sign in
    // the path or the reason is not taken for another place. A server's name is shown as it is;
    // only a file path gets the platform's separators.
    const QString text = tr("无法写入会话数据库：%1\n\n%2\n\n查询已暂停，已保存的结果不会丢失。%3")
                             .arg(server ? database : QDir::toNativeSeparators(database), reason,
                                 server ? tr("请检查与服务器的连接后按“继续”。")
                                        : tr("请腾出磁盘空间后按“继续”。"));
    // Set before the message box, so the status bar already tells of the pause while the box is
    // open.
    setPane(0, tr("无法写入会话数据库，查询已暂停。"));
    if (Prompter *p = Prompter::instance())
        p->messageBox(
            this, QCoreApplication::applicationName(), text, Prompter::Icon::Critical, false);
}

// Does nothing until attachSession() has made the session menu.
void MainWindow::offerResume()
{
    if (m_sessionMenu)
        m_sessionMenu->offerResume();
}

void MainWindow::showError(const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(
            m_view, QCoreApplication::applicationName(), text, Prompter::Icon::Critical, false);
}

// Common path of the exports: choose a file, copy the table, write it as a list job, then report.
// write gets the copy and should use only values it has captured, not the window; tell gets the
// number of lines, or 0 after an error.
void MainWindow::startExport(Prompter::ExportFileChoice (*choose)(QObject *, const QString &),
    const QString &name, ExportWrite write, std::function<void(int lines)> tell)
{
    // The file is chosen before the table is copied, so a cancelled dialog costs no copy, and the
    // file holds the cells as they were when the choice was made.
    const Prompter::ExportFileChoice file = choose(m_view, m_operations.proposedPath(name));
    if (file.path.isEmpty()) {
        setPane(0, tr("已取消导出。"));
        return;
    }
    // The copy is the table as it is now: a run goes on writing cells meanwhile.
    std::shared_ptr<const ResultModel> table = m_model.copy();
    auto outcome = std::make_shared<ExportOutcome>();
    startListJob([table, outcome, file, write = std::move(write)](
                     ListProgress &progress) { *outcome = write(*table, file, progress); },
        [this, outcome, file, tell = std::move(tell)](bool) {
            // A cancel that came after the file was written changes nothing.
            if (outcome->cancelled) {
                setPane(0, tr("已取消导出。"));
                return;
            }
            // The outcome is noted before it is tested, so a failed export is passed on as well.
            m_operations.noteExport(file.path, *outcome);
            if (!outcome->ok) {
                showError(ReasonText::file(outcome->problem));
                tell(0);
                return;
            }
            tell(outcome->lines);
        });
}

void MainWindow::exportUrls(ListOperations::UrlSet set)
{
    // An empty list has nothing to write: no file is asked for.
    if (m_model.rows() == 0) {
        showUrlsExported(set, 0);
        return;
    }
    startExport(
        ExportFileChooser::text, QStringLiteral("urls_export.txt"),
        [set](
            const ResultModel &table, const Prompter::ExportFileChoice &f, ListProgress &progress) {
            // The set travels to the writer as a plain number, so the order of the values in
            // UrlSet must match what writeUrls() expects.
            return ListExporter::writeUrls(table, int(set), f.path, f.encoding, &progress);
        },
        [this, set](int lines) { showUrlsExported(set, lines); });
}

void MainWindow::exportResults()
{
    if (m_model.rows() == 0) {
        setPane(0, tr("共导出了 %1 条列表数据。").arg(0));
        return;
    }
    // The rows the filter shows, or all of them, as the bar says; the filter of the panel as
    // it is now.
    const std::function<bool(int row)> include = m_filterBar->exportedRows();
    // Copied into locals because the job must not read m_settings: the panel may change the filter
    // while the file is being written.
    const int item = m_settings.filterItem;
    const qint64 min = m_settings.filterMin;
    const qint64 max = m_settings.filterMax;
    startExport(
        ExportFileChooser::csv, QStringLiteral("result_export.csv"),
        [include, item, min, max](
            const ResultModel &table, const Prompter::ExportFileChoice &f, ListProgress &progress) {
            return ListExporter::writeResults(
                table, f.path, item, min, max, include, f.encoding, f.headerRow, &progress);
        },
        [this](int lines) { setPane(0, tr("共导出了 %1 条列表数据。").arg(lines)); });
}

// The texts pane 0 shows for a run. NoWorkers leaves the switch and gets the last text, which a
// value without a case would get too.
QString MainWindow::phaseText(RunControl::Phase phase)
{
    switch (phase) {
    case RunControl::Phase::Checking:
        return tr("正在检查...");
    case RunControl::Phase::Running:
        return tr("正在执行...");
    case RunControl::Phase::Paused:
        return tr("暂停运行...");
    case RunControl::Phase::Halted:
        return tr("停止运行！");
    case RunControl::Phase::Done:
        return tr("执行完毕");
    case RunControl::Phase::Cancelled:
        return tr("用户取消了查询。");
    case RunControl::Phase::NoWorkers:
        break;
    }
    return tr("无法启动查询线程，运行已停止。");
}

// The limit is added only when it is above 0: 5 running with a limit of 20 reads \"线程: 5（上限 20）\",
// with 0 just \"线程: 5\".
QString MainWindow::workerCountText(int running, int raisedLimit)
{
    if (raisedLimit > 0)
        return tr("线程: %1（上限 %2）").arg(running).arg(raisedLimit);
    return tr("线程: %1").arg(running);
}

QString MainWindow::workersText(const QList<WorkerActivity> &workers)
{
    QStringList parts;
    for (const WorkerActivity &w : workers) {
        // Whole seconds and minutes, rounded down: 1999 ms gives 1 and reads as just now, 119
        // seconds are still shown as seconds, and 150 seconds become 2 minutes.
        const qint64 seconds = w.idleMs / 1000;
        const QString seen = seconds < 2 ? tr("刚刚")
            : seconds < 120              ? tr("%1 秒前").arg(seconds)
                                         : tr("%1 分钟前").arg(seconds / 60);
        parts << tr("%1 完成 %2 行（%3）").arg(w.worker).arg(w.doneRows).arg(seen);
    }
    return parts.join(tr("；"));
}

void MainWindow::showWorkers()
{
    const QList<WorkerActivity> &workers = m_sharedSession->workers();
    // The label disappears when no worker is listed, and its old text is left alone, since nobody
    // sees it.
    m_workers->setVisible(!workers.isEmpty());
    if (workers.isEmpty())
        return;
    QString text = workersText(workers);
    // Must come before the tooltip: replace() below changes text itself, turning the separators
    // into line breaks. It looks for the same translated separator that workersText() joined with,
    // so both have to use the same source string.
    m_workers->setText(tr("共享会话：") + text);
    m_workers->setToolTip(text.replace(tr("；"), QStringLiteral("\n")));
}
