/*
 * Turns a service definition and a site into the request to send, and the fetched reply into a
 * QueryAnswer. On the way out requestOf() chooses by the definition's reader between a page URL, a
 * PageRank URL and an API request with its secrets filled in. On the way back readAnswer() gives
 * JSON replies to readApiAnswer(); the others pass refusalOrFailure() and then readPage(), which
 * brings a marker page to GBK, searches it with matchPair() and has readCount() turn the text
 * found into a number. Apart from constant statics nothing is kept between calls, so everything a
 * call needs comes in its arguments.
 */
#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/jsonpointer.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QtNumeric>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Def = ServiceDefinition;

// Escapes nothing itself: query has to come in already encoded for a URL, as makeQueryText() gives
// it.
QByteArray fill(const QByteArray &path, const QByteArray &query, const ServiceHosts &hosts)
{
    QByteArray out = path;
    out.replace("{yahooTrackingToken}", hosts.yahooTrackingToken);
    out.replace("{yahooCnSiteDomain}", hosts.yahooCnSiteDomain);
    // The query last: a site's own text can never be taken for a placeholder.
    out.replace("{query}", query);
    return out;
}

// Empty when the page's host is not set, rather than a URL that lacks its host.
QByteArray pageUrl(const Def::Page &page, const QByteArray &query, const ServiceHosts &hosts)
{
    const QByteArray host = hosts.value(page.host);
    if (host.isEmpty())
        return {};
    return ServiceHosts::origin(host) + fill(page.path, query, hosts);
}

// False for an empty list. An empty text in the list would be found in every page, so the
// definitions must not hold one.
bool containsAny(const QByteArray &page, const QList<QByteArray> &texts)
{
    for (const QByteArray &t : texts) {
        if (page.contains(t))
            return true;
    }
    return false;
}

// Space, tab, line feed, vertical tab, form feed and carriage return. It does not depend on the
// locale, and the high bytes of GBK text never count as space.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The host without its scheme, lower-cased: "https://WWW.A.com" and "www.a.com" are one host.
QByteArray bareHost(const QByteArray &host)
{
    QByteArray h = host.trimmed().toLower();
    for (const char *scheme : {"http://", "https://"}) {
        if (h.startsWith(scheme))
            h = h.mid(qstrlen(scheme));
    }
    while (h.endsWith('/'))
        h.chop(1);
    return h;
}

// A text as it stands inside a JSON string, without the quotes.
QByteArray jsonEscaped(const QString &text)
{
    // The text is written as an array of one string, and the two characters at either end, the
    // bracket and the quote, are cut off: a"b becomes ["a\"b"] and then a\"b.
    const QByteArray quoted = QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact);
    return quoted.mid(2, quoted.size() - 4);
}

// The place a secret goes to decides its escaping: percent-encoded in a URL, unchanged in a header
// line, JSON-escaped in a body.
enum class Where { Url, Header, Body };

// Fills {secret:NAME} as the place takes it; false, with the name, when one is not set.
bool fillSecrets(QByteArray *text, Where where, const SecretValues &secrets, QString *missing)
{
    static const QRegularExpression placeholder(QStringLiteral("\\{secret:([A-Za-z0-9_]+)\\}"));
    QByteArray out;
    // Match positions count characters of this string, not bytes of *text, so the pieces between
    // the placeholders are cut from it. The result is built apart from it, so a value that itself
    // contains {secret:X} is not expanded again.
    const QString source = QString::fromUtf8(*text);
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(source); it.hasNext();) {
        const auto m = it.next();
        out += source.mid(last, m.capturedStart() - last).toUtf8();
        const auto value = secrets.constFind(m.captured(1));
        // An empty value counts as not set. *text is still untouched at this point, so a failed
        // call leaves it as it was.
        if (value == secrets.constEnd() || value->isEmpty()) {
            *missing = m.captured(1);
            return false;
        }
        switch (where) {
        case Where::Url:
            out += QUrl::toPercentEncoding(QString::fromUtf8(*value));
            break;
        case Where::Header:
            out += *value;
            break;
        case Where::Body:
            out += jsonEscaped(QString::fromUtf8(*value));
            break;
        }
        last = m.capturedEnd();
    }
    out += source.mid(last).toUtf8();
    *text = out;
    return true;
}

