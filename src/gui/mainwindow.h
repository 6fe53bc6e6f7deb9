#pragma once

#include <QMainWindow>
#include <QPointer>

class ResultView;
class ControlPanel;
class SideBar;
class ListController;
class QLabel;
class QMenu;
class QProgressBar;
class ResultModel;
class RunControl;
class RunSettings;

// The main window: menu bar, the three-pane status bar, the side bar with the control panel at
// the left and the result list filling the rest. It relays the panel's requests to the view,
// shows every status text of a run and owns the run's timers (through RunControl).
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow(RunSettings &settings, RunControl &runControl, ResultModel &model,
        ListController &controller, QWidget *parent = nullptr);
    ~MainWindow() override;

    ResultView *view() const { return m_view; }
    SideBar *sideBar() const { return m_sideBar; }
    ControlPanel *panel() const { return m_panel; }
    // Status pane 0, 1 or 2 as shown.
    QString paneText(int pane) const;
    QProgressBar *progressBar() const { return m_progress; }
    // The window title: the display title alone, never a document name.
    static QString displayTitle();
    // Ends running workers at once and saves the settings; runs once.
    void shutdown();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void createMenus();
    // Menu prompts in pane 0 while the menu is open, "就绪" when it closes.
    void trackMenu(QMenu *menu);
    void createStatusBar();
    void setPane(int pane, const QString &text);
    void relay(int request, const QString &text, int viewMessage, qint64 lParam);
    void updateProgress();
    void showAbout();

    RunSettings &m_settings;
    RunControl &m_runControl;
    ResultModel &m_model;
    ListController &m_controller;
    ResultView *m_view = nullptr;
    ControlPanel *m_panel = nullptr;
    SideBar *m_sideBar = nullptr;
    QLabel *m_panes[3] = {nullptr, nullptr, nullptr};
    QProgressBar *m_progress = nullptr;
    bool m_menuOpen = false;
    bool m_shutDown = false;
    // The list's worker counts when this run started.
    qint64 m_startedBefore = 0;
    qint64 m_finishedBefore = 0;
};
