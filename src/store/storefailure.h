#pragma once

#include "core/fileproblem.h"

#include <QString>
#include <QtGlobal>

// Why the session failed, as values: what it was doing (step), where (a server's name, the lock
// file's path, the process that holds the session) and the database's own text (detail). The
// window and the batch word it; logText() is the plain English form for logs.
struct StoreFailure
{
    enum class Step : quint8 {
        None,
        Opening,
        InUse, // where: the program that holds the session; pid: its process
        LockFile, // where: the lock file that could not be made
        AddingList,
        ReadingLists,
        ReadingList,
        SavingDeletions,
        ReadingRuns,
        ReadingEarlierRuns,
        ReadingAnswers,
        StartingRun,
        EndingRun,
        ContinuingRun,
        WritingAnswers,
        CountingAnswers,
        ReadingHistory,
        WritingHistory, // file: why the file could not be written
        JoiningRun, // taking part in a shared run
        NotASession, // the file or schema holds no session's tables
        NewerSchema, // number: the session's schema version, newer than this program's
        DriverMissing, // where: the database driver that is not installed
        DamagedList, // number: the site list whose rows cannot be read
    };

    Step step = Step::None;
    QString where;
    QString detail;
    qint64 pid = 0;
    FileProblem file;
    // The step's number: a schema version, a list's id.
    qint64 number = 0;

    static StoreFailure of(
        Step step, const QString &where = {}, const QString &detail = {}, qint64 number = 0)
    {
        StoreFailure f;
        f.step = step;
        f.where = where;
        f.detail = detail;
        f.number = number;
        return f;
    }
    bool isNone() const { return step == Step::None; }
    QString logText() const;

    bool operator==(const StoreFailure &other) const = default;
};
