#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"

#include <QUrl>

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
        for (const auto &[from, to] : m_spans) {
            if (at < from)
                return -1;
            if (at < to)
                return to;
        }
        return -1;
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
        const qsizetype end = page.indexOf(m.end, valueAt);
        // No end after this start: none after a later one either.
        if (end < 0)
            return match;
        const QByteArray text = page.mid(valueAt, end - valueAt);
        const auto count = ServiceCatalog::readCount(text, remove);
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
    while (i < n && isSpace(text[i]))
        ++i;
    if (i < n && text[i] == '+')
        ++i;
    qint64 count = 0;
    bool digits = false;
    while (i < n) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            const int d = c - '0';
            if (count > (std::numeric_limits<qint64>::max() - d) / 10)
                return std::nullopt;
            count = count * 10 + d;
            digits = true;
            ++i;
            continue;
        }
        // White space inside a number: "1 230".
        qsizetype j = i;
        while (j < n && isSpace(text[j]))
            ++j;
        if (digits && j > i && j < n && text[j] >= '0' && text[j] <= '9') {
            i = j;
            continue;
        }
        break;
    }
    if (!digits)
        return std::nullopt;
    // "1.234.567" and "1.2万" are not counts we can read truthfully.
    if (i + 1 < n && text[i] == '.' && text[i + 1] >= '0' && text[i + 1] <= '9')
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
