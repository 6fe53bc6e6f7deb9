/*
 * Creates, opens and switches sessions from the menus, and exports or charts what they hold.
 * Files, servers and lists each start an open and pass its outcome to readSession(), which calls
 * one of two callbacks, at once or when a background job has ended. Success leads to
 * sessionChanged(), and a file or server session is then also remembered in the settings. Menu
 * commands that would change the session first ask refuseWhileRunning(), so that it is not
 * replaced under a run, an open or a list operation.
 */
#include "gui/sessionmenu.h"
#include "gui/exportfilechooser.h"
#include "gui/reasontext.h"

#include "core/prompter.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "gui/controlpanel.h"
#include "gui/historychart.h"
#include "gui/importprogress.h"
#include "gui/reportdialog.h"
#include "gui/serversessiondialog.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/sessioncontrol.h"
#include "run/sessionopenjob.h"
#include "run/sharedsession.h"
#include "store/schedulestore.h"
#include "store/sessionlocation.h"
#include "store/sessionstore.h"
#include "table/resultmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kRecentCount = 8;
const QString kCurrentKey = QStringLiteral("sessions/current");

// The slots count from 1: sessions/recent1 is the latest, sessions/recent8 the oldest.
QString recentKey(int i)
{
    return QStringLiteral("sessions/recent%1").arg(i);
}
} // namespace

QString SessionMenu::shownName(const SessionControl &session)
{
    return session.isDefault() ? tr("默认会话") : session.name();
}

SessionMenu::SessionMenu(QWidget *window, SettingsStore &store, SessionControl &session,
    SharedSession &shared, ResultModel &model, RunControl &runControl, Dispatcher &dispatcher,
    ControlPanel &panel, QMenu *fileMenu, QAction *before, QMenu *viewMenu)
    : QObject(window)
    , m_window(window)
    , m_store(store)
    , m_session(session)
    , m_shared(shared)
    , m_model(model)
    , m_runControl(runControl)
    , m_dispatcher(dispatcher)
    , m_panel(panel)
{
    // Each entry goes in front of the same action, so the menu shows them in the order of these
    // calls.
    auto add = [&](const QString &text, const char *name, const QString &tip, auto slot) {
        auto *action = new QAction(text, fileMenu);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
        fileMenu->insertAction(before, action);
        return action;
    };
    add(tr("新建会话"), "actionNewSession", tr("新建一个空的会话文件"), &SessionMenu::newSession);
    m_openMenu = new QMenu(tr("打开会话"), fileMenu);
    m_openMenu->setObjectName(QStringLiteral("menuOpenSession"));
    fileMenu->insertMenu(before, m_openMenu);
    const auto addOpen = [&](const QString &text, const char *name, const QString &tip, auto slot) {
        QAction *action = m_openMenu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, slot);
    };
    addOpen(
        tr("文件..."), "actionOpenSession", tr("打开一个会话文件"), &SessionMenu::chooseSession);
    // Wrapped in a lambda because triggered() brings a bool, while chooseServerSession() takes two
    // strings, left at their defaults here.
    addOpen(tr("服务器..."), "actionOpenServerSession",
        tr("打开 PostgreSQL 服务器上多台机器共用的会话"), [this] { chooseServerSession(); });
    m_recentMenu = new QMenu(tr("最近的会话"), fileMenu);
    m_recentMenu->setObjectName(QStringLiteral("menuRecentSessions"));
    fileMenu->insertMenu(before, m_recentMenu);
    connect(m_recentMenu, &QMenu::aboutToShow, this, &SessionMenu::fillRecentMenu);
    m_listsMenu = new QMenu(tr("会话中的列表"), fileMenu);
    m_listsMenu->setObjectName(QStringLiteral("menuSessionLists"));
    fileMenu->insertMenu(before, m_listsMenu);
    // Filled each time the menu opens, so it shows the lists and row counts stored at that moment.
    connect(m_listsMenu, &QMenu::aboutToShow, this, &SessionMenu::fillListsMenu);
    add(tr("导出历史..."), "actionExportHistory", tr("把每个网址历次查询的数值导出为 CSV 文件"),
        &SessionMenu::exportHistory);
    add(tr("导出报告..."), "actionExportReport",
        tr("为客户导出 HTML 或 PDF 报告：最新数值、变化、走势图与失败的项"),
        &SessionMenu::exportReport);
    fileMenu->insertSeparator(before);
    fillRecentMenu();

    m_changeAction = viewMenu->addAction(tr("变化"));
    m_changeAction->setObjectName(QStringLiteral("actionChangeView"));
    m_changeAction->setCheckable(true);
    m_changeAction->setStatusTip(tr("每个数值旁显示与上一次查询相比的变化"));
    // Bound to toggled() and not triggered(), so that endChangeView(), which only clears the tick,
    // also gets to showChanges().
    connect(m_changeAction, &QAction::toggled, this, &SessionMenu::showChanges);
}

