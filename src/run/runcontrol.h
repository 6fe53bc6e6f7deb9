#pragma once

#include <QObject>
#include <QTimer>

class Dispatcher;
class RunSettings;

enum class RunState { Stopped, Running, Paused };

// The batch run's state and its two timers, shared by the window and the batch command: Start,
// Stop, Pause and Continue, the worker limit arithmetic, the 500 ms dispatch tick, the refill
// of a slot that a worker's end freed, and the stall timer that raises the limit when results
// stop arriving while running (paused time never counts). Main thread only.
class RunControl final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDispatchIntervalMs = 500;
    // What the run is doing, as the window's progress pane tells it: Checking at Start, then
    // Running, Paused or Halted at every tick; Done, Cancelled (Stop) or NoWorkers at the end.
    enum class Phase { Checking, Running, Paused, Halted, Done, Cancelled, NoWorkers };

    static constexpr int kFirstLimitCap = 30;

    explicit RunControl(RunSettings &settings, QObject *parent = nullptr);

    // Wires the dispatcher both ways: this asks it to dispatch, it reports starts, ends, stored
    // results and that nothing waits.
    void attach(Dispatcher &dispatcher);

    // Called after the controls were read and accepted.
    void start();
    void stop();
    void pauseContinue();
    // Rows wait again (failed cells queued anew) while a run is on: it dispatches them too.
    void rowsWaitAgain();
    // Rows the dispatcher may start came in (a shared run's claim): free slots take them now
    // rather than at the next tick.
    void rowsAvailable();
    // The Start button shows Stop until the run is stopped, done or the list emptied.
    void resetRun() { m_runStarted = false; }
    bool runStarted() const { return m_runStarted; }
    RunState state() const { return m_state; }
    bool isDispatching() const { return m_dispatchTimer.isActive(); }
    bool isStallTimerActive() const { return m_stallTimer.isActive(); }
    int runningWorkers() const { return m_running; }
    // How long results may stop arriving before the limit grows; by default the interval plus
    // 3 s. A test sets a short one; a negative value goes back to the default.
    void setStallIntervalMs(int ms) { m_stallOverrideMs = ms; }
    int stallIntervalMs() const;
    // The dispatch tick (kDispatchIntervalMs); a test sets a short one.
    void setDispatchIntervalMs(int ms) { m_dispatchTimer.setInterval(ms); }

    // The dispatcher's reports.
    void workerStarted(int running);
    void workerEnded(int running);
    void resultStored();
    void nothingWaiting();
    void cannotStartWorkers();

Q_SIGNALS:
    // Start was accepted: a run begins.
    void started();
    void phaseReported(RunControl::Phase phase);
    // The workers running; raisedLimit is the limit once stall growth took it past the count
    // entered during a run, else 0.
    void workersChanged(int running, int raisedLimit);
    void dispatchRequested(int freeSlots);
    // The run ended (stopped or done): the panel's buttons go back.
    void runReset();
    // No row is left waiting and every worker has ended.
    void runDone();
    void runStopped();
    // Pause or Continue took effect.
    void pausedChanged(bool paused);

private:
    void onDispatchTick();
    void onStallExpired();
    void finishRun();
    void showWorkers();

    RunSettings &m_settings;
    RunState m_state = RunState::Stopped;
    bool m_runStarted = false;
    // Nothing waits any more; the run ends with its last worker.
    bool m_draining = false;
    int m_running = 0;
    QTimer m_dispatchTimer;
    QTimer m_stallTimer;
    int m_stallOverrideMs = -1;
    // The stall time left when a pause stopped the timer (a pause is no silence); -1: none.
    int m_stallLeftMs = -1;
};
