/*
 * Polls a shared run from a worker thread: start() launches run(), which takes a look, posts what
 * it found to the owner's thread as signals, then sleeps until the interval passes or stop() wakes
 * it. m_mutex guards m_stop; the connection, the rows already reported and the trouble flags are
 * locals of run() and need no lock. stop() joins, so it waits out a look in progress.
 */
#include "store/sessionwatcher.h"

#include "store/rowclaims.h"

#include <QMetaObject>
#include <QSet>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace {
// A row marked done just before a look may commit just after it: each look reads back this
// far before the last one.
constexpr qint64 kCommitMarginMs = 5000;
} // namespace

SessionWatcher::SessionWatcher(SessionLocation location, qint64 runId, QObject *parent)
    : QObject(parent)
    , m_location(std::move(location))
    , m_runId(runId)
{ }

SessionWatcher::~SessionWatcher()
{
    stop();
}

void SessionWatcher::start(int intervalMs)
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this, intervalMs] { run(intervalMs); });
}

void SessionWatcher::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void SessionWatcher::run(int intervalMs)
{
    std::unique_ptr<RowClaims> claims;
    QSet<int> reported;
    qint64 since = 0;
    bool failing = false;
    bool lost = false;
    // Runs f in the thread this object lives in, so the signals are emitted there and not on the
    // worker.
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f)); };
    // Empty when the look worked; else why not, and whether the server is out of reach.
    struct Trouble
    {
        QString reason;
        bool lost = false;
    };
    const auto look = [&]() -> Trouble {
        if (!claims) {
            claims = std::make_unique<RowClaims>(m_location, QString());
            claims->setRun(m_runId);
            if (!claims->open()) {
                // Made again by ready(), with back-off.
                claims->markLost();
                return {claims->lastError(), true};
            }
        }
        if (!claims->ready())
            return {claims->lastError(), true};
        // The server's clock is read before the rows, so a row marked done while the query runs
        // still falls after the next look's starting point.
        const qint64 now = claims->serverNow();
        const auto done = now < 0 ? std::nullopt : claims->doneSince(since);
        QList<int> rows;
        if (done) {
            for (const int row : *done) {
                if (!reported.contains(row))
                    rows << row;
            }
        }
        // Each read runs only if the one before it worked, so an empty workers stands for a
        // failure anywhere in the chain.
        const auto cells = done ? claims->answersOf(rows) : std::nullopt;
        const auto workers = cells ? claims->workers() : std::nullopt;
        if (!workers) {
            const QString reason = claims->lastError();
            return {reason, claims->checkLost()};
        }
        for (const int row : std::as_const(rows))
            reported.insert(row);
        // Moves on only after a complete look; a failed one leaves since and reported alone, and
        // its rows are read again. With now at 100000 the next look starts at 95000; a row marked
        // at 96000 is read twice but reported once.
        since = now - kCommitMarginMs;
        post([this, rows, cells = *cells, workers = *workers] {
            if (!rows.isEmpty())
                Q_EMIT rowsDone(rows, cells);
            Q_EMIT workersSeen(workers);
        });
        return {};
    };
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        lock.unlock();
        const Trouble trouble = look();
        if (trouble.lost) {
            if (!lost)
                post([this, reason = trouble.reason] { Q_EMIT connectionLost(reason); });
            // failing keeps its value while the server is away, so one good look afterwards can
            // post both connectionBack and watchRecovered.
            lost = true;
        } else {
            if (lost)
                post([this] { Q_EMIT connectionBack(); });
            lost = false;
            if (!trouble.reason.isEmpty()) {
                if (!failing)
                    post([this, reason = trouble.reason] { Q_EMIT watchFailed(reason); });
                failing = true;
            } else if (failing) {
                failing = false;
                post([this] { Q_EMIT watchRecovered(); });
            }
        }
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_stop; });
    }
    lock.unlock();
    claims.reset();
}
