#pragma once

#include <QtGlobal>

#include <atomic>

// How far a list operation on another thread has come, and the way to stop it: the thread
// raises done towards total and looks at cancel now and then; a cancelled operation changes
// nothing and writes no file.
struct ListProgress
{
    std::atomic<bool> cancel {false};
    std::atomic<qint64> done {0};
    std::atomic<qint64> total {0};

    bool cancelled() const { return cancel.load(std::memory_order_relaxed); }
    void set(qint64 d, qint64 t)
    {
        total.store(t, std::memory_order_relaxed);
        done.store(d, std::memory_order_relaxed);
    }
};
