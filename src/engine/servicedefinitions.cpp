/*
 * Loads, merges, checks and writes the table that says how each query kind asks its service. JSON
 * is laid over a copy of an existing table: every key of an entry goes through the field table,
 * then the merged definition is checked as a whole, and the first problem drops the copy. The
 * built-in table is made in the same way from an empty one, and the table in force stacks the
 * chosen API files and the user's file on it. Problems travel as a rule with its place and become
 * text in describe().
 */
#include "engine/servicedefinitions.h"

#include "core/gbk.h"
#include "core/secretsfile.h"
#include "core/systemerror.h"
#include "engine/jsonpointer.h"
#include "engine/servicehosts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace {

using Def = ServiceDefinition;
using Rule = DefinitionProblem::Rule;

// Used in both directions: the "reader" field is compared with these names and toJson() writes
// them, so a changed spelling here also changes which files load.
const char *readerName(Def::Reader r)
{
    switch (r) {
    case Def::Reader::Markers:
        return "markers";
    case Def::Reader::PageRank:
        return "pageRank";
    case Def::Reader::None:
        return "none";
    case Def::Reader::Json:
        return "json";
    }
    return "";
}

// Whatever is not InvalidKey is named "quotaUsed", so a further kind needs its own branch here and
// in the "apiErrors" reader.
const char *apiErrorName(Def::ApiError::Kind k)
{
    return k == Def::ApiError::Kind::InvalidKey ? "invalidKey" : "quotaUsed";
}

// The names of {secret:NAME} in a template; false when a "{secret:" has no valid name.
bool collectSecrets(const QByteArray &text, QStringList *names)
{
    static const QByteArray open = "{secret:";
    // Goes on one byte after each opening found, so a template with several secrets yields them
    // all, in order and without repeats.
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        // For "x={secret:KEY}" the opening is at 2 and the brace at 13; the opening is 8 bytes
        // long, so the name is the 3 bytes from 10, "KEY". Without a closing brace the name stays
        // empty.
        const qsizetype end = text.indexOf('}', at);
        const QString name = end < 0
            ? QString()
            : QString::fromLatin1(text.mid(at + open.size(), end - at - open.size()));
        if (!SecretsFile::isValidName(name))
            return false;
        if (!names->contains(name))
            names->append(name);
    }
    return true;
}

// Shared by the "pageEncoding" reader and toJson(), like readerName(). A JSON value that is no
// text reads as an empty string there and so matches none of the three names.
const char *encodingName(Def::PageEncoding e)
{
    switch (e) {
    case Def::PageEncoding::Gbk:
        return "gbk";
    case Def::PageEncoding::Utf8:
        return "utf-8";
    case Def::PageEncoding::Auto:
        return "auto";
    }
    return "";
}

// Reads one field into a definition; false with the reason when the value does not fit.
using FieldReader = std::function<bool(const QJsonValue &, Def &, Rule *why)>;

// Turns a JSON text into the GBK bytes that pages are compared in. An empty text passes, so an
// override can clear a marker; lists refuse it in readGbkList(). *out is written only on success.
bool readGbk(const QJsonValue &v, QByteArray *out, Rule *why)
{
    if (!v.isString()) {
        *why = Rule::NotText;
        return false;
    }
    const QString text = v.toString();
    const QByteArray bytes = Gbk::fromUnicode(text);
    // A character GBK cannot hold would turn into "?" and never match a page.
    if (Gbk::toUnicode(bytes) != text) {
        *why = Rule::NotGbk;
        return false;
    }
    *out = bytes;
    return true;
}

// For hosts and paths. An empty text passes, as there is no character to refuse; whether the field
// may be empty is settled by the caller or by checkWhole().
bool readAscii(const QJsonValue &v, QByteArray *out, Rule *why)
{
    if (!v.isString()) {
        *why = Rule::NotText;
        return false;
    }
    const QString text = v.toString();
    for (const QChar c : text) {
        // The range starts at 0x21, one above the space, so neither blanks nor control characters
        // get into a host or a request path.
        if (c.unicode() < 0x21 || c.unicode() > 0x7E) {
            *why = Rule::NotAsciiWord;
            return false;
        }
    }
    *out = text.toLatin1();
    return true;
}

// A header value: printable ASCII, spaces included, nothing that could end the header line.
bool readHeaderValue(const QJsonValue &v, QByteArray *out, Rule *why)
{
    if (!v.isString()) {
        *why = Rule::NotText;
        return false;
    }
    const QString text = v.toString();
    for (const QChar c : text) {
        // Differs from readAscii() only in letting the space (0x20) through; carriage return and
        // line feed lie below it and are refused, even at the ends where trimming would have
        // removed them.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) {
            *why = Rule::NotAscii;
            return false;
        }
    }
    *out = text.trimmed().toLatin1();
    return true;
}

bool readGbkList(const QJsonValue &v, QList<QByteArray> *out, Rule *why)
{
    if (!v.isArray()) {
        *why = Rule::NotTextList;
        return false;
    }
    // Collected apart and handed over at the end, so a bad item in the middle leaves the caller's
    // list as it was.
    QList<QByteArray> items;
    for (const QJsonValue &item : v.toArray()) {
        QByteArray bytes;
        if (!readGbk(item, &bytes, why))
            return false;
        // An empty text occurs in every page, so as a no-result text or block marker it would
        // match whatever the service sent.
        if (bytes.isEmpty()) {
            *why = Rule::EmptyText;
            return false;
        }
        items << bytes;
    }
    *out = items;
    return true;
}

