#pragma once

#include <QByteArray>

// One HTTP reply of the emulator, before it is put on the wire.
struct EmulatorReply
{
    int status = 200;
    QByteArray contentType;
    QByteArray body;
    // Location of a 302.
    QByteArray location;
    // Retry-After of a refusal, in seconds; empty: none.
    QByteArray retryAfter;
    // How long to hold the reply back.
    int delayMs = 0;
};
