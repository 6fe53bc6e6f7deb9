#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"

#include <QUrl>

#include <limits>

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
    return TextUtil::textBetween(convertPage(def, page), def.countStart, def.countEnd);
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
    const qsizetype start = converted.indexOf(def.countStart);
    if (start >= 0 && converted.indexOf(def.countEnd, start + def.countStart.size()) >= 0) {
        const auto count = readCount(
            TextUtil::textBetween(converted, def.countStart, def.countEnd), def.countRemove);
        return count ? QueryAnswer::value(*count) : QueryAnswer::failed(Reason::PageNotRecognised);
    }
    if (containsAny(converted, def.blockMarkers))
        return QueryAnswer::blocked(Reason::VerificationPage);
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
