#pragma once

#include "store/sessionlocation.h"
#include "store/storedcell.h"
#include "store/storefailure.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

// Writes the answers of a run as they arrive, off the caller's thread: a thread of its own
// with its own connection, fed by a queue, commits what has gathered at least every
// kCommitIntervalMs. A write that fails keeps its answers queued and is tried again every
// kRetryIntervalMs and on retry(); writeFailed and writeRecovered tell the owner's thread. A
// server that dropped the connection is no failed write: the answers stay queued while the
// connection is made again with back-off (connectionLost, connectionBack).
class SessionWriter final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCommitIntervalMs = 250;
    static constexpr int kRetryIntervalMs = 2000;

    explicit SessionWriter(SessionLocation location, QObject *parent = nullptr);
    // Commits what is queued (if it can) and ends the thread.
    ~SessionWriter() override;

    // Starts the thread, which opens its connection meanwhile (beside the caller's own: a
    // server far away costs round trips for each).
    void begin();
    // begin(), then waits for the connection; false with the reason when it cannot open.
    bool start(QString *error);
    // From any thread.
    void enqueue(const StoredCell &cell);
    // Waits until everything enqueued so far is committed (true), the write failed, the server
    // is out of reach or the time ran out (false).
    bool flush(int timeoutMs = 10000);
    // Tries the queued answers again now.
    void retry();
    // Ends the thread; what is still queued is tried once more first.
    void stop();

    bool isFailing() const;
    bool isLost() const;
    QString lastError() const;
    qint64 committedCells() const;
    qint64 queuedCells() const;
    qint64 enqueuedCells() const;

Q_SIGNALS:
    // A write failed: the first of a row of failures, and each retry() that failed too.
    void writeFailed(const StoreFailure &failure);
    // The answers kept since the failure are written.
    void writeRecovered();
    // The server dropped the connection and it could not be made again at once; it is back.
    void connectionLost(const QString &reason);
    void connectionBack();

private:
    void run();

    SessionLocation m_location;
    std::promise<QString> m_openedPromise;
    std::future<QString> m_opened;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_progress;
    std::vector<StoredCell> m_queue;
    qint64 m_enqueued = 0;
    qint64 m_committed = 0;
    bool m_stop = false;
    bool m_commitNow = false;
    bool m_failing = false;
    bool m_lost = false;
    bool m_reportNext = false;
    QString m_error;
};
