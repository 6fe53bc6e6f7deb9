#include "run/runcontrol.h"

#include "run/dispatcher.h"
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

void RunControl::attach(Dispatcher &dispatcher)
{
    connect(this, &RunControl::dispatchRequested, &dispatcher, &Dispatcher::dispatchRows);
    connect(&dispatcher, &Dispatcher::workerStarted, this, &RunControl::workerStarted);
    connect(&dispatcher, &Dispatcher::workerEnded, this, &RunControl::workerEnded);
    connect(&dispatcher, &Dispatcher::resultStored, this, &RunControl::resultStored);
    connect(&dispatcher, &Dispatcher::nothingWaiting, this, &RunControl::nothingWaiting);
}

void RunControl::start()
{
    if (m_settings.threadLimit > kFirstLimitCap)
        m_settings.threadLimit = kFirstLimitCap;
    m_state = RunState::Running;
    m_runStarted = true;
    m_dispatchTimer.start();
    Q_EMIT started();
    Q_EMIT statusText(0, QStringLiteral("正在检查..."));
}

void RunControl::stop()
{
    m_state = RunState::Stopped;
    m_runStarted = false;
    m_dispatchTimer.stop();
    Q_EMIT statusText(0, QStringLiteral("用户取消了查询。"));
    Q_EMIT runReset();
    Q_EMIT runStopped();
}

void RunControl::pauseContinue()
{
    if (m_state == RunState::Running) {
        m_state = RunState::Paused;
        Q_EMIT pausedChanged(true);
        return;
    }
    m_settings.threadLimit += m_settings.threadCount.load();
    m_state = RunState::Running;
    Q_EMIT pausedChanged(false);
}

void RunControl::nothingWaiting()
{
    m_dispatchTimer.stop();
    Q_EMIT statusText(0, QStringLiteral("执行完毕"));
    Q_EMIT runReset();
    Q_EMIT runDone();
}

void RunControl::workerStarted(int running)
{
    m_running = running;
    Q_EMIT statusText(1, QStringLiteral("线程: %1").arg(running));
}

void RunControl::workerEnded(int running)
{
    m_running = running;
    Q_EMIT statusText(1, QStringLiteral("线程: %1").arg(running));
    // The slot this end freed is filled at once rather than at the next tick, so the workers
    // are not left idle for most of a tick after every site.
    if (m_state == RunState::Running && m_dispatchTimer.isActive())
        Q_EMIT dispatchRequested(1);
}

void RunControl::resultStored()
{
    m_stallTimer.start(1000 * qMax(0, m_settings.intervalSeconds.load()) + 3000);
}

void RunControl::onDispatchTick()
{
    switch (m_state) {
    case RunState::Running:
        Q_EMIT statusText(0, QStringLiteral("正在执行..."));
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
        break;
    case RunState::Paused:
        Q_EMIT statusText(0, QStringLiteral("暂停运行..."));
        break;
    case RunState::Stopped:
        Q_EMIT statusText(0, QStringLiteral("停止运行！"));
        break;
    }
}

void RunControl::onStallExpired()
{
    m_settings.threadLimit += m_settings.threadCount.load();
}
