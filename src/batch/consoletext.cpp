/*
 * Turns failures that other code reports as an enum value plus details into one line of translated
 * text. Each function switches on that value and fills in the path, number or name that goes with
 * it. Error numbers of the operating system go through system(), so a full disk reads the same
 * whether a session, a secrets file or a schedule met it, and store() hands a history file's
 * failure on to file(). Nothing here keeps state or prints: the caller gets the text and decides
 * where it goes.
 */
#include "batch/consoletext.h"

#include <cerrno>

// An answer without a problem gives an empty string, so a caller can test the text itself. The
// switch has no default label, which lets a compiler that checks enum switches point out a reason
// added without a text; the return after it covers a value outside the enum.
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
        // The status reads the same in every language, so the text is not offered for translation:
        // 503 gives "HTTP 503".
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

// Takes an errno value. The codes listed get a text in the program's own language; another code
// gets the caller's fallback, usually the system's message, which may be in another language. A
// code listed here wins over the fallback even when the fallback says more.
QString ConsoleText::system(int code, const QString &fallback)
{
    switch (code) {
    case ENOSPC:
        return tr("no space left on the disk");
#ifdef EDQUOT
    // Not every platform defines EDQUOT, so the case is compiled only where the macro exists.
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
    // EMFILE is the limit of this process and ENFILE that of the whole system; one text serves
    // both.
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
    // With neither a known code nor a fallback the number is the only clue left, so it is shown:
    // code 200 without a fallback gives "unknown error (200)" where the platform's listed codes
    // don't include it.
    if (fallback.isEmpty())
        return tr("unknown error (%1)").arg(code);
    return fallback;
}

// Gives an empty string when there is no problem. The system's code and text are used for failed
// reads and writes alone; a missing file and one over the limit have fixed wording.
QString ConsoleText::file(const FileProblem &problem)
{
    switch (problem.kind) {
    case FileProblem::Kind::None:
        return {};
    case FileProblem::Kind::Missing:
        return tr("cannot open the file %1 (missing or locked)").arg(problem.path);
    case FileProblem::Kind::CannotRead:
        // Both strings go in through one arg() call, which fills the markers in a single pass.
        // With two calls, a path that holds "%2" would have the system's text put into it.
        return tr("cannot read the file %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    case FileProblem::Kind::TooLarge:
        // The numbers take an arg() call each, because the second argument of arg() after a number
        // is a field width, not a value for the next marker.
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

// The cases are of two sorts. Some return a whole sentence; the others only name the step that
// failed and leave the switch for the shared last line, so ReadingRuns with the detail "disk I/O
// error" gives "reading the runs: disk I/O error". A new step must do one or the other, or its
// text would begin with a bare colon.
QString ConsoleText::store(const StoreFailure &failure)
{
    using Step = StoreFailure::Step;
    QString step;
    switch (failure.step) {
    case Step::None:
    // No step is put in front here: the detail is passed on as it stands, even when empty.
    case Step::JoiningRun:
        return failure.detail;
    case Step::NotASession:
        return tr("not a refscope session (no schema version)");
    case Step::NewerSchema:
        return tr("the session has schema version %1, newer than this program's")
            .arg(failure.number);
    case Step::DriverMissing:
        return tr("the database driver %1 is not installed").arg(failure.where);
    case Step::DamagedList:
        return tr("site list %1 is damaged").arg(failure.number);
    case Step::Opening:
        // Without a place to name, the detail stands alone, so the text doesn't start with ": ".
        return failure.where.isEmpty() ? failure.detail
                                       : tr("%1: %2").arg(failure.where, failure.detail);
    case Step::InUse:
        // A question mark fills in for a missing holder, which keeps the brackets readable: "(?,
        // PID 4711)".
        return tr("the session is in use by another process (%1, PID %2)")
            .arg(failure.where.isEmpty() ? QStringLiteral("?") : failure.where)
            .arg(failure.pid);
    case Step::LockFile:
        return tr("cannot create the lock file %1").arg(failure.where);
    case Step::WritingHistory:
        // This step carries a file problem of its own, and the detail is not used. If that
        // problem's kind is None, the text comes back empty.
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

// Each text names a path, a line number or a secret's name. Values of secrets must stay out of
// these texts, since they may end up on a terminal or in a log.
QString ConsoleText::secretFile(const SecretFileProblem &problem)
{
    using Kind = SecretFileProblem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::OpenToOthers:
        return tr("%1 may be read by others than its owner; it is ignored (chmod 600 makes it "
                  "usable)")
            .arg(problem.path);
    case Kind::CannotRead:
        return tr("cannot read %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    // The line is given by number and not quoted, because a badly written line can still hold a
    // secret's value.
    case Kind::BadLine:
        return tr("%1: line %2 is not NAME=value; it is skipped")
            .arg(problem.path)
            .arg(problem.line);
    case Kind::BadSecret:
        return tr("the secret %1 cannot be kept: a name is letters, digits and _, a value has no "
                  "line break")
            .arg(problem.name);
    case Kind::LineBreak:
        return tr("a line break cannot be kept in %1").arg(problem.path);
    case Kind::CannotRemove:
        return tr("cannot remove %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    case Kind::CannotWrite:
        return tr("cannot write %1: %2")
            .arg(problem.path, system(problem.systemCode, problem.systemText));
    }
    return {};
}

QString ConsoleText::proxy(const ProxyProblem &problem)
{
    using Code = ProxyProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NoUrl:
        why = tr("no proxy URL");
        break;
    case Code::BadScheme:
        why = tr("the scheme \"%1\" is not http, https, socks5 or socks5h").arg(problem.value);
        break;
    case Code::HasPath:
        why = tr("a proxy URL has no path");
        break;
    case Code::NoClosingBracket:
        why = tr("no closing \"]\" after the IPv6 address");
        break;
    case Code::NoColonBeforePort:
        why = tr("no \":\" before the port");
        break;
    case Code::NoHost:
        why = tr("no host");
        break;
    case Code::NoPort:
        why = tr("no port (host:port)");
        break;
    case Code::BadPort:
        why = tr("\"%1\" is not a port 1..65535").arg(problem.value);
        break;
    case Code::BadHost:
        why = tr("\"%1\" is not a host name or address").arg(problem.value);
        break;
    case Code::PasswordWithoutUser:
        why = tr("a password needs a user name (scheme://user@host:port)");
        break;
    // Problems with the list as a whole return at once, since the URL and line prefixes below
    // describe a single entry.
    case Code::ListUnreadable:
        return tr("cannot read the proxy list %1: %2").arg(problem.path, problem.systemText);
    case Code::ListEmpty:
        return tr("%1: no proxy in the file").arg(problem.path);
    case Code::NoListFile:
        return tr("no proxy list file is set");
    }
    if (!problem.url.isEmpty())
        why = tr("%1: %2").arg(problem.url, why);
    // A line above 0 means the proxy came from a list file. With 0 the path is left out, as for a
    // proxy that was given directly. This has to follow the URL step, or the URL would land in
    // front of the file name.
    if (problem.line > 0)
        why = tr("%1:%2: %3").arg(problem.path).arg(problem.line).arg(why);
    return why;
}

// The system's text is used only for an unreadable file; for the other two problems it is ignored.
QString ConsoleText::caFile(
    const QString &path, RunSettings::CaFileProblem problem, const QString &systemText)
{
    switch (problem) {
    case RunSettings::CaFileProblem::Folder:
        return tr("cannot read the CA file %1: a folder").arg(path);
    case RunSettings::CaFileProblem::Unreadable:
        return tr("cannot read the CA file %1: %2").arg(path, systemText);
    // Leaves the switch for the last return, which also serves a value outside the enum.
    case RunSettings::CaFileProblem::NoCertificate:
        break;
    }
    return tr("the CA file %1 holds no PEM certificate").arg(path);
}

// Puts the URL in front of the reason, in the form the problem holds ready for display. When that
// is empty a general name takes its place: "the session URL: no server named".
QString ConsoleText::serverUrl(const SessionLocation::UrlProblem &problem)
{
    using Code = SessionLocation::UrlProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NotAUrl:
        why = tr("not a postgresql://user@host/database URL");
        break;
    case Code::NoServer:
        why = tr("no server named");
        break;
    case Code::NoDatabase:
        why = tr("no database named");
        break;
    case Code::BadSessionName:
        why = tr("a session name is small letters, digits and _");
        break;
    case Code::ReservedSchema:
        why = tr("\"%1\" is the server's own schema, not a session name").arg(problem.session);
        break;
    }
    return tr("%1: %2").arg(problem.shown.isEmpty() ? tr("the session URL") : problem.shown, why);
}

// An outcome without a problem gives an empty string. Failed commands are named by the command,
// failed files and folders by their path.
QString ConsoleText::schedule(const ScheduleInstaller::Outcome &outcome)
{
    using Problem = ScheduleInstaller::Outcome::Problem;
    switch (outcome.problem) {
    case Problem::None:
        return {};
    case Problem::CannotCreateFolder:
        return tr("cannot create the folder %1").arg(outcome.path);
    case Problem::CannotWrite:
        return tr("cannot write %1: %2")
            .arg(outcome.path, system(outcome.systemCode, outcome.systemText));
    case Problem::CommandStuck:
        return tr("%1 did not finish").arg(outcome.command);
    case Problem::CommandRefused:
        // A refused command comes with a text but no error number to look up, so system() is not
        // asked.
        return tr("%1: %2").arg(outcome.command, outcome.systemText);
    }
    return {};
}

// Joins where the fault is to what the rule demands. Most reasons are written to read on after a
// field name, as in: services.json: kind 3, field "host": must be a text. A new reason should fit
// that pattern and needs no file, kind or field of its own.
QString ConsoleText::definitions(const DefinitionProblem &problem)
{
    using Rule = DefinitionProblem::Rule;
    QString why;
    switch (problem.rule) {
    case Rule::None:
        return {};
    case Rule::NotText:
        why = tr("must be a text");
        break;
    case Rule::NotGbk:
        why = tr("holds characters GBK cannot write");
        break;
    case Rule::NotAsciiWord:
        why = tr("must be printable ASCII without spaces");
        break;
    case Rule::NotAscii:
        why = tr("must be printable ASCII");
        break;
    case Rule::NotTextList:
        why = tr("must be a list of texts");
        break;
    case Rule::EmptyText:
        why = tr("must not hold an empty text");
        break;
    case Rule::NotCountMarkers:
        why = tr("must be a list of {\"start\": ..., \"end\": ..., \"outsideScript\": ...}");
        break;
    case Rule::NotPage:
        why = tr("must be {\"host\": ..., \"path\": ...} or null");
        break;
    case Rule::PageNotAscii:
        // The field holds an object here, so the reason itself names the parts at fault; the rules
        // on the result page's host and path do the same.
        why = tr("host and path must be printable ASCII without spaces");
        break;
    case Rule::NotNonEmptyText:
        why = tr("must be a text that is not empty");
        break;
    case Rule::NotReader:
        why = tr("must be \"markers\", \"pageRank\", \"none\" or \"json\"");
        break;
    case Rule::NotBool:
        why = tr("must be true or false");
        break;
    case Rule::NotEncoding:
        why = tr("must be \"gbk\", \"utf-8\" or \"auto\"");
        break;
    case Rule::NotStatuses:
        why = tr("must be a list of HTTP statuses (100 to 999)");
        break;
    case Rule::NotPathList:
        why = tr("must be a list of paths");
        break;
    case Rule::NotSlashPaths:
        why = tr("must be a list of paths that start with \"/\"");
        break;
    case Rule::NotRetired:
        why = tr("must be {\"since\": ..., \"reason\": ...} or null");
        break;
    case Rule::NotMethod:
        why = tr("must be \"GET\" or \"POST\"");
        break;
    case Rule::NotHeaderLines:
        why = tr("must be a list of \"Name: value\" lines in printable ASCII (without {query})");
        break;
    case Rule::NotHeaderList:
        why = tr("must be a list of \"Name: value\" lines");
        break;
    case Rule::NotPointer:
        why = tr("must be a JSON pointer (\"/a/0/b\") or empty");
        break;
    case Rule::NotApiErrors:
        why = tr("must be a list of {\"status\": N, \"pointer\": ..., \"equals\": ..., \"reason\": "
                 "\"invalidKey\" or \"quotaUsed\"}");
        break;
    case Rule::LeavesHost:
        why = tr("must be a path on the host: it starts with \"/\"");
        break;
    case Rule::ResultLeavesHost:
        why = tr("path must be a path on the host: it starts with \"/\"");
        break;
    case Rule::BadSecretName:
        why = tr("names a secret without a valid name ({secret:NAME})");
        break;
    case Rule::JsonNeedsPointer:
        why = tr("must not be empty when the reader is \"json\"");
        break;
    case Rule::JsonNeedsQuery:
        // The text starts with "or" because it carries on from the field named in front of it:
        // that field or the body has to hold the query.
        why = tr("or body must contain {query}");
        break;
    case Rule::MarkersNeedCounts:
        why = tr("must not be empty when the reader is \"markers\"");
        break;
    case Rule::NeedsQuery:
        why = tr("must contain {query}");
        break;
    case Rule::UnknownHost:
        // For this rule the detail is the list of keys that would be accepted.
        why = tr("must be one of the hosts/ keys (%1)").arg(problem.detail);
        break;
    case Rule::ResultUnknownHost:
        why = tr("host must be one of the hosts/ keys");
        break;
    case Rule::AutoNeedsProbe:
        why = tr("must not be empty when pageEncoding is \"auto\"");
        break;
    case Rule::NotKindList:
        why = tr("must be a list of kinds");
        break;
    case Rule::NoKind:
        // The range is written into the text, so it has to change together with the check that
        // raises this rule.
        why = tr("every entry needs a kind 1 to 13");
        break;
    case Rule::KindTwice:
        why = tr("appears twice");
        break;
    case Rule::UnknownField:
        why = tr("unknown field");
        break;
    case Rule::Missing:
        why = tr("missing");
        break;
    case Rule::NotJson:
        why = tr("not JSON (%1 at byte %2)").arg(problem.detail).arg(problem.offset);
        break;
    case Rule::CannotOpen:
        // The detail is the system's own message here, used only when the code is not among those
        // system() knows.
        why = system(problem.systemCode, problem.detail);
        break;
    }
    // Grows from the file to the kind to the field, leaving out what isn't known: a fault in the
    // file as a whole, such as broken JSON, has kind 0 and no field and shows the file name alone.
    QString where = problem.file;
    if (problem.kind > 0)
        where = tr("%1: kind %2").arg(where).arg(problem.kind);
    // The field name is read as Latin-1, which suits plain ASCII names; other characters in UTF-8
    // would come out garbled.
    if (!problem.field.isEmpty())
        where = tr("%1, field \"%2\"").arg(where, QLatin1String(problem.field));
    return tr("%1: %2").arg(where, why);
}

// The meaning of code and detail depends on the reason. The detail is an error text or the name of
// an unset secret; the code is an HTTP status or the number the receiving service answered with.
QString ConsoleText::alertFailure(const AlertDelivery::Failure &failure)
{
    using Why = AlertDelivery::Failure::Why;
    switch (failure.why) {
    case Why::NotSent:
        // An empty detail is taken to mean that no transfer was set up at all, so there is no
        // transfer error to quote.
        return failure.detail.isEmpty() ? tr("libcurl could not start")
                                        : tr("cannot send: %1").arg(failure.detail);
    case Why::SecretUnset:
        return tr("the secret %1 is not set").arg(failure.detail);
    case Why::HttpStatus:
        return tr("HTTP %1").arg(failure.code);
    case Why::Refused:
        // Code 7 with the detail "bad token" gives "errcode 7: bad token".
        return tr("errcode %1: %2").arg(failure.code).arg(failure.detail);
    }
    return failure.detail;
}
