#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTimer>

class MessageEvent;
class RunSettings;

// The batch run's state, shared by the control panel, the main frame and the batch command:
// the run-state word, the worker limit arithmetic and the frame's two timers. Everything runs
// on the main thread.
class RunControl final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDispatchIntervalMs = 500;
    static constexpr int kFirstLimitCap = 30;

    explicit RunControl(RunSettings &settings, QObject *parent = nullptr);

    // Receivers of what this posts: the frame gets WM_RUN_START and WM_RUN_STOP, the view gets
    // WM_DISPATCH (no view: the tick only sets the text), the panel gets WM_RUN_RESET.
    void setFrame(QObject *frame) { m_frame = frame; }
    void setView(QObject *view) { m_view = view; }
    void setPanel(QObject *panel) { m_panel = panel; }

    // Panel side. start() is called after the controls were read and accepted.
    void start();
    void stop();
    void pauseContinue();
    // The panel's reset (WM_RUN_RESET, or WM_LIST_COUNT with 0).
    void resetRun() { m_runStarted = false; }
    bool runStarted() const { return m_runStarted; }
    const QByteArray &runState() const { return m_runState; }

    // Frame side: handles WM_RUN_START, WM_RUN_STOP, WM_RUN_DONE, WM_THREADS_CHANGED and
    // WM_RESULT_STORED; false for any other message.
    bool handleFrameMessage(const MessageEvent &message);
    int runningReported() const { return m_runningReported; }
    bool isDispatching() const { return m_dispatchTimer.isActive(); }
    bool isStallTimerActive() const { return m_stallTimer.isActive(); }
    // Whether a worker's end while running dispatches at once (on by default) or waits for the
    // next tick.
    void setRefillAtOnce(bool on) { m_refillAtOnce = on; }

Q_SIGNALS:
    // A status text for pane 0 (progress) or pane 1 (worker count).
    void statusText(int pane, const QString &text);
    // WM_RUN_DONE arrived: no row is left waiting.
    void runDone();
    // WM_RUN_STOP arrived.
    void runStopped();

private:
    void onDispatchTick();
    void onStallExpired();

    RunSettings &m_settings;
    QPointer<QObject> m_frame;
    QPointer<QObject> m_view;
    QPointer<QObject> m_panel;
    QByteArray m_runState;
    bool m_runStarted = false;
    bool m_refillAtOnce = true;
    int m_runningReported = 0;
    QTimer m_dispatchTimer;
    QTimer m_stallTimer;
};
