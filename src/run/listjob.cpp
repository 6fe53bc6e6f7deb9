/*
 * Runs a job as two callbacks: the work on a thread or inline, then done on the thread that owns
 * this object. start() fills the shared state, onThreadFinished() clears it and calls done, and
 * abandon() clears it without that call. m_running guards the cycle: a second start is refused,
 * and a finish signal that finds no job running is ignored.
 */
#include "run/listjob.h"

#include <QThread>

ListJob::ListJob(QObject *parent)
    : QObject(parent)
{ }

ListJob::~ListJob()
{
    abandon();
}

bool ListJob::start(Work work, Done done, bool onThisThread)
{
    if (m_running)
        return false;
    m_running = true;
    m_progress = std::make_unique<ListProgress>();
    m_work = std::move(work);
    m_done = std::move(done);
    Q_EMIT started();
    if (onThisThread) {
        m_work(*m_progress);
        onThreadFinished();
        return true;
    }
    m_thread = QThread::create([this] { m_work(*m_progress); });
    // Queued, so the slot runs in this object's thread and not in the one that is ending.
    connect(m_thread, &QThread::finished, this, &ListJob::onThreadFinished, Qt::QueuedConnection);
    m_thread->start();
    return true;
}

void ListJob::cancel()
{
    if (m_progress)
        m_progress->cancel = true;
}

void ListJob::abandon()
{
    if (!m_running)
        return;
    cancel();
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_work = {};
    m_done = {};
    m_progress.reset();
    m_running = false;
}

double ListJob::fraction() const
{
    if (!m_progress)
        return 0;
    const qint64 total = m_progress->total.load(std::memory_order_relaxed);
    const qint64 done = m_progress->done.load(std::memory_order_relaxed);
    // A total still at 0 gives 0 instead of a division by zero; 5 of 20 gives 0.25.
    return total > 0 ? qBound(0.0, double(done) / double(total), 1.0) : 0.0;
}

void ListJob::onThreadFinished()
{
    if (!m_running)
        return;
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    const bool cancelled = m_progress->cancelled();
    // The work and what it captured (the table's copy) end here, on this thread.
    Done done = std::move(m_done);
    m_work = {};
    m_done = {};
    m_progress.reset();
    // Cleared before done is called, so done may itself start the next job.
    m_running = false;
    if (done)
        done(cancelled);
    Q_EMIT finished();
}