bool readCountMarkers(const QJsonValue &v, QList<Def::CountMarkers> *out, Rule *why)
{
    // Every fault in the list is reported as this one rule; it replaces the finer reason readGbk()
    // may have set, because the message shows the whole expected form.
    const Rule form = Rule::NotCountMarkers;
    if (!v.isArray()) {
        *why = form;
        return false;
    }
    QList<Def::CountMarkers> pairs;
    for (const QJsonValue &item : v.toArray()) {
        const QJsonObject o = item.toObject();
        Def::CountMarkers m;
        // A missing "outsideScript" is undefined and counts as false; a value that is there must
        // be a real boolean, so "true" in quotes is refused.
        const QJsonValue script = o.value(QLatin1String("outsideScript"));
        if (!item.isObject() || !readGbk(o.value(QLatin1String("start")), &m.start, why)
            || !readGbk(o.value(QLatin1String("end")), &m.end, why) || m.start.isEmpty()
            || m.end.isEmpty() || !(script.isUndefined() || script.isBool())) {
            *why = form;
            return false;
        }
        m.outsideScript = script.toBool(false);
        // Unknown keys are refused here too. A misspelt "outsideScript" would otherwise load
        // quietly and let the start marker match inside a script.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() != QLatin1String("start") && it.key() != QLatin1String("end")
                && it.key() != QLatin1String("outsideScript")) {
                *why = form;
                return false;
            }
        }
        pairs << m;
    }
    *out = pairs;
    return true;
}

bool readPage(const QJsonValue &v, Def::Page *out, Rule *why)
{
    // null clears the page, which is how an override takes away a result page: an empty host is
    // what hasResultPage() tests.
    if (v.isNull()) {
        *out = {};
        return true;
    }
    if (!v.isObject()) {
        *why = Rule::NotPage;
        return false;
    }
    const QJsonObject o = v.toObject();
    Def::Page page;
    // A missing host or path is undefined, which readAscii() turns down as no text, so both keys
    // have to be there. The page is filled apart and replaces the old one whole.
    if (!readAscii(o.value(QLatin1String("host")), &page.host, why)
        || !readAscii(o.value(QLatin1String("path")), &page.path, why)) {
        *why = Rule::PageNotAscii;
        return false;
    }
    *out = page;
    return true;
}

