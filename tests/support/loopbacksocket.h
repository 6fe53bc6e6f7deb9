#pragma once

#include <QByteArray>

#include <atomic>

// Blocking socket work of the loopback servers, each wait short enough to see a stop.
class LoopbackSocket
{
public:
    // How often a wait looks at the stop flag.
    static constexpr int kSliceMs = 50;

    // Sends every byte; false when the peer is gone or stopping was set.
    static bool sendAll(int fd, const QByteArray &bytes, const std::atomic<bool> &stopping);

    // Waits for and appends what the peer sent next; false when it is gone or stopping was set.
    static bool readSome(int fd, QByteArray &buffer, const std::atomic<bool> &stopping);
};