// A block status, a redirect to a verification path or a fetch that gave no page; nothing
// when the page is there to be read.
std::optional<QueryAnswer> refusalOrFailure(const Def &def, const FetchResult &fetched)
{
    using Reason = QueryAnswer::Reason;
    const int status = int(fetched.status);
    // Comes before the test of fetched.ok, so a status the definition lists gives a blocked answer
    // and not a plain HTTP failure.
    if (def.blockStatuses.contains(status))
        return QueryAnswer::blocked(Reason::HttpStatus, status);
    // Only the path of the final address is compared, by its beginning: "/verify" matches
    // "/verify/start" but not a query string that mentions it.
    const QByteArray finalPath = QUrl(QString::fromLatin1(fetched.finalUrl)).path().toLatin1();
    for (const QByteArray &p : def.blockPaths) {
        if (finalPath.startsWith(p))
            return QueryAnswer::blocked(Reason::VerificationPage);
    }
    if (fetched.ok)
        return std::nullopt;
    switch (fetched.failure) {
    case FetchResult::Failure::TimeOut:
        return QueryAnswer::failed(Reason::TimeOut);
    case FetchResult::Failure::TooLarge:
        return QueryAnswer::failed(Reason::TooLarge);
    case FetchResult::Failure::HttpStatus:
        return QueryAnswer::failed(Reason::HttpStatus, status);
    case FetchResult::Failure::Certificate:
        return QueryAnswer::failed(Reason::Certificate);
    default:
        return QueryAnswer::failed(Reason::Unreachable);
    }
}

// The form in which an API error rule's expected text is compared. Numbers are written with up to
// six significant digits, so 403 compares as "403"; null, arrays and objects give an empty text.
QString jsonText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble());
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}

// The parts of a page inside <script> ... </script>, as [from, to) in order; a script that
// does not end runs to the end of the page.
class ScriptSpans
{
public:
    explicit ScriptSpans(const QByteArray &page)
    {
        // Lower-casing keeps every byte in its place, so positions found in the copy hold for the
        // page itself.
        const QByteArray lower = page.toLower();
        qsizetype from = 0;
        for (;;) {
            qsizetype open = lower.indexOf("<script", from);
            // The tag name has to end after "<script": a space, ">" or "/" must follow, so
            // "<scripts>" opens nothing.
            while (open >= 0 && open + 7 < lower.size() && !isSpace(lower[open + 7])
                && lower[open + 7] != '>' && lower[open + 7] != '/')
                open = lower.indexOf("<script", open + 7);
            if (open < 0)
                break;
            const qsizetype close = lower.indexOf("</script", open + 7);
            // The span ends after "</script", 8 bytes on; the closing ">" already lies outside.
            const qsizetype to = close < 0 ? lower.size() : close + 8;
            m_spans.push_back({open, to});
            // Searching on from the end keeps the spans sorted and apart, which the binary search
            // in scriptEndAt() relies on. A "<script" written inside a script opens no span of its
            // own.
            from = to;
        }
    }
    // The end of the script at, else -1.
    qsizetype scriptEndAt(qsizetype at) const
    {
        // The last script that starts at or before at.
        const auto after = std::upper_bound(m_spans.begin(), m_spans.end(), at,
            [](qsizetype a, const std::pair<qsizetype, qsizetype> &span) {
                return a < span.first;
            });
        // With spans [10, 50) and [80, 120), position 5 has no span before it, 60 falls to the
        // first and is past its end, and 90 lies in the second and gives 120.
        if (after == m_spans.begin())
            return -1;
        const auto &span = *(after - 1);
        return at < span.second ? span.second : -1;
    }

private:
    std::vector<std::pair<qsizetype, qsizetype>> m_spans;
};

// Every pair of the definition, the first one first.
QList<Def::CountMarkers> countMarkers(const Def &def)
{
    // The order is one of preference: readPage() and valueText() stop at the first pair that gives
    // a count. A pair with an empty marker is passed over by matchPair().
    QList<Def::CountMarkers> pairs {{def.countStart, def.countEnd, def.countOutsideScript}};
    pairs += def.moreCounts;
    return pairs;
}

// In bytes; a longer text between two markers is not tried as a count.
constexpr qsizetype kLongestCountText = 4096;

// What one pair finds on a converted page: the text of the first occurrence that reads as a
// count (or of the first at all when none does), and whether any start had its end after it.
struct PairMatch
{
    bool found = false;
    QByteArray text;
    std::optional<qint64> count;
};

