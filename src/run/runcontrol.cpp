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
    connect(&dispatcher, &Dispatcher::cannotStartWorkers, this, &RunControl::cannotStartWorkers);
    connect(this, &RunControl::started, &dispatcher, &Dispatcher::beginRun);
    // A stop ends the waits at once; transfers in flight finish their page.
    connect(this, &RunControl::runStopped, &dispatcher, &Dispatcher::interruptWaits);
}

void RunControl::start()
{
    if (m_settings.threadLimit > kFirstLimitCap)
        m_settings.threadLimit = kFirstLimitCap;
    m_state = RunState::Running;
    m_runStarted = true;
    m_draining = false;
    m_stallLeftMs = -1;
    m_dispatchTimer.start();
    Q_EMIT started();
    Q_EMIT phaseReported(Phase::Checking);
    // The first sites go now, not at the first tick; unless the run could not begin in the
    // session and was paused at once.
    if (m_state == RunState::Running)
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
}

void RunControl::stop()
{
    m_state = RunState::Stopped;
    m_runStarted = false;
    m_draining = false;
    m_dispatchTimer.stop();
    Q_EMIT phaseReported(Phase::Cancelled);
    Q_EMIT runReset();
    Q_EMIT runStopped();
}

void RunControl::pauseContinue()
{
    if (m_state == RunState::Running) {
        m_state = RunState::Paused;
        if (m_stallTimer.isActive()) {
            m_stallLeftMs = qMax(0, m_stallTimer.remainingTime());
            m_stallTimer.stop();
        }
        Q_EMIT pausedChanged(true);
        return;
    }
    // Continue takes up the limit that ran before the pause: a pause is no reason to grow it.
    m_state = RunState::Running;
    if (m_stallLeftMs >= 0)
        m_stallTimer.start(m_stallLeftMs);
    m_stallLeftMs = -1;
    Q_EMIT pausedChanged(false);
    // The slots the pause left free are filled now, not at the next tick.
    if (m_state == RunState::Running && m_dispatchTimer.isActive())
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
}

void RunControl::rowsWaitAgain()
{
    if (!m_runStarted || m_dispatchTimer.isActive())
        return;
    m_draining = false;
    m_dispatchTimer.start();
    if (m_state == RunState::Running)
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
}

void RunControl::rowsAvailable()
{
    if (m_state == RunState::Running && m_dispatchTimer.isActive())
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
}

void RunControl::nothingWaiting()
{
    if (!m_dispatchTimer.isActive() && !m_draining)
        return;
    m_dispatchTimer.stop();
    if (m_running > 0) {
        m_draining = true;
        return;
    }
    finishRun();
}

void RunControl::finishRun()
{
    m_draining = false;
    Q_EMIT phaseReported(Phase::Done);
    Q_EMIT runReset();
    Q_EMIT runDone();
}

void RunControl::cannotStartWorkers()
{
    m_dispatchTimer.stop();
    m_draining = false;
    m_state = RunState::Stopped;
    m_runStarted = false;
    Q_EMIT phaseReported(Phase::NoWorkers);
    Q_EMIT runReset();
    Q_EMIT runStopped();
}

void RunControl::showWorkers()
{
    // The limit is told once stall growth took it past the count entered.
    const int limit = m_settings.threadLimit.load();
    const bool raised = m_runStarted && limit > m_settings.threadCount.load();
    Q_EMIT workersChanged(m_running, raised ? limit : 0);
}

void RunControl::workerStarted(int running)
{
    m_running = running;
    showWorkers();
}

void RunControl::workerEnded(int running)
{
    m_running = running;
    showWorkers();
    // The slot this end freed is filled at once rather than at the next tick, so the workers
    // are not left idle for most of a tick after every site.
    if (m_state == RunState::Running && m_dispatchTimer.isActive())
        Q_EMIT dispatchRequested(1);
    else if (m_draining && running == 0)
        finishRun();
}

int RunControl::stallIntervalMs() const
{
    if (m_stallOverrideMs >= 0)
        return m_stallOverrideMs;
    return 1000 * qMax(0, m_settings.intervalSeconds.load()) + 3000;
}

void RunControl::resultStored()
{
    // An answer of a site that finished during a pause: the silence starts at Continue.
    if (m_state == RunState::Paused) {
        m_stallLeftMs = stallIntervalMs();
        return;
    }
    m_stallTimer.start(stallIntervalMs());
}

void RunControl::onDispatchTick()
{
    switch (m_state) {
    case RunState::Running:
        Q_EMIT phaseReported(Phase::Running);
        Q_EMIT dispatchRequested(m_settings.threadLimit.load() - m_running);
        break;
    case RunState::Paused:
        Q_EMIT phaseReported(Phase::Paused);
        break;
    case RunState::Stopped:
        Q_EMIT phaseReported(Phase::Halted);
        break;
    }
}

void RunControl::onStallExpired()
{
    // With pacing the services set the speed: more threads would only wait at the gate.
    if (m_settings.serviceGapMs.load() > 0)
        return;
    const int ceiling = qMax(m_settings.threadCeiling.load(), m_settings.threadLimit.load());
    m_settings.threadLimit = qMin(m_settings.threadLimit + m_settings.threadCount.load(), ceiling);
    showWorkers();
}
