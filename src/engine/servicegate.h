#pragma once

#include <QByteArray>
#include <QHash>

#include <chrono>
#include <condition_variable>
#include <mutex>

struct QueryAnswer;

// Where workers wait before they ask a service: a least gap between two requests to one host,
// an exponential back-off after the host refused us (its Retry-After honoured), and a pause for
// the rest of the run after too many refusals in a row. Every wait can be cut short for all
// workers at once (a stop, a shutdown). Thread-safe.
class ServiceGate
{
public:
    struct Settings
    {
        int gapMs = 0;
        int firstBackOffMs = 5000;
        int maxBackOffMs = 600000;
        int refusalsToPause = 5;
    };
    enum class Pass { Go, Paused, Interrupted };

    ServiceGate();
    explicit ServiceGate(const Settings &settings);

    void setGapMs(int ms);
    // Every host's history forgotten: a new run starts with no back-off and nothing paused.
    void reset();

    // The number every wait started under; a wait ends early once interrupt() moves it on.
    quint64 epoch() const;
    // Blocks until the host may be asked: Paused when the service is paused for the run,
    // Interrupted when interrupt() came after epoch was taken.
    Pass wait(const QByteArray &host, quint64 epoch);
    // Sleeps ms; false when interrupted.
    bool sleepFor(int ms, quint64 epoch);
    void interrupt();

    // What the host answered. A refusal (or a silent close) backs off and may pause it; a
    // count clears its history; any other failure leaves it as it is. True when this report
    // paused the host.
    bool report(
        const QByteArray &host, const QueryAnswer &answer, int retryAfterSeconds, bool noResponse);
    bool isPaused(const QByteArray &host) const;
    // How long the host is held back from now, 0 when it is not.
    std::chrono::milliseconds backOffLeft(const QByteArray &host) const;

private:
    using Clock = std::chrono::steady_clock;
    struct HostState
    {
        Clock::time_point lastRequest {};
        Clock::time_point heldUntil {};
        int refusalsInARow = 0;
        bool paused = false;
    };

    Settings m_settings;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QHash<QByteArray, HostState> m_hosts;
    quint64 m_epoch = 0;
};