// Tries each start marker in turn with the nearest end after it, until the text between them reads
// as a count. If none does, the first text found is kept, so the caller can tell markers around
// something else from no markers at all.
PairMatch matchPair(const QByteArray &page, const Def::CountMarkers &m,
    const QList<QByteArray> &remove, std::optional<ScriptSpans> &scripts)
{
    PairMatch match;
    if (m.start.isEmpty() || m.end.isEmpty())
        return match;
    qsizetype from = 0;
    qsizetype end = -1;
    for (;;) {
        const qsizetype start = page.indexOf(m.start, from);
        if (start < 0)
            return match;
        if (m.outsideScript) {
            // Built only when a pair asks for it and held by the caller, so the page is scanned
            // for scripts once at most, however many pairs there are.
            if (!scripts)
                scripts.emplace(page);
            const qsizetype scriptEnd = scripts->scriptEndAt(start);
            if (scriptEnd >= 0) {
                // Every other start inside this script would be refused as well, so the search
                // goes on at its end.
                from = scriptEnd;
                continue;
            }
        }
        const qsizetype valueAt = start + m.start.size();
        // The first end at or after valueAt: the one found for an earlier start while it lies
        // ahead, so a page of many starts is searched once.
        if (end < valueAt)
            end = page.indexOf(m.end, valueAt);
        // No end after this start: none after a later one either.
        if (end < 0)
            return match;
        const qsizetype length = end - valueAt;
        // Far more than any count with its words: no count, and not worth copying again.
        if (length > kLongestCountText && match.found) {
            from = start + 1;
            continue;
        }
        const QByteArray text = page.mid(valueAt, length);
        const auto count
            = length > kLongestCountText ? std::nullopt : ServiceCatalog::readCount(text, remove);
        if (!match.found)
            match.text = text;
        match.found = true;
        if (count) {
            match.text = text;
            match.count = count;
            return match;
        }
        // One byte further and not past the end marker, as the right start may lie inside the text
        // just refused. With "<b>" and "</b>" the page "<b>x<b>42</b>" first gives "x<b>42", which
        // is no count, and then "42".
        from = start + 1;
    }
}

} // namespace

QByteArray ServiceCatalog::makeQueryText(const QByteArray &site, bool doubleQuote)
{
    QByteArray text = TextUtil::lowerAscii(site);
    // "a&b.com" becomes "a%26b%2Ecom" before encodeUrlUnsafe() sees it, so that function has to
    // leave percent signs alone. Neither byte occurs as the second half of a GBK character, so
    // replacing them cannot split one.
    text.replace('&', QByteArrayLiteral("%26"));
    text.replace('.', QByteArrayLiteral("%2E"));
    text = TextUtil::encodeUrlUnsafe(text);
    if (doubleQuote)
        text = QByteArrayLiteral("%22") + text + QByteArrayLiteral("%22");
    return text;
}

QByteArray ServiceCatalog::makePlainText(const QByteArray &site)
{
    return TextUtil::lowerAscii(site);
}

QByteArray ServiceCatalog::queryUrl(int kind, const QByteArray &site, bool doubleQuote,
    const ServiceHosts &hosts, const ServiceDefinitions &defs)
{
    const Def &def = defs.kind(kind);
    if (def.kind == 0 || def.reader != Def::Reader::Markers)
        return {};
    // The quotes need both the option and a definition that allows them.
    return pageUrl(def.request, makeQueryText(site, doubleQuote && def.doubleQuote), hosts);
}

// Only an API request can come back as nothing. Reader::None gives an empty request with no URL,
// which the caller must not fetch.
std::optional<FetchRequest> ServiceCatalog::requestOf(const Def &def, const QByteArray &site,
    bool doubleQuote, const ServiceHosts &hosts, const SecretValues &secrets, QString *missing)
{
    FetchRequest request;
    switch (def.reader) {
    case Def::Reader::None:
        break;
    case Def::Reader::Json:
        return apiRequest(def, site, doubleQuote, hosts, secrets, missing);
    case Def::Reader::PageRank:
        request.url = PageRank::requestUrl(hosts.value(def.request.host), makePlainText(site));
        break;
    case Def::Reader::Markers:
        request.url
            = pageUrl(def.request, makeQueryText(site, doubleQuote && def.doubleQuote), hosts);
        break;
    }
    return request;
}

