#pragma once

#include <QtGlobal>

// Where a worker reports: the engine posts through this, so it needs no widget. Implementations
// must be safe to call from any thread.
class MessagePoster
{
public:
    virtual ~MessagePoster() = default;
    virtual void postMessage(int message, qint64 wParam, qint64 lParam) = 0;
};