// The table of JSON field names and how each is read. A key that is not in it is refused by
// overriddenBy(), so a new field of ServiceDefinition needs an entry here and one in toJson(). A
// reader judges its own value alone; rules that tie fields together belong in checkWhole(). The
// table is built once, at first use, and the readers capture nothing.
const QList<std::pair<const char *, FieldReader>> &fieldReaders()
{
    static const QList<std::pair<const char *, FieldReader>> readers = {
        {"title",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // An empty title has to be refused: fromJson() takes it as the sign that a kind
                // was not defined at all.
                if (!v.isString() || v.toString().isEmpty()) {
                    *why = Rule::NotNonEmptyText;
                    return false;
                }
                d.title = v.toString();
                return true;
            }},
        {"service",
            [](const QJsonValue &v, Def &d, Rule *why) {
                if (!v.isString() || v.toString().isEmpty()) {
                    *why = Rule::NotNonEmptyText;
                    return false;
                }
                d.service = v.toString();
                return true;
            }},
        {"reader",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // A new reader must be added to this list as well as to readerName(), or its name
                // is refused. A value that is no text reads as an empty string and matches
                // nothing.
                for (const auto r : {Def::Reader::Markers, Def::Reader::PageRank, Def::Reader::None,
                         Def::Reader::Json}) {
                    if (v.toString() == QLatin1String(readerName(r))) {
                        d.reader = r;
                        return true;
                    }
                }
                *why = Rule::NotReader;
                return false;
            }},
        {"host",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readAscii(v, &d.request.host, why);
            }},
        {"path",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // An empty path is let through because not every reader asks by path; checkWhole()
                // knows which ones need {query} in it.
                if (v.isString() && v.toString().isEmpty()) {
                    d.request.path.clear();
                    return true;
                }
                return readAscii(v, &d.request.path, why);
            }},
        {"doubleQuote",
            [](const QJsonValue &v, Def &d, Rule *why) {
                if (!v.isBool()) {
                    *why = Rule::NotBool;
                    return false;
                }
                d.doubleQuote = v.toBool();
                return true;
            }},
        {"pageEncoding",
            [](const QJsonValue &v, Def &d, Rule *why) {
                for (const auto e :
                    {Def::PageEncoding::Gbk, Def::PageEncoding::Utf8, Def::PageEncoding::Auto}) {
                    if (v.toString() == QLatin1String(encodingName(e))) {
                        d.pageEncoding = e;
                        return true;
                    }
                }
                *why = Rule::NotEncoding;
                return false;
            }},
        {"gbkProbe",
            [](const QJsonValue &v, Def &d, Rule *why) { return readGbk(v, &d.gbkProbe, why); }},
        {"countStart",
            [](const QJsonValue &v, Def &d, Rule *why) { return readGbk(v, &d.countStart, why); }},
        {"countEnd",
            [](const QJsonValue &v, Def &d, Rule *why) { return readGbk(v, &d.countEnd, why); }},
        {"countRemove",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readGbkList(v, &d.countRemove, why);
            }},
        {"noResult",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readGbkList(v, &d.noResult, why);
            }},
        {"blockStatuses",
            [](const QJsonValue &v, Def &d, Rule *why) {
                QList<int> statuses;
                // toArray() of anything but an array is empty, so the loop does nothing then and
                // the isArray() test after it reports the fault.
                for (const QJsonValue &s : v.toArray()) {
                    // The default of -1 falls below 100, so what is not a whole number is refused
                    // with the values out of range: both "403" in quotes and 403.5 become -1.
                    const int status = s.toInt(-1);
                    if (!s.isDouble() || status < 100 || status > 999) {
                        *why = Rule::NotStatuses;
                        return false;
                    }
                    statuses << status;
                }
                if (!v.isArray()) {
                    *why = Rule::NotStatuses;
                    return false;
                }
                d.blockStatuses = statuses;
                return true;
            }},
        {"blockPaths",
            [](const QJsonValue &v, Def &d, Rule *why) {
                if (!v.isArray()) {
                    *why = Rule::NotPathList;
                    return false;
                }
                QList<QByteArray> paths;
                for (const QJsonValue &p : v.toArray()) {
                    QByteArray path;
                    // The slash also keeps out the empty path, which every redirect path would
                    // start with. A path with a blank gets the same rule as one without the slash.
                    if (!readAscii(p, &path, why) || !path.startsWith('/')) {
                        *why = Rule::NotSlashPaths;
                        return false;
                    }
                    paths << path;
                }
                d.blockPaths = paths;
                return true;
            }},
        {"blockMarkers",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readGbkList(v, &d.blockMarkers, why);
            }},
        {"resultPage",
            [](const QJsonValue &v, Def &d, Rule *why) { return readPage(v, &d.resultPage, why); }},
        {"retired",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // null makes the kind live again. Both texts go together, although isRetired()
                // looks at the reason alone.
                if (v.isNull()) {
                    d.retiredSince.clear();
                    d.retiredReason.clear();
                    return true;
                }
                const QJsonObject o = v.toObject();
                const QString reason = o.value(QLatin1String("reason")).toString();
                // The reason must not be empty, since an empty one means live. "since" has to be a
                // text but is not checked as a date.
                if (!v.isObject() || reason.isEmpty()
                    || !o.value(QLatin1String("since")).isString()) {
                    *why = Rule::NotRetired;
                    return false;
                }
                d.retiredSince = o.value(QLatin1String("since")).toString();
                d.retiredReason = reason;
                return true;
            }},
        {"method",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // Compared exactly: "get" in lower case is refused, not converted.
                if (v.toString() != QLatin1String("GET") && v.toString() != QLatin1String("POST")) {
                    *why = Rule::NotMethod;
                    return false;
                }
                d.method = v.toString().toLatin1();
                return true;
            }},
        {"headers",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // A header name, a colon, then printable ASCII. "Authorization: Bearer
                // {secret:KEY}" fits; "My Header: x" does not, because a blank is not among the
                // characters of a name.
                static const QRegularExpression line(
                    QStringLiteral("^[A-Za-z0-9!#$%&'*+.^_`|~-]+:[ -~]*$"));
                QList<QByteArray> headers;
                // {query} is refused in a header while other placeholders pass; secret names in
                // the lines are checked later, in checkWhole().
                for (const QJsonValue &h : v.toArray()) {
                    if (!h.isString() || !line.match(h.toString()).hasMatch()
                        || h.toString().contains(QLatin1String("{query}"))) {
                        *why = Rule::NotHeaderLines;
                        return false;
                    }
                    headers << h.toString().toLatin1();
                }
                if (!v.isArray()) {
                    *why = Rule::NotHeaderList;
                    return false;
                }
                d.headers = headers;
                return true;
            }},
        {"body",
            [](const QJsonValue &v, Def &d, Rule *why) {
                if (!v.isString()) {
                    *why = Rule::NotText;
                    return false;
                }
                // The body is kept as UTF-8, unlike the markers, which are GBK; toJson() has to
                // decode it the same way.
                d.body = v.toString().toUtf8();
                return true;
            }},
        {"countPointer",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // Whether the pointer may be empty depends on the reader, which may come later in
                // the same entry, so checkWhole() decides that.
                if (!v.isString() || !JsonPointer::isValid(v.toString())) {
                    *why = Rule::NotPointer;
                    return false;
                }
                d.countPointer = v.toString();
                return true;
            }},
        {"apiErrors",
            [](const QJsonValue &v, Def &d, Rule *why) {
                *why = Rule::NotApiErrors;
                // The reason is set before the first test, so each plain return false below
                // already carries it. A successful read leaves it set too, which does no harm: the
                // caller looks at it only after a failure.
                if (!v.isArray())
                    return false;
                QList<Def::ApiError> errors;
                for (const QJsonValue &e : v.toArray()) {
                    const QJsonObject o = e.toObject();
                    Def::ApiError error;
                    // A missing status gives 0, which stands for any status.
                    error.status = o.value(QLatin1String("status")).toInt(0);
                    error.pointer = o.value(QLatin1String("pointer")).toString();
                    const QJsonValue equals = o.value(QLatin1String("equals"));
                    // The value to compare is held as text, so a number in the file is turned into
                    // one: 403 becomes "403".
                    error.equals = equals.isDouble() ? QString::number(equals.toDouble())
                                                     : equals.toString();
                    const QString kind = o.value(QLatin1String("reason")).toString();
                    // An entry needs a status or a pointer. With neither it would fit every reply,
                    // and each count would be taken for a refusal.
                    if (!e.isObject() || !JsonPointer::isValid(error.pointer)
                        || (error.status != 0 && (error.status < 100 || error.status > 999))
                        || (error.status == 0 && error.pointer.isEmpty()))
                        return false;
                    // The reason has no default: an unknown or missing one fails the whole list,
                    // so a refusal is not filed under the wrong kind.
                    if (kind == QLatin1String(apiErrorName(Def::ApiError::Kind::InvalidKey)))
                        error.kind = Def::ApiError::Kind::InvalidKey;
                    else if (kind == QLatin1String(apiErrorName(Def::ApiError::Kind::QuotaUsed)))
                        error.kind = Def::ApiError::Kind::QuotaUsed;
                    else
                        return false;
                    errors << error;
                }
                d.apiErrors = errors;
                return true;
            }},
        {"countOutsideScript",
            [](const QJsonValue &v, Def &d, Rule *why) {
                if (!v.isBool()) {
                    *why = Rule::NotBool;
                    return false;
                }
                d.countOutsideScript = v.toBool();
                return true;
            }},
        {"moreCounts",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // Replaces the whole list of further pairs; an override cannot add one pair to
                // those it inherits.
                return readCountMarkers(v, &d.moreCounts, why);
            }},
        {"scriptMarkers",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readGbkList(v, &d.scriptMarkers, why);
            }},
        {"otherQueryMarkers",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readGbkList(v, &d.otherQueryMarkers, why);
            }},
        {"userAgent",
            [](const QJsonValue &v, Def &d, Rule *why) {
                // An empty text is accepted and means that the definition sets no agent of its
                // own.
                return readHeaderValue(v, &d.userAgent, why);
            }},
        {"acceptLanguage",
            [](const QJsonValue &v, Def &d, Rule *why) {
                return readHeaderValue(v, &d.acceptLanguage, why);
            }},
    };
    return readers;
}

