#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"

#include <QUrl>
#include <QtNumeric>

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
