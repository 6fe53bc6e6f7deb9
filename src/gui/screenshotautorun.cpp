#include "gui/screenshotautorun.h"

#include "gui/controlpanel.h"
#include "gui/mainwindow.h"
#include "gui/sidebar.h"

#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>

ScreenshotAutorun::ScreenshotAutorun(
    MainWindow *frame, const QString &pngPath, QSize windowSize, QObject *parent)
    : QObject(parent)
    , m_frame(frame)
    , m_path(pngPath)
    , m_windowSize(windowSize)
{
    // Polling the status texts keeps this outside the program's own message paths.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ScreenshotAutorun::step);
    m_poll.start();
}

QSize ScreenshotAutorun::parseSize(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    return m.hasMatch() ? QSize(m.captured(1).toInt(), m.captured(2).toInt()) : QSize();
}

void ScreenshotAutorun::step()
{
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
        if (m_frame->paneText(0).startsWith(QStringLiteral("加载网址列表结束"))) {
            m_frame->panel()->startButton()->click();
            m_stage = Stage::AwaitRunEnd;
        }
        break;
    case Stage::AwaitRunEnd:
        if (m_frame->paneText(0) != QStringLiteral("执行完毕")
            || m_frame->paneText(1) != QStringLiteral("线程: 0"))
            break;
        if (!m_windowSize.isValid()) {
            grab();
            break;
        }
        m_frame->showNormal();
        m_frame->resize(m_windowSize);
        m_stage = Stage::Resized;
        break;
    case Stage::Resized:
        if (auto *scroll = qobject_cast<QScrollArea *>(m_frame->sideBar()->widget()))
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        m_stage = Stage::Scrolled;
        break;
    case Stage::Scrolled:
        grab();
        break;
    }
}

void ScreenshotAutorun::grab()
{
    if (m_frame->grab().save(m_path, "PNG"))
        finish(0, QStringLiteral("saved ") + m_path);
    else
        finish(1, QStringLiteral("could not write ") + m_path);
}

void ScreenshotAutorun::finish(int exitCode, const QString &message)
{
    m_poll.stop();
    std::fprintf(stderr, "screenshot: %s\n", qPrintable(message));
    Q_EMIT finished(exitCode);
}