// A path is a path: it starts with "/" and the URL built from it stays on the host it names.
bool staysOnHost(const QByteArray &path)
{
    // Without the leading slash the text would run on into the host name or port when it is joined
    // to the origin.
    if (!path.startsWith('/'))
        return false;
    // Placeholders are filled before the strict parse, because braces are not valid in a URL.
    // "/search?q={query}" is tested as "/search?q=q", and "{secret:KEY}" becomes "q" in the same
    // way.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z]+(:[A-Za-z0-9_]*)?\\}"));
    const QString filled = QString::fromLatin1(path).replace(placeholder, QStringLiteral("q"));
    const QByteArray host = "host.invalid";
    const QUrl url(QString::fromLatin1(ServiceHosts::origin(host)) + filled, QUrl::StrictMode);
    // The made-up host has to come back unchanged, with no port (-1 is QUrl's value for none) and
    // no user part; anything else means the path changed where the request goes.
    return url.isValid() && url.host() == QLatin1String(host) && url.port() == -1
        && url.userInfo().isEmpty();
}

// What the fields of one kind say together; empty when they fit.
Rule checkWhole(const Def &d, QByteArray *field, QString *detail)
{
    // Sees the merged definition, inherited fields included, so an override may give only what it
    // changes. The first rule broken is returned and *field names the field to blame. An empty
    // path is passed over here and judged by reader further down.
    if (!d.request.path.isEmpty() && !staysOnHost(d.request.path)) {
        *field = "path";
        return Rule::LeavesHost;
    }
    if (d.hasResultPage() && !staysOnHost(d.resultPage.path)) {
        *field = "resultPage";
        return Rule::ResultLeavesHost;
    }
    // The names are gathered only for the verdict and then dropped; secretNames() collects them
    // again for callers.
    QStringList secrets;
    if (!collectSecrets(d.request.path, &secrets)) {
        *field = "path";
        return Rule::BadSecretName;
    }
    for (const QByteArray &h : d.headers) {
        if (!collectSecrets(h, &secrets)) {
            *field = "headers";
            return Rule::BadSecretName;
        }
    }
    if (!collectSecrets(d.body, &secrets)) {
        *field = "body";
        return Rule::BadSecretName;
    }
    // An API takes the query in its path or, for a request with a body, there; one of the two is
    // enough. Without it every site would get the same reply.
    if (d.reader == Def::Reader::Json) {
        if (d.countPointer.isEmpty()) {
            *field = "countPointer";
            return Rule::JsonNeedsPointer;
        }
        if (!d.request.path.contains("{query}") && !d.body.contains("{query}")) {
            *field = "path";
            return Rule::JsonNeedsQuery;
        }
    }
    // The first pair is required even when moreCounts has pairs, since those are tried after it.
    if (d.reader == Def::Reader::Markers) {
        if (d.countStart.isEmpty() || d.countEnd.isEmpty()) {
            *field = d.countStart.isEmpty() ? "countStart" : "countEnd";
            return Rule::MarkersNeedCounts;
        }
        // Without the query in the path every site would be asked the same question and show the
        // same count.
        if (!d.request.path.contains("{query}")) {
            *field = "path";
            return Rule::NeedsQuery;
        }
    }
    // The host is a key of ServiceHosts, not a host name. It is required whatever the reader, so a
    // kind with reader "none" needs a known key as well. The message for an unknown one lists the
    // valid keys, passed on in *detail.
    const QStringList hostKeys = ServiceHosts::keyNames();
    if (!hostKeys.contains(QString::fromLatin1(d.request.host))) {
        *field = "host";
        *detail = hostKeys.join(QStringLiteral(", "));
        return Rule::UnknownHost;
    }
    if (d.hasResultPage() && !hostKeys.contains(QString::fromLatin1(d.resultPage.host))) {
        *field = "resultPage";
        return Rule::ResultUnknownHost;
    }
    // "auto" tells GBK from UTF-8 by whether the probe occurs in the page, so it cannot work
    // without one.
    if (d.pageEncoding == Def::PageEncoding::Auto && d.gbkProbe.isEmpty()) {
        *field = "gbkProbe";
        return Rule::AutoNeedsProbe;
    }
    return {};
}

