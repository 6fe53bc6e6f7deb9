#include "gui/screenshotautorun.h"

#include "gui/controlpanel.h"
#include "gui/mainwindow.h"

#include <QAbstractButton>
#include <QPixmap>

#include <cstdio>

ScreenshotAutorun::ScreenshotAutorun(MainWindow *frame, const QString &pngPath, QObject *parent)
    : QObject(parent)
    , m_frame(frame)
    , m_path(pngPath)
{
    // Polling the status texts keeps this outside the program's own message paths.
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, &ScreenshotAutorun::step);
    m_poll.start();
}

void ScreenshotAutorun::step()
{
    m_waitedMs += kPollMs;
    if (m_waitedMs > kGiveUpMs) {
        finish(1, QStringLiteral("the run did not finish"));
        return;
    }
    auto press = [this](ControlPanel::Control id) {
        if (auto *b = qobject_cast<QAbstractButton *>(m_frame->panel()->control(id)))
            b->click();
    };
    switch (m_stage) {
    case 0:
        press(ControlPanel::Control::Import);
        m_stage = 1;
        break;
    case 1:
        if (m_frame->paneText(0) == QStringLiteral("加载网址列表结束。")) {
            press(ControlPanel::Control::StartStop);
            m_stage = 2;
        }
        break;
    default:
        if (m_frame->paneText(0) == QStringLiteral("执行完毕")
            && m_frame->paneText(1) == QStringLiteral("线程: 0")) {
            if (m_frame->grab().save(m_path, "PNG"))
                finish(0, QStringLiteral("saved ") + m_path);
            else
                finish(1, QStringLiteral("could not write ") + m_path);
        }
        break;
    }
}

void ScreenshotAutorun::finish(int exitCode, const QString &message)
{
    m_poll.stop();
    std::fprintf(stderr, "screenshot: %s\n", qPrintable(message));
    Q_EMIT finished(exitCode);
}
