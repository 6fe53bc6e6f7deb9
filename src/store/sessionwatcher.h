#pragma once

#include "store/sessionlocation.h"
#include "store/storedcell.h"
#include "store/workeractivity.h"

#include <QList>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// Watches a shared run on a server from a thread of its own (its own connection, so a slow or
// lost server never holds up the window): every interval it reads the rows marked done since
// the last look, with their answers, and every process's activity, and hands them to the
// owner's thread. A row is reported once. A server out of reach is looked for again, with
// back-off, until it is back.
class SessionWatcher final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMs = 1000;

    SessionWatcher(SessionLocation location, qint64 runId, QObject *parent = nullptr);
    ~SessionWatcher() override;

    void start(int intervalMs = kIntervalMs);
    void stop();
    qint64 runId() const { return m_runId; }

Q_SIGNALS:
    // Rows (load indexes) finished since the last look, and every answer they have.
    void rowsDone(const QList<int> &rows, const std::vector<StoredCell> &cells);
    void workersSeen(const QList<WorkerActivity> &workers);
    // The first look of a row of failed ones; the next look tries again.
    void watchFailed(const QString &reason);
    void watchRecovered();
    // The server dropped the connection (or could not be reached); the looks make it again
    // with back-off, and it is back.
    void connectionLost(const QString &reason);
    void connectionBack();

private:
    void run(int intervalMs);

    SessionLocation m_location;
    qint64 m_runId;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};