// Fills in the place of a problem. Kind 0 and an empty field mean that the file as a whole is at
// fault, and describe() leaves those parts out. The byte offset and the system's error code are
// added by the callers that have them.
DefinitionProblem locate(
    const QString &file, int kind, const QByteArray &field, Rule why, const QString &detail = {})
{
    DefinitionProblem problem;
    problem.rule = why;
    problem.file = file;
    problem.kind = kind;
    problem.field = field;
    problem.detail = detail;
    return problem;
}

} // namespace

const ServiceDefinitions &ServiceDefinitions::builtIn()
{
    // Parsed once, at first use; C++ makes that safe when several threads come first together. The
    // reference stays valid to the end of the program, which lets it serve as a default argument.
    static const ServiceDefinitions defs = [] {
        QFile file(QStringLiteral(":/refscope/services.json"));
        DefinitionProblem problem;
        std::optional<ServiceDefinitions> parsed;
        if (file.open(QIODevice::ReadOnly))
            parsed = fromJson(file.readAll(), &problem);
        // The built-in file is part of the program; the tests prove it loads.
        Q_ASSERT_X(parsed, "ServiceDefinitions::builtIn", qPrintable(describe(problem)));
        // Where assertions are compiled out, a file that does not load gives an empty table
        // instead of reading an optional without a value.
        return parsed ? *parsed : ServiceDefinitions();
    }();
    return defs;
}

// Each name is also part of a resource path: "openpagerank" is read from
// services-openpagerank.json. A new name needs its file among the resources.
QStringList ServiceDefinitions::apiNames()
{
    return {QStringLiteral("openpagerank"), QStringLiteral("google-cse")};
}