QList<QMenu *> SessionMenu::menus() const
{
    return {m_openMenu, m_recentMenu, m_listsMenu};
}

// Empty slots are skipped, so the result has no gaps and may be shorter than kRecentCount.
QStringList SessionMenu::recentSessions(const SettingsStore &store)
{
    QStringList paths;
    for (int i = 1; i <= kRecentCount; ++i) {
        const QString path = store.textValue(recentKey(i));
        if (!path.isEmpty())
            paths << path;
    }
    return paths;
}

QString SessionMenu::lastSession(const SettingsStore &store)
{
    return store.textValue(kCurrentKey);
}

// Clears only the session to open at the next start; the recent list keeps it.
void SessionMenu::forgetLastSession(SettingsStore &store)
{
    store.setText(kCurrentKey, QString());
    store.sync();
}

// Moves the path to the front without a duplicate: A, B, C becomes C, A, B when C is opened. To be
// called only after a successful open, or the next start would try a session that cannot be read.
void SessionMenu::rememberSession(const QString &path)
{
    QStringList paths = recentSessions(m_store);
    paths.removeAll(path);
    paths.prepend(path);
    // value() gives an empty string past the end, which clears unused slots; a ninth path is not
    // written and so drops out.
    for (int i = 1; i <= kRecentCount; ++i)
        m_store.setText(recentKey(i), paths.value(i - 1));
    // Written at once, not at the close: after a crash the next start opens it again.
    m_store.setText(kCurrentKey, path);
    m_store.sync();
    // A disabled menu never asks for its items: it is filled now.
    fillRecentMenu();
}

void SessionMenu::fillRecentMenu()
{
    m_recentMenu->clear();
    const QStringList paths = recentSessions(m_store);
    for (const QString &path : paths) {
        // Only the shown text gets native separators. The action keeps the stored path, so that
        // rememberSession() finds its duplicate again.
        const QString shown
            = SessionLocation::isServerUrl(path) ? path : QDir::toNativeSeparators(path);
        QAction *action = m_recentMenu->addAction(shown);
        action->setStatusTip(tr("打开会话 %1").arg(shown));
        connect(action, &QAction::triggered, this, [this, path] { openSession(path); });
    }
    m_recentMenu->setEnabled(!paths.isEmpty());
}

// Returns true when the caller must give up; the user has then been told why. It has to come
// before anything is changed.
bool SessionMenu::refuseWhileRunning()
{
    if (m_session.isOpening()) {
        Prompter::warn(m_window, tr("正在打开会话，请等它打开后再试。"));
        return true;
    }
    // The callback is optional, and unset it counts as not busy.
    if (m_listBusy && m_listBusy()) {
        Prompter::warn(m_window, tr("正在处理列表，请等它完成或取消后再试。"));
        return true;
    }
    // Both must be at rest: a worker still running refuses as well, even when no run is marked as
    // started.
    if (!m_runControl.runStarted() && m_dispatcher.runningWorkers() == 0)
        return false;
    Prompter::warn(m_window, tr("请先停止查询。"));
    return true;
}

// SQLite keeps its -wal and -shm files beside the database under the same name, so they are
// removed with it; a log left behind would belong to the old database.
void SessionMenu::newSession()
{
    if (refuseWhileRunning())
        return;
    Prompter *p = Prompter::instance();
    // Without a prompter the path stays empty, which ends the command just as a cancelled choice
    // does.
    const QString path = p
        ? p->saveFileName(m_window, tr("新会话.db"), tr("会话文件 (*.db);;所有文件 (*)"),
            QStringLiteral("db"), true, nullptr)
        : QString();
    if (path.isEmpty())
        return;
    // The user agreed to replace the file: a new session starts empty.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    openSession(path);
}

