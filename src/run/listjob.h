#pragma once

#include "table/listprogress.h"

#include <QObject>

#include <functional>
#include <memory>

class QThread;

// One list operation at a time, its heavy half on a thread of its own: work runs there over
// data nobody changes under it (a copy of the table), then done runs on this object's thread,
// where it puts the result into the table in one step. A cancelled job still ends through done,
// told that it was cancelled, and must then change nothing.
class ListJob final : public QObject
{
    Q_OBJECT

public:
    using Work = std::function<void(ListProgress &progress)>;
    using Done = std::function<void(bool cancelled)>;

    explicit ListJob(QObject *parent = nullptr);
    // Cancels a job under way and waits for its thread; its done is not called.
    ~ListJob() override;

    // False (and nothing done) while another job runs. onThisThread runs both halves at once,
    // here: for a table small enough that a thread would only add a flicker.
    bool start(Work work, Done done, bool onThisThread = false);
    bool isRunning() const { return m_running; }
    // Asks the job to stop; its done follows, told it was cancelled.
    void cancel();
    // Cancels and waits for the thread; done is not called any more.
    void abandon();
    // How far the running job has come, 0 to 1.
    double fraction() const;

Q_SIGNALS:
    void started();
    // After done.
    void finished();

private:
    void onThreadFinished();

    Work m_work;
    Done m_done;
    std::unique_ptr<ListProgress> m_progress;
    QThread *m_thread = nullptr;
    bool m_running = false;
};