QByteArray ServiceDefinitions::apiDefinition(const QString &name)
{
    // Only listed names get into the path. Any other gives no bytes, which overriddenBy() turns
    // down as not being JSON.
    if (!apiNames().contains(name))
        return {};
    QFile file(QStringLiteral(":/refscope/services-%1.json").arg(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Builds the table in layers: built-in, then the APIs in the order given, then the user's file,
// each changing just the fields it names. The result is not null even when something fails;
// *problem then says why the user's file was left out.
std::shared_ptr<const ServiceDefinitions> ServiceDefinitions::inForce(
    const QString &overridePath, const QStringList &apis, DefinitionProblem *problem)
{
    ServiceDefinitions base = builtIn();
    for (const QString &name : apis) {
        // Laid over the result so far, so where two APIs define the same kind the later one wins
        // field by field. One that does not load, an unknown name included, is passed over, and
        // its problem is cleared before the user's file is read.
        const auto withApi = base.overriddenBy(apiDefinition(name), name, problem);
        // The shipped files are part of the program; the tests prove they load.
        if (withApi)
            base = *withApi;
    }
    *problem = {};
    // Having no override file is the normal case and no problem.
    if (overridePath.isEmpty() || !QFileInfo::exists(overridePath))
        return std::make_shared<const ServiceDefinitions>(base);
    QFile file(overridePath);
    if (!file.open(QIODevice::ReadOnly)) {
        // Taken at once, before another call can replace the system's last error.
        const int code = SystemError::last();
        *problem = locate(overridePath, 0, {}, Rule::CannotOpen, file.errorString());
        problem->systemCode = code;
        return std::make_shared<const ServiceDefinitions>(base);
    }
    // An override with a fault is dropped as a whole: one bad field in kind 3 also undoes a good
    // change to kind 5.
    auto merged = base.overriddenBy(file.readAll(), overridePath, problem);
    return std::make_shared<const ServiceDefinitions>(merged ? *merged : base);
}

std::shared_ptr<const ServiceDefinitions> ServiceDefinitions::inForce(
    const QString &overridePath, const QStringList &apis, QString *error)
{
    DefinitionProblem problem;
    // The text is set in both cases, and an empty one means that nothing was wrong.
    auto defs = inForce(overridePath, apis, &problem);
    *error = problem.isNone() ? QString() : describe(problem);
    return defs;
}

std::shared_ptr<const ServiceDefinitions> ServiceDefinitions::inForce(
    const QString &overridePath, QString *error)
{
    return inForce(overridePath, {}, error);
}

// "/data/app.ini" gives "/data/services.json". The path is made absolute, so a later change of the
// working directory does not move it.
QString ServiceDefinitions::overridePathBeside(const QString &settingsFile)
{
    return QFileInfo(settingsFile).absolutePath() + QStringLiteral("/services.json");
}

// Reads a complete table by laying the JSON over an empty one, so it passes the same checks as an
// override and then has to define every kind.
std::optional<ServiceDefinitions> ServiceDefinitions::fromJson(
    const QByteArray &json, DefinitionProblem *problem)
{
    ServiceDefinitions empty;
    // The numbers are set beforehand because overriddenBy() uses the "kind" key to find the entry
    // and does not store it.
    for (int k = 1; k <= kKindCount; ++k)
        empty.m_kinds[k].kind = k;
    auto whole = empty.overriddenBy(json, QStringLiteral("built-in definitions"), problem);
    if (!whole)
        return std::nullopt;
    // overriddenBy() accepts a file that leaves kinds out. An empty title shows such a gap, since
    // the "title" reader does not accept one.
    for (int k = 1; k <= kKindCount; ++k) {
        if (whole->m_kinds[k].title.isEmpty()) {
            *problem = locate(QStringLiteral("built-in definitions"), k, {}, Rule::Missing);
            return std::nullopt;
        }
    }
    return whole;
}

// Returns a changed copy and leaves this table alone. Each failure returns nothing, so a
// half-merged copy does not get out.
std::optional<ServiceDefinitions> ServiceDefinitions::overriddenBy(
    const QByteArray &json, const QString &fileName, DefinitionProblem *problem) const
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *problem = locate(fileName, 0, {}, Rule::NotJson, parseError.errorString());
        problem->offset = parseError.offset;
        return std::nullopt;
    }
    const QJsonValue kinds = doc.object().value(QLatin1String("kinds"));
    // object() of a document that is no object is empty, so the lookup before this test is
    // harmless. Other keys beside "kinds" are not looked at.
    if (!doc.isObject() || !kinds.isArray()) {
        *problem = locate(fileName, 0, "kinds", Rule::NotKindList);
        return std::nullopt;
    }
    ServiceDefinitions out = *this;
    // The numbers met so far. A second entry for a kind would change the first one's fields
    // without notice, so it is refused.
    QSet<int> seen;
    for (const QJsonValue &entry : kinds.toArray()) {
        const QJsonObject o = entry.toObject();
        // A missing number, a text or a fraction reads as 0, which the range test refuses along
        // with 14.
        const int k = o.value(QLatin1String("kind")).toInt(0);
        if (!entry.isObject() || k < 1 || k > kKindCount) {
            *problem = locate(fileName, 0, "kind", Rule::NoKind);
            return std::nullopt;
        }
        if (seen.contains(k)) {
            *problem = locate(fileName, k, "kind", Rule::KindTwice);
            return std::nullopt;
        }
        seen.insert(k);
        Def &d = out.m_kinds[k];
        // QJsonObject gives its keys in sorted order, not in the order of the file. So no field
        // reader may rely on another having run, and of two bad fields the one first in that order
        // is reported.
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (it.key() == QLatin1String("kind"))
                continue;
            const auto &readers = fieldReaders();
            const auto reader = std::find_if(readers.begin(), readers.end(),
                [&](const auto &r) { return it.key() == QLatin1String(r.first); });
            // A misspelt key is an error, so a user learns that a change did not take instead of
            // seeing the old behaviour go on.
            if (reader == readers.end()) {
                *problem = locate(fileName, k, it.key().toUtf8(), Rule::UnknownField);
                return std::nullopt;
            }
            Rule why = Rule::None;
            // The reader writes into the copy at once; if a later field fails, the copy goes and
            // the change with it.
            if (!reader->second(it.value(), d, &why)) {
                *problem = locate(fileName, k, reader->first, why);
                return std::nullopt;
            }
        }
        // An entry that says how to ask and nothing of retirement names a live service.
        static const QList<QLatin1String> asking = {QLatin1String("host"), QLatin1String("path"),
            QLatin1String("reader"), QLatin1String("method"), QLatin1String("headers"),
            QLatin1String("body"), QLatin1String("countPointer")};
        // Over a retired kind, an entry with a new "host" makes it live, one with only a "title"
        // leaves it retired, and one with a "retired" key gets just what that key says.
        if (!o.contains(QLatin1String("retired"))
            && std::any_of(asking.begin(), asking.end(),
                [&](const QLatin1String &key) { return o.contains(key); })) {
            d.retiredSince.clear();
            d.retiredReason.clear();
        }
        QByteArray field;
        QString detail;
        // Runs after all fields of the entry are in, so the order in which they were read does not
        // matter. Kinds without an entry are not checked again.
        const Rule why = checkWhole(d, &field, &detail);
        if (why != Rule::None) {
            *problem = locate(fileName, k, field, why, detail);
            return std::nullopt;
        }
    }
    return out;
}

