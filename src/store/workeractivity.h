#pragma once

#include <QString>
#include <QtGlobal>

// One process at work on a shared run, as the pool knows it.
struct WorkerActivity
{
    QString worker;
    qint64 doneRows = 0;
    // Since the process last renewed its claims or finished a row (the server's clock).
    qint64 idleMs = 0;

    bool operator==(const WorkerActivity &other) const = default;
};
