#pragma once

#include "run/sessioncontrol.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ControlPanel;
class Dispatcher;
class QAction;
class QMenu;
class QWidget;
class ResultModel;
class RunControl;
class SettingsStore;
struct SessionLocation;
class SharedSession;

// The window's sessions: the File menu's 新建会话, 打开会话 (a file or a server), 最近的会话,
// 会话中的列表 and 导出历史, the 变化 view, a row's history, the server session dialog and the
// resume offer after an unclean end. The window owns it and tells what it reports.
class SessionMenu final : public QObject
{
    Q_OBJECT

public:
    // The window's list work: a session is not opened under it.
    void setListBusy(std::function<bool()> busy) { m_listBusy = std::move(busy); }
    // The entries go into fileMenu before before, the change view at the end of viewMenu;
    // dialogs and boxes belong to window.
    SessionMenu(QWidget *window, SettingsStore &store, SessionControl &session,
        SharedSession &shared, ResultModel &model, RunControl &runControl, Dispatcher &dispatcher,
        ControlPanel &panel, QMenu *fileMenu, QAction *before, QMenu *viewMenu);

    // The submenus, for the window's menu prompts.
    QList<QMenu *> menus() const;
    // The most recent sessions opened, newest first: files, and server URLs without their
    // password.
    static QStringList recentSessions(const SettingsStore &store);
    // The session opened last from the menu (a file, or a server URL without its password);
    // empty when none was.
    static QString lastSession(const SettingsStore &store);
    // The session's name as the window shows it: the default session's in the language in force.
    static QString shownName(const SessionControl &session);
    // Forgets the session to open at the next start (it is gone), at once.
    static void forgetLastSession(SettingsStore &store);
    // After an unclean end: asks whether to go on with what the run left, and starts it.
    void offerResume();
    // A file, or a server URL (its password left to PGPASSWORD or ~/.pgpass).
    void openSession(const QString &path);
    // The session goes first in 最近的会话 and is the one the next start opens; written at once,
    // so a crash does not lose it.
    void rememberSession(const QString &path);
    // A new list came into the table: there is nothing to compare it with yet.
    void endChangeView();
    // The history chart of a row's site.
    void showHistory(int row);
    // The titles of the kinds' columns, in kind order.
    QStringList kindTitles() const;

Q_SIGNALS:
    // A session was opened and the table is its own.
    void sessionOpened();
    // An open failed; the table stays in the session it was in.
    void openFailed();
    void statusText(const QString &text);
    // A session's table is being read on another thread, or no longer.
    void openingChanged(bool opening);

private:
    void newSession();
    void chooseSession();
    // The server session dialog, starting from url (the last server's when empty) and telling
    // why the last try failed.
    void chooseServerSession(const QString &url = {}, const QString &problem = {});
    void openServerSession(const SessionLocation &location);
    void sessionChanged();
    void failedOpen();
    void fillRecentMenu();
    // 会话中的列表: the session's lists by name and group; one chosen becomes the table.
    void fillListsMenu();
    void exportHistory();
    void exportReport();
    void showChanges(bool on);
    bool refuseWhileRunning();
    // Whether a list operation or an import is under way (the window's), asked before a session
    // replaces the table.
    std::function<bool()> m_listBusy;
    // After startOpen or startShowList: opened or failed now, or once the read on its thread
    // ends (a cancel only says so).
    void readSession(SessionControl::OpenStart start, const std::function<void()> &opened,
        const std::function<void()> &failed);
    // After a failed open: which session the table is still kept in.
    QString keptSessionText() const;

    QWidget *m_window;
    SettingsStore &m_store;
    SessionControl &m_session;
    SharedSession &m_shared;
    ResultModel &m_model;
    RunControl &m_runControl;
    Dispatcher &m_dispatcher;
    ControlPanel &m_panel;
    QMenu *m_openMenu = nullptr;
    QMenu *m_recentMenu = nullptr;
    QMenu *m_listsMenu = nullptr;
    QAction *m_changeAction = nullptr;
};
