#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

// One operation of the real window, timed from the main thread: start() begins it from the
// event loop, done() is asked at every tick of a 10 ms timer. The whole time and the longest
// the main thread went between two ticks, in ms.
struct MainThreadProbe
{
    double totalMs = 0;
    double longestStopMs = 0;

    static MainThreadProbe run(
        const std::function<void()> &start, const std::function<bool()> &done)
    {
        MainThreadProbe probe;
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QElapsedTimer total;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            probe.longestStopMs = std::max(probe.longestStopMs, sinceTick.nsecsElapsed() / 1e6);
            sinceTick.restart();
            if (done())
                loop.quit();
        });
        QTimer::singleShot(0, [&] {
            total.start();
            sinceTick.start();
            tick.start();
            start();
        });
        loop.exec();
        probe.totalMs = total.nsecsElapsed() / 1e6;
        return probe;
    }
};
