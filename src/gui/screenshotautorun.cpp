/*
 * Operates the main window by itself to produce one PNG: it imports the list, starts the run,
 * waits for its end, brings up the wanted view or window size and grabs the picture. A timer calls
 * step(), which moves through the stages and reads progress from the window's status texts.
 * Success, a failed write and running out of time all end in finish(), which reports an exit code
 * through finished().
 */
#include "gui/screenshotautorun.h"

#include "gui/controlpanel.h"
#include "gui/mainwindow.h"
#include "gui/resultfilterbar.h"
#include "gui/resultview.h"
#include "gui/servicepanel.h"
#include "gui/sidebar.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <memory>

// The history view takes three runs, so that the site has several to show; any other view takes
// one.
ScreenshotAutorun::ScreenshotAutorun(MainWindow *frame, const QString &pngPath, QSize windowSize,
    const QString &view, QObject *parent)
    : QObject(parent)
    , m_frame(frame)
    , m_path(pngPath)
    , m_windowSize(windowSize)
    , m_view(view)
    , m_runsLeft(view == QStringLiteral("history") ? 3 : 1)
{
    // Polling the status texts keeps this outside the program's own message paths.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ScreenshotAutorun::step);
    m_poll.start();
}

// "1280x800" gives 1280 by 800, with blanks around it ignored. Text of another form, such as
// "1280" or "9x900", gives an invalid size, which step() treats as no resizing. Five digits at
// most keep toInt() from overflowing.
QSize ScreenshotAutorun::parseSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

void ScreenshotAutorun::step()
{
    // Counts polls over the whole job, not per stage, so the three history runs share one limit.
    m_waitedMs += kPollMs;
    if (m_waitedMs > kGiveUpMs) {
        finish(1, QStringLiteral("the run did not finish"));
        return;
    }
    // Each stage after the run waits one poll, so the layout has settled before the next.
    switch (m_stage) {
    case Stage::Import:
        m_frame->panel()->importButton()->click();
        m_stage = Stage::Start;
        break;
    case Stage::Start:
        // Until the import reports its end the stage stays the same and the next poll looks again.
        if (m_frame->paneText(0).startsWith(QStringLiteral("加载网址列表结束"))) {
            m_frame->panel()->startButton()->click();
            m_stage = Stage::AwaitRunEnd;
        }
        break;
    case Stage::AwaitRunEnd:
        // Both texts must match exactly, the end message and no threads left. If the window's
        // wording changes, this must follow, or the job ends at the time limit.
        if (m_frame->paneText(0) != QStringLiteral("执行完毕")
            || m_frame->paneText(1) != QStringLiteral("线程: 0"))
            break;
        // Each run after an import is a run of its own in the session's history.
        if (--m_runsLeft > 0) {
            // With three runs, the first two come back here and the third goes on.
            m_stage = Stage::Import;
            break;
        }
        if (!m_view.isEmpty()) {
            m_stage = Stage::Showing;
            break;
        }
        if (!m_windowSize.isValid()) {
            // No next stage is needed, as grab() ends in finish(), which stops the timer.
            grab(m_frame);
            break;
        }
        // Leaves a maximized state first, so that the new size takes effect.
        m_frame->showNormal();
        m_frame->resize(m_windowSize);
        m_stage = Stage::Resized;
        break;
    case Stage::Resized:
        // The scroll bar's maximum depends on the new height, so it is read one poll after
        // resizing.
        if (auto *scroll = qobject_cast<QScrollArea *>(m_frame->sideBar()->widget()))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        m_stage = Stage::Scrolled;
        break;
    case Stage::Scrolled:
        grab(m_frame);
        break;
    case Stage::Showing:
        show();
        m_stage = Stage::Shown;
        break;
    case Stage::Shown: {
        QWidget *dialog = m_frame->findChild<QWidget *>(QStringLiteral("historyDialog"));
        // Falls back to the main window when no history dialog was opened.
        grab(m_view == QStringLiteral("history") && dialog ? dialog : m_frame);
        break;
    }
    }
}

// An unknown view name changes nothing, and the window is then grabbed as it is.
void ScreenshotAutorun::show()
{
    if (m_view == QStringLiteral("filter")) {
        if (auto *text = m_frame->findChild<QLineEdit *>(QStringLiteral("filterTextEdit")))
            text->setText(QStringLiteral("example"));
        m_frame->filterBar()->applyNow();
    } else if (m_view == QStringLiteral("services")) {
        m_frame->servicePanel()->show();
        m_frame->servicePanel()->refresh();
    } else if (m_view == QStringLiteral("history")) {
        ResultView *view = m_frame->view();
        // createContextMenu() builds the menu for the row at the selection mark, so that has to be
        // set first.
        view->setCurrentIndex(view->model()->index(0, 1));
        // The menu is ours to delete and is never opened; only its action is triggered. It is null
        // when the row has no site.
        std::unique_ptr<QMenu> menu(view->createContextMenu());
        if (QAction *history
            = menu ? menu->findChild<QAction *>(QStringLiteral("actionSiteHistory")) : nullptr)
            history->trigger();
    }
}

// Writes PNG whatever the path's extension.
void ScreenshotAutorun::grab(QWidget *widget)
{
    if (widget->grab().save(m_path, "PNG"))
        finish(0, QStringLiteral("saved ") + m_path);
    else
        finish(1, QStringLiteral("could not write ") + m_path);
}

void ScreenshotAutorun::finish(int exitCode, const QString &message)
{
    // Stopped before the signal, so no further step runs once the end is reported.
    m_poll.stop();
    std::fprintf(stderr, "screenshot: %s\n", qPrintable(message));
    Q_EMIT finished(exitCode);
}