bool ServiceCatalog::isRetiredAt(const Def &def, const ServiceHosts &hosts)
{
    if (!def.isRetired())
        return false;
    // A retired service is given up only at its default host; once the host setting names another
    // one, the kind is asked again.
    return bareHost(hosts.value(def.request.host))
        == bareHost(ServiceHosts::defaults().value(def.request.host));
}

std::optional<FetchRequest> ServiceCatalog::apiRequest(const Def &def, const QByteArray &site,
    bool doubleQuote, const ServiceHosts &hosts, const SecretValues &secrets, QString *missing)
{
    const QByteArray host = hosts.value(def.request.host);
    if (host.isEmpty())
        return std::nullopt;
    const bool quote = doubleQuote && def.doubleQuote;
    FetchRequest request;
    request.method = def.method;
    // readApiAnswer() looks for the service's error codes in the body, which also comes with error
    // statuses.
    request.keepErrorBody = true;
    // The secrets first: a site's own text can never be taken for a placeholder.
    QByteArray path = def.request.path;
    if (!fillSecrets(&path, Where::Url, secrets, missing))
        return std::nullopt;
    request.url = ServiceHosts::origin(host) + fill(path, makeQueryText(site, quote), hosts);
    // A copy of each line, since fillSecrets() writes into it and the definition is shared.
    for (QByteArray line : def.headers) {
        if (!fillSecrets(&line, Where::Header, secrets, missing))
            return std::nullopt;
        request.headers << line;
    }
    if (request.method == "POST") {
        QByteArray body = def.body;
        if (!fillSecrets(&body, Where::Body, secrets, missing))
            return std::nullopt;
        // The site comes as GBK bytes while the body is UTF-8, so it is converted before it is
        // escaped. The quotes are added before the escaping and arrive as \"a.com\", inside the
        // string the body's own text already opens.
        QString text = Gbk::toUnicode(TextUtil::lowerAscii(site));
        if (quote)
            text = QLatin1Char('"') + text + QLatin1Char('"');
        request.body = body.replace("{query}", jsonEscaped(text));
    }
    return request;
}

QueryAnswer ServiceCatalog::readApiAnswer(const Def &def, const FetchResult &fetched)
{
    using Reason = QueryAnswer::Reason;
    const int status = int(fetched.status);
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(fetched.body, &parseError);
    // A body that is not JSON leaves root an empty object, so each lookup below asks isJson first.
    const bool isJson = parseError.error == QJsonParseError::NoError && !doc.isNull();
    const QJsonValue root = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    // The rules come before refusalOrFailure(), so a refused key or a used-up quota is named as
    // such and not as a bare HTTP error. Without a status there was no reply to judge.
    if (status != 0) {
        for (const Def::ApiError &e : def.apiErrors) {
            // The first rule that fits wins. Status 0 in a rule fits any status, an empty pointer
            // needs no body, and an empty expected text only asks that the pointer leads
            // somewhere.
            if (e.status != 0 && e.status != status)
                continue;
            if (!e.pointer.isEmpty()) {
                const auto at = isJson ? JsonPointer::resolve(root, e.pointer) : std::nullopt;
                if (!at || (!e.equals.isEmpty() && jsonText(*at) != e.equals))
                    continue;
            }
            return QueryAnswer::blocked(
                e.kind == Def::ApiError::Kind::InvalidKey ? Reason::InvalidKey : Reason::QuotaUsed,
                status == 200 ? 0 : status);
        }
    }
    if (const auto refused = refusalOrFailure(def, fetched))
        return *refused;
    const auto at = isJson ? JsonPointer::resolve(root, def.countPointer) : std::nullopt;
    if (at && at->isDouble()) {
        const double v = at->toDouble();
        // Refuses negative numbers and fractions: 12.5 turns into 12 and no longer compares equal.
        // The upper bound lies just below the largest qint64 and is tested first, so the
        // conversion is always in range.
        if (v >= 0 && v < 9.2e18 && v == double(qint64(v)))
            return QueryAnswer::value(qint64(v));
    } else if (at && at->isString()) {
        // A text in a JSON reply is the whole count or none: "12abc" is no count.
        QByteArray text = at->toString().toLatin1();
        for (const QByteArray &r : def.countRemove)
            text.replace(r, QByteArray());
        text = text.trimmed();
        // Stricter than readCount(), which would also take "1 230" or a number with a unit.
        // "1,230" passes if the definition removes the comma.
        const bool digits = !text.isEmpty()
            && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
        const auto count = digits ? readCount(text, {}) : std::nullopt;
        if (count)
            return QueryAnswer::value(*count);
    }
    return QueryAnswer::failed(Reason::PageNotRecognised);
}