// Writes every field of every kind, defaults included, under the names fieldReaders() knows. Laid
// over another table, the result therefore leaves none of the old values standing.
QByteArray ServiceDefinitions::toJson() const
{
    const auto texts = [](const QList<QByteArray> &items) {
        QJsonArray a;
        for (const QByteArray &i : items)
            a.append(Gbk::toUnicode(i));
        return a;
    };
    // A page without a host is written as null, which readPage() takes back as no page.
    const auto page = [](const Def::Page &p) -> QJsonValue {
        if (p.host.isEmpty())
            return QJsonValue::Null;
        return QJsonObject {{QStringLiteral("host"), QString::fromLatin1(p.host)},
            {QStringLiteral("path"), QString::fromLatin1(p.path)}};
    };
    QJsonArray kinds;
    for (int k = 1; k <= kKindCount; ++k) {
        const Def &d = m_kinds[k];
        QJsonArray statuses;
        for (const int s : d.blockStatuses)
            statuses.append(s);
        QJsonArray paths;
        for (const QByteArray &p : d.blockPaths)
            paths.append(QString::fromLatin1(p));
        QJsonArray headers;
        for (const QByteArray &h : d.headers)
            headers.append(QString::fromLatin1(h));
        QJsonArray apiErrors;
        // Status 0 and empty texts are left out; the reader gives a missing key those same values.
        for (const Def::ApiError &e : d.apiErrors) {
            QJsonObject o {{QStringLiteral("reason"), QLatin1String(apiErrorName(e.kind))}};
            if (e.status != 0)
                o.insert(QStringLiteral("status"), e.status);
            if (!e.pointer.isEmpty())
                o.insert(QStringLiteral("pointer"), e.pointer);
            if (!e.equals.isEmpty())
                o.insert(QStringLiteral("equals"), e.equals);
            apiErrors.append(o);
        }
        // null is written for a live kind so that the "retired" key is there in each entry. It
        // then decides alone, and the rule that asking fields end a retirement does not come into
        // play.
        const QJsonValue retired = d.isRetired()
            ? QJsonValue(QJsonObject {{QStringLiteral("since"), d.retiredSince},
                {QStringLiteral("reason"), d.retiredReason}})
            : QJsonValue(QJsonValue::Null);
        QJsonArray more;
        for (const Def::CountMarkers &m : d.moreCounts) {
            more.append(QJsonObject {{QStringLiteral("start"), Gbk::toUnicode(m.start)},
                {QStringLiteral("end"), Gbk::toUnicode(m.end)},
                {QStringLiteral("outsideScript"), m.outsideScript}});
        }
        kinds.append(QJsonObject {
            {QStringLiteral("kind"), k},
            {QStringLiteral("title"), d.title},
            {QStringLiteral("service"), d.service},
            {QStringLiteral("reader"), QLatin1String(readerName(d.reader))},
            {QStringLiteral("host"), QString::fromLatin1(d.request.host)},
            {QStringLiteral("path"), QString::fromLatin1(d.request.path)},
            {QStringLiteral("doubleQuote"), d.doubleQuote},
            {QStringLiteral("pageEncoding"), QLatin1String(encodingName(d.pageEncoding))},
            {QStringLiteral("gbkProbe"), Gbk::toUnicode(d.gbkProbe)},
            {QStringLiteral("countStart"), Gbk::toUnicode(d.countStart)},
            {QStringLiteral("countEnd"), Gbk::toUnicode(d.countEnd)},
            {QStringLiteral("countRemove"), texts(d.countRemove)},
            {QStringLiteral("noResult"), texts(d.noResult)},
            {QStringLiteral("blockStatuses"), statuses},
            {QStringLiteral("blockPaths"), paths},
            {QStringLiteral("blockMarkers"), texts(d.blockMarkers)},
            {QStringLiteral("resultPage"), page(d.resultPage)},
            {QStringLiteral("retired"), retired},
            {QStringLiteral("method"), QString::fromLatin1(d.method)},
            {QStringLiteral("headers"), headers},
            {QStringLiteral("body"), QString::fromUtf8(d.body)},
            {QStringLiteral("countPointer"), d.countPointer},
            {QStringLiteral("apiErrors"), apiErrors},
            {QStringLiteral("countOutsideScript"), d.countOutsideScript},
            {QStringLiteral("moreCounts"), more},
            {QStringLiteral("scriptMarkers"), texts(d.scriptMarkers)},
            {QStringLiteral("otherQueryMarkers"), texts(d.otherQueryMarkers)},
            {QStringLiteral("userAgent"), QString::fromLatin1(d.userAgent)},
            {QStringLiteral("acceptLanguage"), QString::fromLatin1(d.acceptLanguage)},
        });
    }
    return QJsonDocument(
        QJsonObject {{QStringLiteral("version"), 1}, {QStringLiteral("kinds"), kinds}})
        .toJson(QJsonDocument::Indented);
}

// The names a definition needs, once each, in the order path, headers, body. The verdict of
// collectSecrets() is ignored: a definition that was loaded has passed it in checkWhole(). In one
// that has not, names after a bad one in the same template are missed.
QStringList ServiceDefinitions::secretNames(const ServiceDefinition &def)
{
    QStringList names;
    collectSecrets(def.request.path, &names);
    for (const QByteArray &h : def.headers)
        collectSecrets(h, &names);
    collectSecrets(def.body, &names);
    return names;
}

// Puts one agent in place of those of all kinds. A value that is not usable changes nothing, and
// each kind keeps the agent its definition gave.
ServiceDefinitions ServiceDefinitions::withUserAgent(const QByteArray &agent) const
{
    ServiceDefinitions out = *this;
    // Blanks and line ends around the value are removed before it is judged. A line break inside
    // it still makes it unusable, as does a byte above 0x7E, whether char is signed or not.
    const QByteArray value = agent.trimmed();
    // A value that could end the header line is no agent at all.
    const bool usable = !value.isEmpty()
        && std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    if (usable) {
        for (int k = 1; k <= kKindCount; ++k)
            out.m_kinds[k].userAgent = value;
    }
    return out;
}

// A number outside 1 to kKindCount gives entry 0, which no file can fill, so callers get an empty
// definition and not a read past the array. The reference lives as long as this table.
const ServiceDefinition &ServiceDefinitions::kind(int k) const
{
    return m_kinds[k >= 1 && k <= kKindCount ? k : 0];
}

std::optional<ServiceDefinitions> ServiceDefinitions::fromJson(
    const QByteArray &json, QString *error)
{
    DefinitionProblem problem;
    auto defs = fromJson(json, &problem);
    // On success *error is left as it was, so callers should go by the returned value and not by
    // the text.
    if (!defs)
        *error = describe(problem);
    return defs;
}

std::optional<ServiceDefinitions> ServiceDefinitions::overriddenBy(
    const QByteArray &json, const QString &fileName, QString *error) const
{
    DefinitionProblem problem;
    auto defs = overriddenBy(json, fileName, &problem);
    if (!defs)
        *error = describe(problem);
    return defs;
}

