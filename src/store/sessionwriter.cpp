/*
 * Queues answers from callers and commits them in batches on a thread that owns its own
 * SessionStore. enqueue() appends under m_mutex, and run() swaps the whole queue out, writes it
 * with the mutex released, and puts it back if the write fails. m_enqueued and m_committed count
 * answers over the writer's life, which is how flush() knows when its answers are stored. begin()
 * launches the thread without waiting; start() also waits for the database to open.
 */
#include "store/sessionwriter.h"

#include "store/sessionstore.h"

#include <chrono>
#include <future>

namespace {
// Past this many waiting answers the writer commits without waiting for its interval.
constexpr size_t kEagerBatch = 20000;
} // namespace

SessionWriter::SessionWriter(SessionLocation location, QObject *parent)
    : QObject(parent)
    , m_location(std::move(location))
{ }

SessionWriter::~SessionWriter()
{
    stop();
}

void SessionWriter::begin()
{
    if (m_thread.joinable() || m_opened.valid())
        return;
    m_openedPromise = std::promise<QString>();
    m_opened = m_openedPromise.get_future();
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

bool SessionWriter::start(QString *error)
{
    begin();
    // The future gives its result once, so after an earlier start() it is no longer valid and the
    // running thread is the answer.
    if (!m_opened.valid())
        return m_thread.joinable();
    const QString reason = m_opened.get();
    if (!reason.isEmpty()) {
        // run() has already returned after a failed open; joining makes the thread unjoinable, so
        // begin() can launch another.
        m_thread.join();
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

void SessionWriter::enqueue(const StoredCell &cell)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(cell);
    ++m_enqueued;
    // Tested for equality so that a growing queue wakes the writer once, at the 20000th answer. A
    // wake that comes during a write is not lost: the size is tested again before the next wait.
    if (m_queue.size() == kEagerBatch)
        m_wake.notify_one();
}

bool SessionWriter::flush(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    // Answers queued after this point are not waited for: with 120 enqueued and 100 committed, the
    // wait ends at 120 even if more arrive. A failing or lost store ends it early with false.
    const qint64 target = m_enqueued;
    if (m_committed >= target)
        return true;
    if (!m_thread.joinable())
        return false;
    m_commitNow = true;
    m_wake.notify_one();
    return m_progress.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        return m_committed >= target || m_failing || m_lost;
    }) && m_committed >= target;
}

void SessionWriter::retry()
{
    std::lock_guard lock(m_mutex);
    m_commitNow = true;
    // Makes the next pass report a failed write even when the writer is already known to be
    // failing.
    m_reportNext = true;
    m_wake.notify_one();
}

void SessionWriter::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

bool SessionWriter::isFailing() const
{
    std::lock_guard lock(m_mutex);
    return m_failing;
}

QString SessionWriter::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_error;
}

qint64 SessionWriter::committedCells() const
{
    std::lock_guard lock(m_mutex);
    return m_committed;
}

qint64 SessionWriter::queuedCells() const
{
    std::lock_guard lock(m_mutex);
    // Counts the batch being written too, which m_queue no longer holds.
    return m_enqueued - m_committed;
}

void SessionWriter::run()
{
    SessionStore store(m_location);
    if (!store.open()) {
        // An empty string means success to start(), so a failure without a text needs one.
        m_openedPromise.set_value(
            store.lastError().isEmpty() ? QStringLiteral("cannot open") : store.lastError());
        return;
    }
    m_openedPromise.set_value(QString());
    std::unique_lock lock(m_mutex);
    for (;;) {
        // A lost connection is tried again as its back-off allows, queued answers or not, so
        // that it is known to be back.
        const int interval = m_lost ? qBound(50, store.msUntilReconnect(), kRetryIntervalMs)
            : m_failing             ? kRetryIntervalMs
                                    : kCommitIntervalMs;
        // The size test is off while failing or lost; otherwise a full queue put back after a
        // failure would be retried with no pause.
        m_wake.wait_for(lock, std::chrono::milliseconds(interval), [this] {
            return m_stop || m_commitNow
                || (!m_failing && !m_lost && m_queue.size() >= kEagerBatch);
        });
        m_commitNow = false;
        const bool report = m_reportNext;
        m_reportNext = false;
        // Read before the write: a stop() that arrives during it leads to one more pass, which
        // takes the answers queued meanwhile. The last pass tries its write once, and whatever
        // fails stays in the queue.
        const bool stopping = m_stop;
        if (m_queue.empty()) {
            if (m_lost) {
                lock.unlock();
                const bool back = store.reconnect();
                lock.lock();
                if (back) {
                    m_lost = false;
                    Q_EMIT connectionBack();
                    m_progress.notify_all();
                }
            }
        } else {
            std::vector<StoredCell> batch;
            batch.swap(m_queue);
            lock.unlock();
            // A batch whose commit was cut off is written again whole: an answer stored twice
            // is one cell, its latest.
            const bool ok = store.writeCells(batch);
            const StoreFailure failure = ok ? StoreFailure() : store.lastFailure();
            const QString reason = failure.logText();
            const bool lost = !ok && store.isLost();
            lock.lock();
            if (ok) {
                m_committed += static_cast<qint64>(batch.size());
                if (m_lost) {
                    m_lost = false;
                    Q_EMIT connectionBack();
                }
                if (m_failing) {
                    m_failing = false;
                    m_error.clear();
                    Q_EMIT writeRecovered();
                }
            } else {
                // The batch goes back in front of what arrived meanwhile, in order.
                batch.insert(batch.end(), m_queue.begin(), m_queue.end());
                // If a and b failed while c arrived, the queue becomes a, b, c. The order matters
                // because the latest answer for a cell is the one kept.
                m_queue.swap(batch);
                if (lost) {
                    if (!m_lost) {
                        m_lost = true;
                        Q_EMIT connectionLost(reason);
                    }
                } else {
                    // Reached, but the write itself failed.
                    if (m_lost) {
                        m_lost = false;
                        Q_EMIT connectionBack();
                    }
                    // The automatic retries fail quietly; a retry somebody asked for is
                    // answered.
                    if (!m_failing || report) {
                        m_failing = true;
                        m_error = reason;
                        Q_EMIT writeFailed(failure);
                    }
                }
            }
            // Sent after failures as well, so that flush() can give up before its timeout.
            m_progress.notify_all();
        }
        if (stopping)
            break;
    }
}

bool SessionWriter::isLost() const
{
    std::lock_guard lock(m_mutex);
    return m_lost;
}

qint64 SessionWriter::enqueuedCells() const
{
    std::lock_guard lock(m_mutex);
    return m_enqueued;
}