void SessionMenu::chooseSession()
{
    if (refuseWhileRunning())
        return;
    Prompter *p = Prompter::instance();
    const QString path
        = p ? p->openFileName(m_window, QString(), tr("会话文件 (*.db);;所有文件 (*)")) : QString();
    if (!path.isEmpty())
        openSession(path);
}

void SessionMenu::openSession(const QString &path)
{
    // Asked here too, since the recent menu comes straight to this method.
    if (refuseWhileRunning())
        return;
    // The recent list mixes files and server URLs. A URL that parses is opened directly, without a
    // password if it holds none; one that does not parse goes to the dialog together with the
    // reason.
    if (SessionLocation::isServerUrl(path)) {
        SessionLocation location;
        SessionLocation::UrlProblem problem;
        if (SessionLocation::parseServerUrl(path, &location, &problem))
            openServerSession(location);
        else
            chooseServerSession(path, tr("地址无法使用：") + ReasonText::serverUrl(problem));
        return;
    }
    // The baselines of the change view came from the session being left. The view goes off before
    // the read and stays off even if the open fails.
    endChangeView();
    readSession(
        m_session.startOpen(SessionLocation::sqliteFile(path)),
        [this, path] {
            rememberSession(path);
            sessionChanged();
            // Comes last because it may start a run at once; the sharing, the window and the
            // settings must have followed the new session by then.
            offerResume();
        },
        [this, path] {
            failedOpen();
            Prompter::warn(m_window,
                tr("无法打开会话：%1\n\n%2\n\n%3")
                    .arg(QDir::toNativeSeparators(path), ReasonText::store(m_session.lastFailure()),
                        keptSessionText()));
        });
}

// Calls opened or failed before it returns unless the start is Reading; then a progress window
// follows the job and the call comes later. The callbacks can thus outlive the caller's locals and
// must capture them by value.
void SessionMenu::readSession(SessionControl::OpenStart start, const std::function<void()> &opened,
    const std::function<void()> &failed)
{
    if (start != SessionControl::OpenStart::Reading) {
        (start == SessionControl::OpenStart::Opened ? opened : failed)();
        return;
    }
    // The job is the session control's: a close stops it without a word.
    const QPointer<SessionOpenJob> job = m_session.openJob();
    // The job may vanish while the progress window is up, so each use tests the pointer; a job
    // that has gone reads as 1000, which is complete.
    auto *progress = new ImportProgress(QStringLiteral("openProgress"), tr("正在打开会话..."),
        {[job] { return job ? job->permille() : 1000; },
            [job] {
                if (job)
                    job->cancel();
            },
            {}, {}},
        m_window);
    connect(job, &SessionOpenJob::finished, progress, &ImportProgress::workFinished);
    // A job destroyed without having finished must end the wait too, or the progress window would
    // stay open.
    connect(job, &QObject::destroyed, progress, &ImportProgress::workFinished);
    connect(progress, &ImportProgress::finished, this, [this, progress, job, opened, failed] {
        progress->deleteLater();
        // A vanished job counts as cancelled: there is no failure to report.
        const bool cancelled = !job || job->isCancelled();
        // The result is tested before the cancel flag, so an open that succeeds still counts when
        // the cancel came too late.
        const bool ok = job && m_session.finishOpen();
        // Sent before the callbacks, because these may show a dialog or start a run and the
        // opening must be over by then.
        Q_EMIT openingChanged(false);
        if (ok)
            opened();
        else if (cancelled)
            Q_EMIT statusText(tr("已取消打开会话。%1").arg(keptSessionText()));
        else
            failed();
    });
    // Paired with the false above. An outcome known at once sends neither.
    Q_EMIT openingChanged(true);
}

// Common to files and servers. A list that cannot be read does not come here, as it only reports
// in the status line.
void SessionMenu::failedOpen()
{
    m_shared.follow();
    Q_EMIT openFailed();
    Q_EMIT statusText(keptSessionText());
}

