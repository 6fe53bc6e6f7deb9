#include "batch/consoletext.h"

#include <cerrno>

QString ConsoleText::answer(const QueryAnswer &answer)
{
    using Reason = QueryAnswer::Reason;
    switch (answer.reason) {
    case Reason::None:
        return {};
    case Reason::Unreachable:
        return tr("cannot reach the server");
    case Reason::TimeOut:
        return tr("timed out");
    case Reason::HttpStatus:
        return QStringLiteral("HTTP %1").arg(answer.httpStatus);
    case Reason::TooLarge:
        return tr("page too large");
    case Reason::PageNotRecognised:
        return tr("page not recognised");
    case Reason::VerificationPage:
        return tr("verification page");
    case Reason::ServicePaused:
        return tr("refused too often; not asked again in this run");
    case Reason::Certificate:
        return tr("the server's certificate cannot be verified");
    case Reason::ScriptRequired:
        return tr("the service requires JavaScript");
    case Reason::ServiceRetired:
        return tr("the service is gone");
    case Reason::InvalidKey:
        return tr("API key refused");
    case Reason::QuotaUsed:
        return tr("API quota used up");
    case Reason::MissingKey:
        return tr("no API key set");
    }
    return {};
}

QString ConsoleText::system(int code, const QString &fallback)
{
    switch (code) {
    case ENOSPC:
        return tr("no space left on the disk");
#ifdef EDQUOT
    case EDQUOT:
        return tr("disk quota exceeded");
#endif
    case EIO:
        return tr("input/output error (the device or disk failed to read or write)");
    case EACCES:
    case EPERM:
        return tr("permission denied");
    case EROFS:
        return tr("read-only file system");
    case EFBIG:
        return tr("file too large");
    case ENOENT:
        return tr("no such file or folder");
    case ENOTDIR:
        return tr("a part of the path is not a folder");
    case EISDIR:
        return tr("this is a folder");
    case EPIPE:
        return tr("the reading end of the pipe is closed");
    case ENAMETOOLONG:
        return tr("file name too long");
    case EMFILE:
    case ENFILE:
        return tr("too many open files");
    case ENXIO:
    case ENODEV:
        return tr("no such device");
    case EBUSY:
        return tr("device or file busy");
    default:
        break;
    }
    if (fallback.isEmpty())
        return tr("unknown error (%1)").arg(code);
    return fallback;
}

QString ConsoleText::file(const FileProblem &problem)
{
    switch (problem.kind) {
    case FileProblem::Kind::None:
        return {};
    case FileProblem::Kind::Missing:
        return tr("cannot open the file %1 (missing or locked)").arg(problem.path);
    case FileProblem::Kind::CannotRead:
        return tr("cannot read the file %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    case FileProblem::Kind::TooLarge:
        return tr("cannot read the file %1: file too large (over %2 bytes, at most %3)")
            .arg(problem.path)
            .arg(problem.bytes)
            .arg(problem.limit);
    case FileProblem::Kind::CannotWrite:
        return tr("cannot write the file %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    }
    return {};
}

QString ConsoleText::store(const StoreFailure &failure)
{
    using Step = StoreFailure::Step;
    QString step;
    switch (failure.step) {
    case Step::None:
    case Step::JoiningRun:
        return failure.detail;
    case Step::Opening:
        return failure.where.isEmpty() ? failure.detail
                                       : tr("%1: %2").arg(failure.where, failure.detail);
    case Step::InUse:
        return tr("the session is in use by another process (%1, PID %2)")
            .arg(failure.where.isEmpty() ? QStringLiteral("?") : failure.where)
            .arg(failure.pid);
    case Step::LockFile:
        return tr("cannot create the lock file %1").arg(failure.where);
    case Step::WritingHistory:
        return file(failure.file);
    case Step::AddingList:
        step = tr("adding a site list");
        break;
    case Step::ReadingLists:
        step = tr("reading the site lists");
        break;
    case Step::ReadingList:
        step = tr("reading the site list");
        break;
    case Step::SavingDeletions:
        step = tr("saving the deletions");
        break;
    case Step::ReadingRuns:
        step = tr("reading the runs");
        break;
    case Step::ReadingEarlierRuns:
        step = tr("reading the earlier runs");
        break;
    case Step::ReadingAnswers:
        step = tr("reading the answers");
        break;
    case Step::StartingRun:
        step = tr("starting a run");
        break;
    case Step::EndingRun:
        step = tr("ending the run");
        break;
    case Step::ContinuingRun:
        step = tr("continuing the run");
        break;
    case Step::WritingAnswers:
        step = tr("writing the answers");
        break;
    case Step::CountingAnswers:
        step = tr("counting the answers");
        break;
    case Step::ReadingHistory:
        step = tr("reading the history");
        break;
    }
    // The detail is the database's own text: it has no translation of ours.
    return tr("%1: %2").arg(step, failure.detail);
}