QString ServiceCatalog::withoutSecrets(QString text, const SecretValues &secrets)
{
    for (const QByteArray &value : secrets) {
        // An empty value would be found between all characters and fill the text with asterisks.
        if (value.isEmpty())
            continue;
        const QString v = QString::fromUtf8(value);
        text.replace(v, QStringLiteral("***"));
        // A secret in a URL stands there percent-encoded, so that form is replaced too.
        text.replace(QString::fromLatin1(QUrl::toPercentEncoding(v)), QStringLiteral("***"));
    }
    return text;
}

// Gives the page in GBK however it was served, because the markers, the texts to remove and the
// units in readCount() are compared as GBK bytes.
QByteArray ServiceCatalog::convertPage(const Def &def, QByteArray page)
{
    switch (def.pageEncoding) {
    case Def::PageEncoding::Gbk:
        return page;
    case Def::PageEncoding::Auto:
        // A page served in GBK carries the probe's bytes; one in UTF-8 does not.
        if (page.contains(def.gbkProbe))
            return page;
        return Gbk::fromUtf8(page);
    case Def::PageEncoding::Utf8:
        return Gbk::fromUtf8(page);
    }
    return page;
}

// Searches as readPage() does but returns the text between the markers. When no pair gives a count
// it is the first text found, and empty when no markers matched.
QByteArray ServiceCatalog::valueText(const Def &def, const QByteArray &page)
{
    if (def.reader == Def::Reader::PageRank)
        return PageRank::readReply(page);
    if (def.reader != Def::Reader::Markers)
        return {};
    const QByteArray converted = convertPage(def, page);
    std::optional<ScriptSpans> scripts;
    QByteArray first;
    bool found = false;
    for (const Def::CountMarkers &m : countMarkers(def)) {
        const PairMatch match = matchPair(converted, m, def.countRemove, scripts);
        if (match.count)
            return match.text;
        if (match.found && !found) {
            first = match.text;
            found = true;
        }
    }
    return first;
}

// Accepts one number with an optional plus sign, decimal part and unit, with white space around
// it, and nothing else. Nothing is returned for an empty text, a minus sign or a value beyond
// qint64.
std::optional<qint64> ServiceCatalog::readCount(
    const QByteArray &value, const QList<QByteArray> &remove)
{
    QByteArray text = value;
    for (const QByteArray &r : remove)
        text.replace(r, QByteArray());
    const qsizetype n = text.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && isSpace(text[i]))
            ++i;
    };
    const auto isDigit = [&](qsizetype at) { return at < n && text[at] >= '0' && text[at] <= '9'; };
    skipSpace();
    if (i < n && text[i] == '+')
        ++i;
    if (!isDigit(i))
        return std::nullopt;
    // The whole part, white space inside allowed ("1 230"), then a decimal part.
    qint64 whole = 0;
    bool overflow = false;
    while (i < n) {
        if (isDigit(i)) {
            // Once set, overflow stops the arithmetic but the digits are still read; the text is
            // refused at the end.
            overflow = overflow || qMulOverflow(whole, qint64(10), &whole)
                || qAddOverflow(whole, qint64(text[i] - '0'), &whole);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        // White space is skipped only when a digit follows: "12 345" reads as 12345, while in "12
        // x" the loop ends before the space.
        if (j > i && isDigit(j)) {
            i = j;
            continue;
        }
        break;
    }
    QByteArrayView fractionDigits;
    // A point without a digit after it stays unread, so "5." is refused below.
    if (i + 1 < n && text[i] == '.' && isDigit(i + 1)) {
        const qsizetype from = ++i;
        while (isDigit(i))
            ++i;
        fractionDigits = QByteArrayView(text).sliced(from, i - from);
        // Trailing zeros carry no value: "3.00" is left without a fraction and reads as 3.
        while (fractionDigits.endsWith('0'))
            fractionDigits.chop(1);
    }
    skipSpace();
    // The Chinese units (GBK): 万 ten thousand, 亿 a hundred million, 万亿 both.
    static const QByteArray wan = QByteArrayLiteral("\xCD\xF2");
    static const QByteArray yi = QByteArrayLiteral("\xD2\xDA");
    int unitDigits = 0;
    const QByteArrayView rest = QByteArrayView(text).sliced(i);
    // The double unit is tested first, since it begins with the bytes of the ten-thousand unit;
    // tested later, its second half would be left over and the text refused.
    if (rest.startsWith(wan) && rest.sliced(2).startsWith(yi)) {
        unitDigits = 12;
        i += 4;
    } else if (rest.startsWith(yi)) {
        unitDigits = 8;
        i += 2;
    } else if (rest.startsWith(wan)) {
        unitDigits = 4;
        i += 2;
    }
    skipSpace();
    // Anything else after the number ("42abc", "1e5", "1.234.567") is not a count we know how
    // to read; nor is a decimal that its unit does not make whole ("1.2", "1.23456万").
    if (overflow || i < n || fractionDigits.size() > unitDigits)
        return std::nullopt;
    qint64 unit = 1;
    for (int d = 0; d < unitDigits; ++d)
        unit *= 10;
    qint64 fraction = 0;
    for (const char c : fractionDigits)
        fraction = fraction * 10 + (c - '0');
    // Scales the fraction to the unit. "1.2万" has whole 1, fraction 2 and four unit digits: the 2
    // grows to 2000, and 1 * 10000 + 2000 gives 12000.
    for (qsizetype d = fractionDigits.size(); d < unitDigits; ++d)
        fraction *= 10;
    qint64 count = 0;
    // A unit can overflow a number that fitted by itself: 9300000 with the twelve-digit unit is
    // 9.3e18, more than a qint64 holds.
    if (qMulOverflow(whole, unit, &count) || qAddOverflow(count, fraction, &count))
        return std::nullopt;
    return count;
}