// A failed or cancelled open may leave the former session in use, so the text depends on what is
// open now.
QString SessionMenu::keptSessionText() const
{
    if (m_session.isOpen())
        return tr("仍在使用会话“%1”。").arg(shownName(m_session));
    return tr("没有打开的会话，查询结果不会保存。");
}

void SessionMenu::chooseServerSession(const QString &url, const QString &problem)
{
    if (refuseWhileRunning())
        return;
    QString start = url;
    // With no URL given, the latest server session is offered: rememberSession() puts the newest
    // first, so the first match is the right one.
    if (start.isEmpty()) {
        const QStringList recent = recentSessions(m_store);
        const auto server = std::find_if(recent.cbegin(), recent.cend(),
            [](const QString &path) { return SessionLocation::isServerUrl(path); });
        if (server != recent.cend())
            start = *server;
    }
    auto *dialog = new ServerSessionDialog(start, problem, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
        [this, dialog] { openServerSession(dialog->location()); });
    // open() returns at once, so the rest happens in the accepted handler. The close deletes the
    // dialog only later, from the event loop, and its location can still be read there.
    dialog->open();
}

void SessionMenu::openServerSession(const SessionLocation &location)
{
    endChangeView();
    readSession(
        m_session.startOpen(location),
        [this, location] {
            // Never the password.
            rememberSession(location.displayName());
            sessionChanged();
        },
        [this, location] {
            // The dialog then comes back with the same address and the reason, so the user can go
            // round until an open succeeds or the dialog is cancelled.
            failedOpen();
            // Asked again, with why: most often the password the server wants.
            chooseServerSession(location.displayName(),
                tr("无法打开会话：") + ReasonText::store(m_session.lastFailure()));
        });
}

// Runs after a session was opened and also after a switch to another list of the same session.
void SessionMenu::sessionChanged()
{
    m_shared.follow();
    Q_EMIT sessionOpened();
    // Start joins the shared run the table shows: its kinds are ticked.
    const auto run = m_session.tableRun();
    // tableRun() may hold nothing, hence the test. For a local session the ticks stay as the user
    // set them; offerResume() sees to an interrupted run there.
    if (m_session.isServer() && run && run->end == RunEnd::Open)
        m_panel.checkKinds(run->kinds);
}

void SessionMenu::fillListsMenu()
{
    m_listsMenu->clear();
    if (!m_session.isOpen())
        return;
    // A store of its own, open just for this call. If it cannot be opened, the menu stays empty.
    SessionStore store(m_session.location());
    if (!store.open())
        return;
    QList<ListLabel> lists = ScheduleStore(store.database()).lists();
    // By group (a client), then the latest import first; the lists in no group last.
    std::stable_sort(lists.begin(), lists.end(), [](const ListLabel &a, const ListLabel &b) {
        // Only one of the two has a group here, and it comes first: "", "B", "A" is sorted to "A",
        // "B", "".
        if (a.group.isEmpty() != b.group.isEmpty())
            return b.group.isEmpty();
        // Lists of the same group compare as equal, and the stable sort keeps them in the order in
        // which lists() gave them.
        return a.group < b.group;
    });
    QString group;
    for (const ListLabel &list : std::as_const(lists)) {
        // A heading is added where the group changes. As group starts empty, a menu with only
        // ungrouped lists gets no heading; "未分组" appears only after a named group.
        if (list.group != group || (m_listsMenu->isEmpty() && !list.group.isEmpty())) {
            group = list.group;
            m_listsMenu->addSection(group.isEmpty() ? tr("未分组") : group);
        }
        // The name is the first of three that is not empty: the list's own, the file name of its
        // source (sites.txt for /data/sites.txt), or its number.
        QString name = list.name.isEmpty() ? QFileInfo(list.source).fileName() : list.name;
        if (name.isEmpty())
            name = tr("列表 %1").arg(list.listId);
        QAction *action = m_listsMenu->addAction(tr("%1（%2 行）").arg(name).arg(list.rows));
        action->setCheckable(true);
        // A click flips the tick even when the switch is refused; the next fill sets it right.
        action->setChecked(list.listId == m_session.listId());
        action->setStatusTip(tr("在表格中显示这个列表和它最近一次查询的结果"));
        // The id is copied, because the lists are gone when the action fires.
        connect(action, &QAction::triggered, this, [this, id = list.listId] {
            if (refuseWhileRunning())
                return;
            // The session itself stays the same, so nothing is remembered and the change view is
            // not switched off here.
            readSession(
                m_session.startShowList(id), [this] { sessionChanged(); },
                [this] {
                    Q_EMIT statusText(
                        tr("无法读取这个列表：") + ReasonText::store(m_session.lastFailure()));
                });
        });
    }
    if (m_listsMenu->isEmpty())
        m_listsMenu->addAction(tr("（还没有列表）"))->setEnabled(false);
}

