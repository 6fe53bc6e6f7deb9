#pragma once

#include <QByteArray>

// The fault switches of the emulator. Every field applies to every request.
struct EmulatorOptions
{
    // 0: off; otherwise every reply carries this status (403, 500, ...).
    int status = 0;
    // Every request first gets a 302 to the same path with the redirect marker added.
    bool redirect = false;
    // Each reply is held back this long (a timer; the event loop keeps running).
    int latencyMs = 0;
    // Result pages carry no count markers (and page-rank replies no rank marker).
    bool noMarkers = false;
    // A page layout of the real services (LayoutPage::names()) for the queries of its service's
    // kinds; empty: the emulator's own pages.
    QByteArray layout;
};
