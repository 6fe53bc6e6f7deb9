#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"

#include <QUrl>
#include <QtNumeric>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

using Def = ServiceDefinition;

QByteArray fill(const QByteArray &path, const QByteArray &query, const ServiceHosts &hosts)
{
    QByteArray out = path;
    out.replace("{yahooTrackingToken}", hosts.yahooTrackingToken);
    out.replace("{yahooCnSiteDomain}", hosts.yahooCnSiteDomain);
    // The query last: a site's own text can never be taken for a placeholder.
    out.replace("{query}", query);
    return out;
}

QByteArray pageUrl(const Def::Page &page, const QByteArray &query, const ServiceHosts &hosts)
{
    const QByteArray host = hosts.value(page.host);
    if (host.isEmpty())
        return {};
    return ServiceHosts::origin(host) + fill(page.path, query, hosts);
}

bool containsAny(const QByteArray &page, const QList<QByteArray> &texts)
{
    for (const QByteArray &t : texts) {
        if (page.contains(t))
            return true;
    }
    return false;
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The parts of a page inside <script> ... </script>, as [from, to) in order; a script that
// does not end runs to the end of the page.
class ScriptSpans
{
public:
    explicit ScriptSpans(const QByteArray &page)
    {
        const QByteArray lower = page.toLower();
        qsizetype from = 0;
        for (;;) {
            qsizetype open = lower.indexOf("<script", from);
            while (open >= 0 && open + 7 < lower.size() && !isSpace(lower[open + 7])
                && lower[open + 7] != '>' && lower[open + 7] != '/')
                open = lower.indexOf("<script", open + 7);
            if (open < 0)
                break;
            const qsizetype close = lower.indexOf("</script", open + 7);
            const qsizetype to = close < 0 ? lower.size() : close + 8;
            m_spans.push_back({open, to});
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
    QList<Def::CountMarkers> pairs {{def.countStart, def.countEnd, def.countOutsideScript}};
    pairs += def.moreCounts;
    return pairs;
}

constexpr qsizetype kLongestCountText = 4096;

// What one pair finds on a converted page: the text of the first occurrence that reads as a
// count (or of the first at all when none does), and whether any start had its end after it.
struct PairMatch
{
    bool found = false;
    QByteArray text;
    std::optional<qint64> count;
};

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
            if (!scripts)
                scripts.emplace(page);
            const qsizetype scriptEnd = scripts->scriptEndAt(start);
            if (scriptEnd >= 0) {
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
        from = start + 1;
    }
}

} // namespace

QByteArray ServiceCatalog::makeQueryText(const QByteArray &site, bool doubleQuote)
{
    QByteArray text = TextUtil::lowerAscii(site);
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
    return pageUrl(def.request, makeQueryText(site, doubleQuote && def.doubleQuote), hosts);
}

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
            overflow = overflow || qMulOverflow(whole, qint64(10), &whole)
                || qAddOverflow(whole, qint64(text[i] - '0'), &whole);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (j > i && isDigit(j)) {
            i = j;
            continue;
        }
        break;
    }
    QByteArrayView fractionDigits;
    if (i + 1 < n && text[i] == '.' && isDigit(i + 1)) {
        const qsizetype from = ++i;
        while (isDigit(i))
            ++i;
        fractionDigits = QByteArrayView(text).sliced(from, i - from);
        while (fractionDigits.endsWith('0'))
            fractionDigits.chop(1);
    }
    skipSpace();
    // The Chinese units (GBK): 万 ten thousand, 亿 a hundred million, 万亿 both.
    static const QByteArray wan = QByteArrayLiteral("\xCD\xF2");
    static const QByteArray yi = QByteArrayLiteral("\xD2\xDA");
    int unitDigits = 0;
    const QByteArrayView rest = QByteArrayView(text).sliced(i);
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
    for (qsizetype d = fractionDigits.size(); d < unitDigits; ++d)
        fraction *= 10;
    qint64 count = 0;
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
    if (containsAny(converted, def.noResult))
        return QueryAnswer::value(0);
    return QueryAnswer::failed(Reason::PageNotRecognised);
}

QueryAnswer ServiceCatalog::readAnswer(const Def &def, const FetchResult &fetched)
{
    using Reason = QueryAnswer::Reason;
    const int status = int(fetched.status);
    if (def.blockStatuses.contains(status))
        return QueryAnswer::blocked(Reason::HttpStatus, status);
    const QByteArray finalPath = QUrl(QString::fromLatin1(fetched.finalUrl)).path().toLatin1();
    for (const QByteArray &p : def.blockPaths) {
        if (finalPath.startsWith(p))
            return QueryAnswer::blocked(Reason::VerificationPage);
    }
    if (!fetched.ok) {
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
    return readPage(def, fetched.body);
}

QByteArray ServiceCatalog::queryPageUrl(const QByteArray &site, int column, bool doubleQuote,
    const ServiceHosts &hosts, const ServiceDefinitions &defs)
{
    const int kind = QueryKinds::kindOfColumn(column);
    if (site.isEmpty() || kind == 0)
        return {};
    const Def &def = defs.kind(kind);
    if (!def.hasResultPage())
        return {};
    return pageUrl(def.resultPage, makeQueryText(site, doubleQuote), hosts);
}