QueryAnswer ServiceCatalog::readPage(const Def &def, const QByteArray &page)
{
    using Reason = QueryAnswer::Reason;
    if (def.reader == Def::Reader::None)
        return QueryAnswer::value(0);
    if (def.reader == Def::Reader::PageRank) {
        // No rank for the site: the toolbar sends nothing at all.
        if (page.trimmed().isEmpty())
            return QueryAnswer::value(0);
        const auto count = readCount(PageRank::readReply(page), def.countRemove);
        return count ? QueryAnswer::value(*count) : QueryAnswer::failed(Reason::PageNotRecognised);
    }
    const QByteArray converted = convertPage(def, page);
    // The count on such a page is another query's.
    if (containsAny(converted, def.otherQueryMarkers))
        return QueryAnswer::value(0);
    std::optional<ScriptSpans> scripts;
    bool found = false;
    // The count is looked for before the block and script markers, so a page that carries both
    // still gives its count.
    for (const Def::CountMarkers &m : countMarkers(def)) {
        const PairMatch match = matchPair(converted, m, def.countRemove, scripts);
        if (match.count)
            return QueryAnswer::value(*match.count);
        found = found || match.found;
    }
    // Markers around a text that is no count: the page is not what it seems.
    if (found)
        return QueryAnswer::failed(Reason::PageNotRecognised);
    if (containsAny(converted, def.blockMarkers))
        return QueryAnswer::blocked(Reason::VerificationPage);
    if (containsAny(converted, def.scriptMarkers))
        return QueryAnswer::blocked(Reason::ScriptRequired);
    // Tested after the block and script markers, so a refusal page that happens to contain these
    // words is not stored as 0.
    if (containsAny(converted, def.noResult))
        return QueryAnswer::value(0);
    return QueryAnswer::failed(Reason::PageNotRecognised);
}

QueryAnswer ServiceCatalog::readAnswer(const Def &def, const FetchResult &fetched)
{
    // JSON replies call refusalOrFailure() themselves, after their error rules.
    if (def.reader == Def::Reader::Json)
        return readApiAnswer(def, fetched);
    if (const auto refused = refusalOrFailure(def, fetched))
        return *refused;
    return readPage(def, fetched.body);
}

QByteArray ServiceCatalog::queryPageUrl(const QByteArray &site, int column, bool doubleQuote,
    const ServiceHosts &hosts, const ServiceDefinitions &defs)
{
    const int kind = QueryKinds::kindOfColumn(column);
    // Kind 0 means the column belongs to no query, so there is no page to open.
    if (site.isEmpty() || kind == 0)
        return {};
    const Def &def = defs.kind(kind);
    if (!def.hasResultPage())
        return {};
    return pageUrl(def.resultPage, makeQueryText(site, doubleQuote), hosts);
}
