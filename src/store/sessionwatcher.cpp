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
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, std::move(f)); };
    const auto look = [&]() -> QString {
        if (!claims) {
            claims = std::make_unique<RowClaims>(m_location, QString());
            if (!claims->open()) {
                const QString reason = claims->lastError();
                claims.reset();
                return reason;
            }
            claims->setRun(m_runId);
        }
        const qint64 now = claims->serverNow();
        const auto done = now < 0 ? std::nullopt : claims->doneSince(since);
        if (!done)
            return claims->lastError();
        QList<int> rows;
        for (const int row : *done) {
            if (!reported.contains(row))
                rows << row;
        }
        const auto cells = claims->answersOf(rows);
        const auto workers = cells ? claims->workers() : std::nullopt;
        if (!workers)
            return claims->lastError();
        for (const int row : std::as_const(rows))
            reported.insert(row);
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
        const QString reason = look();
        if (!reason.isEmpty()) {
            // A connection that failed is made again at the next look.
            claims.reset();
            if (!failing)
                post([this, reason] { Q_EMIT watchFailed(reason); });
            failing = true;
        } else if (failing) {
            failing = false;
            post([this] { Q_EMIT watchRecovered(); });
        }
        lock.lock();
        m_wake.wait_for(lock, std::chrono::milliseconds(intervalMs), [this] { return m_stop; });
    }
}