// Builds the message from file, kind, field and reason. NeedsQuery for the path of kind 3 in
// services.json reads: services.json: kind 3, field "path": must contain {query}. The reasons are
// worded to follow the field's name.
QString ServiceDefinitions::describe(const DefinitionProblem &problem)
{
    QString why;
    // Every reason needs its case here; a rule without one would give a message that ends after
    // the place.
    switch (problem.rule) {
    case Rule::None:
        return {};
    case Rule::NotText:
        why = QStringLiteral("must be a text");
        break;
    case Rule::NotGbk:
        why = QStringLiteral("holds characters GBK cannot write");
        break;
    case Rule::NotAsciiWord:
        why = QStringLiteral("must be printable ASCII without spaces");
        break;
    case Rule::NotAscii:
        why = QStringLiteral("must be printable ASCII");
        break;
    case Rule::NotTextList:
        why = QStringLiteral("must be a list of texts");
        break;
    case Rule::EmptyText:
        why = QStringLiteral("must not hold an empty text");
        break;
    case Rule::NotCountMarkers:
        why = QStringLiteral(
            "must be a list of {\"start\": ..., \"end\": ..., \"outsideScript\": ...}");
        break;
    case Rule::NotPage:
        why = QStringLiteral("must be {\"host\": ..., \"path\": ...} or null");
        break;
    case Rule::PageNotAscii:
        why = QStringLiteral("host and path must be printable ASCII without spaces");
        break;
    case Rule::NotNonEmptyText:
        why = QStringLiteral("must be a text that is not empty");
        break;
    case Rule::NotReader:
        why = QStringLiteral("must be \"markers\", \"pageRank\", \"none\" or \"json\"");
        break;
    case Rule::NotBool:
        why = QStringLiteral("must be true or false");
        break;
    case Rule::NotEncoding:
        why = QStringLiteral("must be \"gbk\", \"utf-8\" or \"auto\"");
        break;
    case Rule::NotStatuses:
        // The bounds repeat those tested in the "blockStatuses" reader and have to change with
        // them.
        why = QStringLiteral("must be a list of HTTP statuses (100 to 999)");
        break;
    case Rule::NotPathList:
        why = QStringLiteral("must be a list of paths");
        break;
    case Rule::NotSlashPaths:
        why = QStringLiteral("must be a list of paths that start with \"/\"");
        break;
    case Rule::NotRetired:
        why = QStringLiteral("must be {\"since\": ..., \"reason\": ...} or null");
        break;
    case Rule::NotMethod:
        why = QStringLiteral("must be \"GET\" or \"POST\"");
        break;
    case Rule::NotHeaderLines:
        why = QStringLiteral(
            "must be a list of \"Name: value\" lines in printable ASCII (without {query})");
        break;
    case Rule::NotHeaderList:
        why = QStringLiteral("must be a list of \"Name: value\" lines");
        break;
    case Rule::NotPointer:
        why = QStringLiteral("must be a JSON pointer (\"/a/0/b\") or empty");
        break;
    case Rule::NotApiErrors:
        why = QStringLiteral("must be a list of {\"status\": N, \"pointer\": ..., \"equals\": ..., "
                             "\"reason\": \"invalidKey\" or \"quotaUsed\"}");
        break;
    case Rule::LeavesHost:
        why = QStringLiteral("must be a path on the host: it starts with \"/\"");
        break;
    case Rule::ResultLeavesHost:
        why = QStringLiteral("path must be a path on the host: it starts with \"/\"");
        break;
    case Rule::BadSecretName:
        why = QStringLiteral("names a secret without a valid name ({secret:NAME})");
        break;
    case Rule::JsonNeedsPointer:
        why = QStringLiteral("must not be empty when the reader is \"json\"");
        break;
    case Rule::JsonNeedsQuery:
        why = QStringLiteral("or body must contain {query}");
        break;
    case Rule::MarkersNeedCounts:
        why = QStringLiteral("must not be empty when the reader is \"markers\"");
        break;
    case Rule::NeedsQuery:
        why = QStringLiteral("must contain {query}");
        break;
    case Rule::ResultUnknownHost:
        why = QStringLiteral("host must be one of the hosts/ keys");
        break;
    case Rule::AutoNeedsProbe:
        why = QStringLiteral("must not be empty when pageEncoding is \"auto\"");
        break;
    case Rule::NotKindList:
        why = QStringLiteral("must be a list of kinds");
        break;
    case Rule::NoKind:
        // The 13 is written out, so it has to follow a change of kKindCount.
        why = QStringLiteral("every entry needs a kind 1 to 13");
        break;
    case Rule::KindTwice:
        why = QStringLiteral("appears twice");
        break;
    case Rule::UnknownField:
        why = QStringLiteral("unknown field");
        break;
    case Rule::Missing:
        why = QStringLiteral("missing");
        break;
    case Rule::UnknownHost:
        // The detail is the list of valid host keys that checkWhole() joined.
        why = QStringLiteral("must be one of the hosts/ keys (%1)").arg(problem.detail);
        break;
    case Rule::NotJson:
        why = QStringLiteral("not JSON (%1 at byte %2)").arg(problem.detail).arg(problem.offset);
        break;
    case Rule::CannotOpen:
        // Already a full sentence from Qt about the file, so it is used as it is.
        why = problem.detail;
        break;
    }
    QString where = problem.file;
    // Kind 0 marks a problem of the whole file, such as broken JSON, so the message names no kind
    // then.
    if (problem.kind > 0)
        where += QStringLiteral(": kind %1").arg(problem.kind);
    if (!problem.field.isEmpty())
        where += QStringLiteral(", field \"%1\"").arg(QLatin1String(problem.field));
    return where + QStringLiteral(": ") + why;
}
