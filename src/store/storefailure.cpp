/*
 * Turns a StoreFailure into one line of English for logs. logText() first answers the steps that
 * have a sentence of their own, filled from where, pid, file or number. The other steps get a
 * short phrase, from stepName() or, for Opening, from where, put before the database's detail.
 * ReadingRuns with the detail "timeout" reads "reading the runs: timeout".
 */
#include "store/storefailure.h"

namespace {

QString stepName(StoreFailure::Step step)
{
    using Step = StoreFailure::Step;
    // No default here, so that a compiler that checks switches over enums can point out a step
    // added without a phrase.
    switch (step) {
    case Step::None:
    case Step::Opening:
    case Step::InUse:
    case Step::LockFile:
    case Step::JoiningRun:
    case Step::NotASession:
    case Step::NewerSchema:
    case Step::DriverMissing:
    case Step::DamagedList:
        // These steps have no phrase and give the empty string, which logText() takes as a sign to
        // show the detail alone.
        break;
    case Step::AddingList:
        return QStringLiteral("adding a site list");
    case Step::ReadingLists:
        return QStringLiteral("reading the site lists");
    case Step::ReadingList:
        return QStringLiteral("reading the site list");
    case Step::SavingDeletions:
        return QStringLiteral("saving the deletions");
    case Step::ReadingRuns:
        return QStringLiteral("reading the runs");
    case Step::ReadingEarlierRuns:
        return QStringLiteral("reading the earlier runs");
    case Step::ReadingAnswers:
        return QStringLiteral("reading the answers");
    case Step::StartingRun:
        return QStringLiteral("starting a run");
    case Step::EndingRun:
        return QStringLiteral("ending the run");
    case Step::ContinuingRun:
        return QStringLiteral("continuing the run");
    case Step::WritingAnswers:
        return QStringLiteral("writing the answers");
    case Step::CountingAnswers:
        return QStringLiteral("counting the answers");
    case Step::ReadingHistory:
        return QStringLiteral("reading the history");
    case Step::WritingHistory:
        return QStringLiteral("writing the history");
    }
    return {};
}

} // namespace

QString StoreFailure::logText() const
{
    switch (step) {
    case Step::None:
        return {};
    case Step::InUse:
        return QStringLiteral("the session is in use by another process (%1, PID %2)")
            .arg(where.isEmpty() ? QStringLiteral("?") : where)
            .arg(pid);
    case Step::LockFile:
        return QStringLiteral("cannot create the lock file %1").arg(where);
    case Step::WritingHistory:
        // Both values go into one arg() call, so a "%2" inside the path is not taken for a place
        // to fill.
        return QStringLiteral("cannot write %1: %2").arg(file.path, file.systemText);
    case Step::NotASession:
        return QStringLiteral("not a refscope session (no schema version)");
    case Step::NewerSchema:
        return QStringLiteral("the session has schema version %1, newer than this program's")
            .arg(number);
    case Step::DriverMissing:
        return QStringLiteral("the database driver %1 is not installed").arg(where);
    case Step::DamagedList:
        return QStringLiteral("site list %1 is damaged").arg(number);
    default:
        break;
    }
    // Opening names its place instead of an action. With neither phrase nor place, as for
    // JoiningRun, the detail stands alone without a stray colon.
    const QString what = step == Step::Opening ? where : stepName(step);
    return what.isEmpty() ? detail : what + QStringLiteral(": ") + detail;
}
