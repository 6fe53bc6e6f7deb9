#include "engine/servicecatalog.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "engine/pagerank.h"

#include <QStringBuilder>

#include <utility>

namespace {

QByteArray gbk(const char *utf8)
{
    return Gbk::fromUnicode(QString::fromUtf8(utf8));
}

const std::array<ServiceCatalog::PageRule, ServiceCatalog::kKindCount + 1> &rules()
{
    using C = ServiceCatalog::Conversion;
    // Built once; a function-local static is initialised safely when workers race to it.
    static const std::array<ServiceCatalog::PageRule, ServiceCatalog::kKindCount + 1> table = {{
        {},
        {C::FromUtf8, gbk("结果"), gbk(">找到"), gbk("条结果")},
        {C::FromUtf8, gbk("找到"), gbk(">百度为您找到相关结果"), gbk("个<")},
        {C::FromUtf8, {}, gbk("共 <strong>"), "</strong>"},
        {C::None, {}, "resultbarnum:", "--"},
        {C::None, {}, "<span id=\"resultCount\">", "<"},
        {},
        {C::FromUtf8, gbk("找到"), gbk("找到相关结果"), gbk("个<")},
        {C::FromUtf8, {}, gbk("找到相关新闻"), gbk("篇")},
        {},
        {C::None, {}, "scd_num\">", "<"},
        {C::None, {}, gbk("搜索到"), gbk("项结果")},
        {C::FromUtf8, {}, gbk("找到相关资讯"), gbk("条")},
        {C::FromUtf8, {}, "<font color=\"red\">", "<"},
    }};
    return table;
}

QByteArray http(const QByteArray &host)
{
    return QByteArrayLiteral("http://") + host;
}

} // namespace

const ServiceCatalog::PageRule &ServiceCatalog::pageRule(int kind)
{
    const auto &table = rules();
    return kind >= 1 && kind <= kKindCount ? table[kind] : table[0];
}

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

QByteArray ServiceCatalog::queryUrl(
    int kind, const QByteArray &queryText, const ServiceHosts &hosts)
{
    const QByteArray &q = queryText;
    switch (kind) {
    case 1:
        return http(hosts.googleWebHost)
            % QByteArrayLiteral("/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A") % q;
    case 2:
        return http(hosts.baiduWebHost) % QByteArrayLiteral("/s?wd=domain%3A") % q;
    case 3:
        return http(hosts.yahooCnSitemapHost) % QByteArrayLiteral("/search?bwm=i&bwmf=s&bwmo=d&p=")
            % q;
    case 4:
        return http(hosts.sogouWebHost) % QByteArrayLiteral("/web?query=") % q;
    case 5:
        return http(hosts.yahooWebHost) % QByteArrayLiteral("/search;_ylt=")
            % hosts.yahooTrackingToken % QByteArrayLiteral("?p=domain%3A") % q
            % QByteArrayLiteral("&fr2=sb-top&fr=ush-smbizc&type_param=");
    case 7:
        return http(hosts.baiduWebHost) % QByteArrayLiteral("/s?wd=") % q;
    case 8:
        return http(hosts.baiduNewsHost) % QByteArrayLiteral("/ns?word=") % q;
    case 10:
        return http(hosts.sogouNewsHost) % QByteArrayLiteral("/news?query=") % q;
    case 11:
        return http(hosts.sosoNewsHost) % QByteArrayLiteral("/n.q?w=") % q;
    case 12:
        return http(hosts.yahooCnNewsHost) % QByteArrayLiteral("/s?q=") % q
            % QByteArrayLiteral("+site%3A") % hosts.yahooCnSiteDomain;
    case 13: {
        // A copy: the kinds run after this one still send the quotes.
        QByteArray unquoted = q;
        unquoted.replace(QByteArrayLiteral("%22"), QByteArray());
        return http(hosts.chinazOutlinkHost) % QByteArrayLiteral("/?h=") % unquoted;
    }
    default:
        return {};
    }
}

QByteArray ServiceCatalog::convertPage(int kind, QByteArray page)
{
    const PageRule &rule = pageRule(kind);
    if (rule.conversion == Conversion::None)
        return page;
    if (!rule.probe.isEmpty() && page.contains(rule.probe))
        return page;
    return Gbk::fromUtf8(page);
}

QByteArray ServiceCatalog::valueText(int kind, QByteArray page)
{
    if (kind == 6)
        return PageRank::readReply(page);
    const PageRule &rule = pageRule(kind);
    if (rule.startMarker.isEmpty())
        return {};
    return TextUtil::textBetween(
        convertPage(kind, std::move(page)), rule.startMarker, rule.endMarker);
}

int ServiceCatalog::countFromValueText(const QByteArray &value)
{
    static const QByteArray about = gbk("约");
    QByteArray text = value;
    text.replace(about, QByteArray());
    text.replace(',', QByteArray());
    text.replace('(', QByteArray());
    text.replace(')', QByteArray());
    return TextUtil::readDecimal(text);
}

int ServiceCatalog::countFromPage(int kind, const QByteArray &page)
{
    return countFromValueText(valueText(kind, page));
}

QByteArray ServiceCatalog::queryPageUrl(
    const QByteArray &site, int column, bool doubleQuote, const ServiceHosts &hosts)
{
    if (site.isEmpty())
        return {};
    const QByteArray text = makeQueryText(site, doubleQuote);
    switch (column) {
    case 5:
        return http(hosts.sogouWebHost) % QByteArrayLiteral("/web?query=link:") % text;
    case 10:
        return http(hosts.googleNewsHost) % QByteArrayLiteral("/?word=") % text;
    case 12:
        // The Soso news column opens the Sogou news page, as the column before it does.
        return queryUrl(10, text, hosts);
    case 7:
    case 14:
        return {};
    default:
        return column >= 2 && column <= 14 ? queryUrl(column - 1, text, hosts) : QByteArray();
    }
}
