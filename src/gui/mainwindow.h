#pragma once

#include "run/alertdelivery.h"

#include "core/prompter.h"
#include "run/listjob.h"
#include "run/listoperations.h"
#include "run/runcontrol.h"
#include "store/workeractivity.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <functional>

class ChangeAlerts;
class ControlPanel;
class Dispatcher;
class ImportProgress;
class ListJobProgress;
class QDockWidget;
class QLabel;
class QListWidget;
class QMenu;
class QProgressBar;
class ResultFilterBar;
class ResultModel;
class ResultView;
class RunSettings;
class ServicePanel;
class SessionControl;
class SessionMenu;
class SettingsStore;
class SharedSession;
class SideBar;
class SiteFileDrop;

// The main window: menu bar, the three-pane status bar, the side bar with the control panel at
// the left and the result list filling the rest. It carries out the panel's and the list's
// requests, imports a site file dropped onto it and shows every status text.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    // How long a notice (a service refusing us) stays over the progress pane.
    static constexpr int kNoticeMs = 10000;

    MainWindow(SettingsStore &store, RunSettings &settings, RunControl &runControl,
        ResultModel &model, Dispatcher &dispatcher, ListOperations &operations,
        QWidget *parent = nullptr);
    ~MainWindow() override;

    ResultView *view() const { return m_view; }
    ResultFilterBar *filterBar() const { return m_filterBar; }
    ServicePanel *servicePanel() const { return m_servicePanel; }
    SideBar *sideBar() const { return m_sideBar; }
    ControlPanel *panel() const { return m_panel; }
    // Status pane 0, 1 or 2 as shown.
    QString paneText(int pane) const;
    QProgressBar *progressBar() const { return m_progress; }
    // The window title: the display title alone, never a document name.
    static QString displayTitle();
    // Ends running workers at once and saves the settings; runs once.
    void shutdown();
    // The side bar's width when docked at the left or right and the window has room: the
    // default, or the width its edge was last dragged to.
    int sideBarWidth() const { return m_sideBarWidth; }

    // Sessions: the File menu's session entries, the change view, a row's history (the
    // SessionMenu), the title.
    void attachSession(SessionControl &session);
    SessionMenu *sessionMenu() const { return m_sessionMenu; }
    // After an unclean end: asks whether to go on with what the run left, and starts it.
    void offerResume();
    // The title: the display title and the session's name.
    void updateTitle();
    // The progress pane's text of a run's phase, and the worker pane's.
    static QString phaseText(RunControl::Phase phase);
    static QString workerCountText(int running, int raisedLimit);
    // The processes at work on a shared session, as the status bar tells them.
    static QString workersText(const QList<WorkerActivity> &workers);
    // A file encoding as the status bar names it.
    static QString encodingName(TextEncoding encoding);
    SharedSession *sharedSession() const { return m_sharedSession; }
    // The list operation under way (sort, clean-up, export), if any.
    ListJob *listJob() const { return m_listJob; }
    // Lists of at least this many rows are sorted, cleaned up and exported on a thread; a
    // smaller one at once.
    static constexpr int kThreadedRows = 20000;
    void setThreadedRows(int rows) { m_threadedRows = rows; }

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void createMenus();
    void createLanguageMenu(QMenu *viewMenu);
    // 工具 > 检查服务 and 工具 > API 密钥.
    void checkServices();
    void showApiKeys();
    // 工具 > 定时查询 and 工具 > 变化提醒; after a run, its changes past the list's rules.
    void showScheduleDialog();
    void showAlertRules();
    void checkChangeAlerts();
    void showChangeAlerts(const AlertDelivery::Outcome &outcome);
    // Menu prompts in pane 0 while the menu is open, "就绪" when it closes.
    void trackMenu(QMenu *menu);
    void createStatusBar();
    void connectPanel();
    void connectView();
    // The filter bar over the list, and the list's deletions into the session.
    QWidget *createListArea();
    void connectRowDeletion();
    void acceptSiteFileDrops();
    void setPane(int pane, const QString &text);
    // Shows what is about to happen, then does it once the text has been drawn.
    void runAfterShowing(const QString &text, std::function<void()> job);
    // Reads the site file on another thread; its rows take the table's place once it ends.
    void importSiteList();
    // How a load went: the warnings and the counts.
    void showImport(const LoadOutcome &load, bool replaced);
    void showListLoaded(int rows);
    // Warns and says true while a session's table is being read.
    bool refuseWhileOpening();
    // The list's counts once a session has put its table in place.
    void showSessionOpened();
    void showUrlsExported(ListOperations::UrlSet set, int lines);
    void onRunStarted();
    void onRunEnded();
    void updateProgress();
    void showNetworkSettings();
    bool isSideBarBeside() const;
    void noteSideBarWidth();
    void restoreSideBarWidth();
    void showAbout();
    void showWorkers();
    void showWriteFailure(const QString &database, const QString &reason);
    // An error box over the list, titled with the program's name.
    void showError(const QString &text);
    // A list operation: work on a copy of the table (or a thread), then done here. Refused,
    // saying so, while another runs.
    bool refuseWhileListBusy();
    void startListJob(ListJob::Work work, ListJob::Done done);
    void sortList(int column, Qt::SortOrder order);
    // Finds the rows to delete on a copy of the table, deletes them in one step and tells the
    // number.
    void cleanList(const QString &text,
        std::vector<quint32> (*find)(const ResultModel &, ListProgress *),
        const std::function<void(int deleted)> &tell);
    // Asks for the file through choose, then writes it from a copy of the table through write,
    // and tells the lines written (0 when the write failed, after its error box).
    using ExportWrite = std::function<ExportOutcome(
        const ResultModel &table, const Prompter::ExportFileChoice &file, ListProgress &progress)>;
    void startExport(Prompter::ExportFileChoice (*choose)(QObject *, const QString &),
        const QString &name, ExportWrite write, std::function<void(int lines)> tell);
    void exportUrls(ListOperations::UrlSet set);
    void exportResults();
    // Loading the model from a file made a new load: it becomes the session's list.
    void recordImportIfLoaded(qint64 idBefore);

    SettingsStore &m_store;
    RunSettings &m_settings;
    RunControl &m_runControl;
    ResultModel &m_model;
    Dispatcher &m_dispatcher;
    ListOperations &m_operations;
    ResultView *m_view = nullptr;
    ResultFilterBar *m_filterBar = nullptr;
    ServicePanel *m_servicePanel = nullptr;
    ControlPanel *m_panel = nullptr;
    SideBar *m_sideBar = nullptr;
    QLabel *m_panes[3] = {nullptr, nullptr, nullptr};
    QProgressBar *m_progress = nullptr;
    SiteFileDrop *m_drop = nullptr;
    // The site file being read, if any.
    ImportProgress *m_import = nullptr;
    SessionControl *m_session = nullptr;
    ChangeAlerts *m_alerts = nullptr;
    // The changes of the last run past the rules, beside the change view.
    QDockWidget *m_alertDock = nullptr;
    QListWidget *m_alertList = nullptr;
    SharedSession *m_sharedSession = nullptr;
    SessionMenu *m_sessionMenu = nullptr;
    ListJob *m_listJob = nullptr;
    ListJobProgress *m_listJobProgress = nullptr;
    int m_threadedRows = kThreadedRows;
    QLabel *m_workers = nullptr;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_viewMenu = nullptr;
    bool m_menuOpen = false;
    bool m_shutDown = false;
    // From Start until the run is done or stopped; the progress bar shows only then.
    bool m_runActive = false;
    int m_sideBarWidth = 0;
    // The window's width at the side bar's last resize, to tell a drag of the bar's edge from
    // a resize of the window.
    int m_widthAtSideBarResize = -1;
    bool m_restoringSideBar = false;
    // The dispatcher's worker counts when this run started.
    qint64 m_startedBefore = 0;
    qint64 m_finishedBefore = 0;
    QElapsedTimer m_runClock;
};
