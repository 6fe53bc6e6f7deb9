/*
 * Runs another benchmark program as a child process, takes the first entry of its JSON report, and
 * replays that entry's figures as the result of a benchmark in this process.
 */
#include "baselinerun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <benchmark/benchmark.h>

std::optional<QJsonObject> BaselineRun::counters(const char *programVariable, const QString &filter)
{
    const QString program = qEnvironmentVariable(programVariable);
    if (program.isEmpty())
        return std::nullopt;
    QProcess run;
    // Keeps the child's error output out of standard output, which has to parse as one JSON
    // document.
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(program,
        {QStringLiteral("--benchmark_filter=") + filter,
            QStringLiteral("--benchmark_format=json")});
    // Waits at most ten minutes; a program that cannot start ends up here too.
    if (!run.waitForFinished(600'000) || run.exitCode() != 0)
        return std::nullopt;
    const QJsonArray benchmarks = QJsonDocument::fromJson(run.readAllStandardOutput())
                                      .object()
                                      .value(u"benchmarks")
                                      .toArray();
    // A benchmark skipped with an error can still leave exit code 0, so the entry itself is
    // checked.
    if (benchmarks.isEmpty() || benchmarks.first().toObject().contains(u"error_message"))
        return std::nullopt;
    return benchmarks.first().toObject();
}

void BaselineRun::reportWindow(benchmark::State &state, const char *programVariable,
    const QString &filter, const char *timeCounter)
{
    const auto found = counters(programVariable, filter);
    if (!found) {
        const QByteArray why = QByteArray(programVariable) + " names no window benchmark that ran";
        state.SkipWithError(why.constData());
        return;
    }
    const double ms = found->value(QLatin1String(timeCounter)).toDouble();
    // Manual time is in seconds: 250 ms becomes 0.25.
    state.SetIterationTime(ms / 1e3);
    state.counters["longest_stop_ms"] = found->value(u"longest_stop_ms").toDouble();
    state.counters[timeCounter] = ms;
}
