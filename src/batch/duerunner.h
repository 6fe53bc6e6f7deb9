#pragma once

#include "batch/batchoptions.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class BatchRunner;

// --run-due: takes every time that has come for the session's schedules (one process takes a
// time; a second call finds it taken) and runs each list it covers as a new run of the list,
// one after the other. A session file another process has open (a run still going) is left
// alone: nothing starts, and the exit status is 0.
class DueRunner final : public QObject
{
    Q_OBJECT

public:
    explicit DueRunner(QObject *parent = nullptr);
    ~DueRunner() override;

    // False, having said why, when the session cannot be read; finished() follows otherwise.
    bool start(const BatchOptions &options);

Q_SIGNALS:
    void finished(int exitCode);

private:
    struct Due
    {
        qint64 listId = 0;
        QueryKindSet kinds;
        QString what; // the list's name and the schedule, for the messages
    };

    void runNext();
    void end();

    BatchOptions m_options;
    QList<Due> m_due;
    std::unique_ptr<BatchRunner> m_runner;
    int m_exitCode = 0;
};
