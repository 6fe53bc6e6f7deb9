#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace benchmark {
class State;
}

// Another build's copy of a benchmark, run beside this one for a before and after in one run:
// the program named by the environment variable, asked for one benchmark, gives its counters
// back (name to value). Nothing when the variable is unset or the run fails.
class BaselineRun
{
public:
    static std::optional<QJsonObject> counters(const char *programVariable, const QString &filter);
    // One iteration of a window benchmark's baseline: the other build's time counter (ms) as
    // this iteration's time, with its longest main-thread stop; skipped when it did not run.
    static void reportWindow(benchmark::State &state, const char *programVariable,
        const QString &filter, const char *timeCounter);
};
