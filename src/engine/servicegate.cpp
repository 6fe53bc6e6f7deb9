/*
 * Paces requests host by host and backs off when a host refuses. A caller takes epoch(), passes it
 * to wait() before a request, then hands the outcome to report(), whose holds and pauses later
 * waits obey. One mutex guards the settings, epoch and host table, and changes to epoch or hosts
 * wake sleepers to look again.
 */
#include "engine/servicegate.h"

#include "core/queryanswer.h"

#include <algorithm>

ServiceGate::ServiceGate()
    : ServiceGate(Settings())
{ }

ServiceGate::ServiceGate(const Settings &settings)
    : m_settings(settings)
{ }

void ServiceGate::setGapMs(int ms)
{
    std::lock_guard lock(m_mutex);
    m_settings.gapMs = std::max(0, ms);
}

void ServiceGate::reset()
{
    {
        std::lock_guard lock(m_mutex);
        m_hosts.clear();
    }
    m_changed.notify_all();
}

quint64 ServiceGate::epoch() const
{
    std::lock_guard lock(m_mutex);
    return m_epoch;
}

ServiceGate::Pass ServiceGate::wait(const QByteArray &host, quint64 epoch)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_epoch != epoch)
            return Pass::Interrupted;
        // Looked up afresh on each pass, since reset() can clear the table while the wait has
        // released the lock.
        HostState &h = m_hosts[host];
        if (h.paused)
            return Pass::Paused;
        // The later of hold and gap wins: last request at 1000 ms, gap 500, hold until 3000 gives
        // 3000. A host with no request yet has no gap to wait out.
        const auto next = std::max(h.heldUntil,
            h.lastRequest == Clock::time_point {}
                ? Clock::time_point {}
                : h.lastRequest + std::chrono::milliseconds(m_settings.gapMs));
        const auto now = Clock::now();
        if (now >= next) {
            // Claimed under the lock, so a second worker waiting on this host must wait another
            // gap.
            h.lastRequest = now;
            return Pass::Go;
        }
        m_changed.wait_until(lock, next);
    }
}

bool ServiceGate::sleepFor(int ms, quint64 epoch)
{
    std::unique_lock lock(m_mutex);
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    // True after the full time, false once the epoch differs; other wake-ups just resume the
    // sleep.
    return !m_changed.wait_until(lock, until, [&] { return m_epoch != epoch; });
}

void ServiceGate::interrupt()
{
    {
        std::lock_guard lock(m_mutex);
        ++m_epoch;
    }
    m_changed.notify_all();
}

bool ServiceGate::report(
    const QByteArray &host, const QueryAnswer &answer, int retryAfterSeconds, bool noResponse)
{
    bool pausedNow = false;
    {
        std::lock_guard lock(m_mutex);
        HostState &h = m_hosts[host];
        const bool refused = answer.outcome == QueryAnswer::Outcome::Blocked || noResponse;
        // A count ends the streak and hold but leaves a pause standing.
        if (answer.isCount()) {
            h.refusalsInARow = 0;
            h.heldUntil = {};
        } else if (refused && !h.paused) {
            ++h.refusalsInARow;
            // With a first back-off of 1000 ms, the third refusal in a row gives 4000. Capping the
            // shift at 20 keeps the product within 64 bits.
            const qint64 doubled = qint64(m_settings.firstBackOffMs)
                << std::min(h.refusalsInARow - 1, 20);
            qint64 backOff = std::min<qint64>(doubled, m_settings.maxBackOffMs);
            // The host's own delay can only lengthen the back-off, up to the same maximum; a
            // negative value means none.
            if (retryAfterSeconds >= 0)
                backOff = std::max<qint64>(backOff,
                    std::min<qint64>(qint64(retryAfterSeconds) * 1000, m_settings.maxBackOffMs));
            h.heldUntil = Clock::now() + std::chrono::milliseconds(backOff);
            if (h.refusalsInARow >= m_settings.refusalsToPause) {
                h.paused = true;
                // True only for the report that tips the host into pause.
                pausedNow = true;
            }
        }
    }
    m_changed.notify_all();
    return pausedNow;
}

bool ServiceGate::isPaused(const QByteArray &host) const
{
    std::lock_guard lock(m_mutex);
    // A lookup that adds no entry for an unknown host.
    const auto it = m_hosts.constFind(host);
    return it != m_hosts.constEnd() && it->paused;
}

std::chrono::milliseconds ServiceGate::backOffLeft(const QByteArray &host) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_hosts.constFind(host);
    if (it == m_hosts.constEnd())
        return std::chrono::milliseconds(0);
    const auto left = it->heldUntil - Clock::now();
    return std::max(
        std::chrono::milliseconds(0), std::chrono::duration_cast<std::chrono::milliseconds>(left));
}