void SessionMenu::offerResume()
{
    // A shared run is open while any machine works on it: Start joins it.
    if (m_session.isServer() || !m_session.hasInterruptedRun() || m_model.waitingCount() == 0)
        return;
    Prompter *p = Prompter::instance();
    // Without a prompter the answer is no: a run goes on only after a clear yes.
    const bool resume = p
        && p->messageBox(m_window, QString(),
            tr("上次的查询没有正常结束（会话：%1）。\n还有 %2 个网址没有查完，要继续查询吗？")
                .arg(shownName(m_session))
                .arg(m_model.waitingCount()),
            Prompter::Icon::Question, true);
    if (!resume) {
        m_session.endInterrupted();
        return;
    }
    m_session.prepareResume();
    // Ticked before the click, so that Start goes on with the kinds of the interrupted run and not
    // with those ticked now.
    m_panel.checkKinds(m_session.tableRun()->kinds);
    // The button is found by its object name; under another name nothing would be clicked and the
    // run would not go on.
    if (auto *start = m_panel.findChild<QAbstractButton *>(QStringLiteral("startButton")))
        start->click();
}

// toggled() fires only when the tick really changes, so this does nothing while the view is off.
void SessionMenu::endChangeView()
{
    m_changeAction->setChecked(false);
}

// Taken from the table's headers, so exports and charts use the titles the table shows. The title
// of kind k stands at k - 1.
QStringList SessionMenu::kindTitles() const
{
    QStringList titles;
    for (int k = 1; k <= QueryKinds::kCount; ++k)
        titles << m_model.headerData(QueryKinds::columnOf(k), Qt::Horizontal).toString();
    return titles;
}

void SessionMenu::exportHistory()
{
    const Prompter::ExportFileChoice choice
        = ExportFileChooser::csv(m_window, QStringLiteral("history_export.csv"));
    if (choice.path.isEmpty())
        return;
    const QStringList header
        = choice.headerRow ? SessionControl::historyHeaderTitles() : QStringList();
    const int lines = m_session.exportHistory(choice.path, kindTitles(), choice.encoding, header);
    // Below zero is a failure; zero is an export that worked but had no history to write.
    if (lines < 0) {
        Prompter::warn(
            m_window, tr("无法导出历史：%1").arg(ReasonText::store(m_session.lastFailure())));
        return;
    }
    Q_EMIT statusText(tr("共导出了 %1 条历史数据。").arg(lines));
}

void SessionMenu::exportReport()
{
    auto *dialog = new ReportDialog(m_session, m_window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this,
        [this, dialog] { Q_EMIT statusText(dialog->outcomeText()); });
    dialog->open();
}

void SessionMenu::showChanges(bool on)
{
    if (on) {
        // Loaded at each switch-on, before the model shows the changes. With nothing to compare,
        // the view still goes on and the status line says so.
        const int kinds = m_session.loadBaselines();
        if (kinds == 0)
            Q_EMIT statusText(tr("没有可以比较的上一次查询。"));
    }
    m_model.setChangeView(on);
}

void SessionMenu::showHistory(int row)
{
    if (row < 0 || row >= m_model.rows())
        return;
    // Results not yet written are flushed first, or the latest ones could be missing from the
    // history read below.
    m_session.flush();
    auto *dialog = new QDialog(m_window);
    dialog->setObjectName(QStringLiteral("historyDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(
        tr("历史趋势 - ") + m_model.data(m_model.index(row, ResultModel::ColSite)).toString());
    auto *chart = new HistoryChart(dialog);
    chart->setHistory(m_session.siteHistory(row), kindTitles());
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(chart);
    dialog->resize(1100, 560);
    // Not modal: several histories can stand side by side. Each chart gets its data once and does
    // not follow a run.
    dialog->show();
}
