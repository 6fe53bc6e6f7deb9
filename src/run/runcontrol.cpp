#include "run/runcontrol.h"

#include "core/messages.h"
#include "run/runsettings.h"

RunControl::RunControl(RunSettings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
{
    m_dispatchTimer.setInterval(kDispatchIntervalMs);
    m_stallTimer.setSingleShot(true);
    connect(&m_dispatchTimer, &QTimer::timeout, this, &RunControl::onDispatchTick);
    connect(&m_stallTimer, &QTimer::timeout, this, &RunControl::onStallExpired);
}

void RunControl::start()
{
    if (m_settings.threadLimit > kFirstLimitCap)
        m_settings.threadLimit = kFirstLimitCap;
    m_runState = QByteArrayLiteral("RUN");
    postAppMessage(m_frame, WM_RUN_START);
    m_runStarted = true;
}

void RunControl::stop()
{
    m_runState = QByteArrayLiteral("STOP");
    postAppMessage(m_frame, WM_RUN_STOP);
    m_runStarted = false;
}

void RunControl::pauseContinue()
{
    if (m_runState == "RUN") {
        m_runState = QByteArrayLiteral("PAUSE");
        return;
    }
    m_settings.threadLimit += m_settings.threadCount.load();
    m_runState = QByteArrayLiteral("RUN");
}

bool RunControl::handleFrameMessage(const MessageEvent &message)
{
    switch (message.message()) {
    case WM_RUN_START:
        m_dispatchTimer.start();
        Q_EMIT statusText(0, QStringLiteral("正在检查..."));
        return true;
    case WM_RUN_STOP:
        m_dispatchTimer.stop();
        Q_EMIT statusText(0, QStringLiteral("用户取消了查询。"));
        postAppMessage(m_panel, WM_RUN_RESET, 0, 1);
        Q_EMIT runStopped();
        return true;
    case WM_RUN_DONE:
        m_dispatchTimer.stop();
        Q_EMIT statusText(0, QStringLiteral("执行完毕"));
        postAppMessage(m_panel, WM_RUN_RESET, 0, 1);
        Q_EMIT runDone();
        return true;
    case WM_THREADS_CHANGED: {
        const int previous = m_runningReported;
        m_runningReported = static_cast<int>(message.lParam());
        Q_EMIT statusText(1, QStringLiteral("线程: %1").arg(m_runningReported));
        // A slot freed while running is filled at once rather than at the next tick, so the
        // workers are not left idle for most of a tick after every site.
        if (m_refillAtOnce && m_runningReported < previous && m_runState == "RUN"
            && m_dispatchTimer.isActive())
            // Only the slots this end freed: the starts of earlier refills may not be reported
            // yet, so the limit less the reported count would start too many.
            postAppMessage(m_view, WM_DISPATCH, 0, qint64(previous) - m_runningReported);
        return true;
    }
    case WM_RESULT_STORED:
        m_stallTimer.stop();
        m_stallTimer.start(1000 * qMax(0, m_settings.intervalSeconds.load()) + 3000);
        return true;
    default:
        return false;
    }
}

void RunControl::onDispatchTick()
{
    if (m_runState == "RUN") {
        Q_EMIT statusText(0, QStringLiteral("正在执行..."));
        postAppMessage(
            m_view, WM_DISPATCH, 0, qint64(m_settings.threadLimit.load()) - m_runningReported);
    } else if (m_runState == "PAUSE") {
        Q_EMIT statusText(0, QStringLiteral("暂停运行..."));
    } else {
        Q_EMIT statusText(0, QStringLiteral("停止运行！"));
    }
}

void RunControl::onStallExpired()
{
    m_stallTimer.stop();
    m_settings.threadLimit += m_settings.threadCount.load();
}
