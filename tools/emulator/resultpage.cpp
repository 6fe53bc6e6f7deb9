/*
 * Builds the HTML a service would answer with, from a kind, a site, a count and a shape. A page is
 * put together as Unicode text: title and navigation of the service, a padding line, the block
 * that carries the count or its replacement, then a few result items. Only the last step turns it
 * into UTF-8 or GBK, by the same rule that callers use for the Content-Type header. Texts for the
 * no-result and verification shapes come from the built-in service definitions, so they follow
 * what the client looks for.
 */
#include "resultpage.h"

#include "core/gbk.h"
#include "engine/servicedefinitions.h"

#include <QString>
#include <QStringBuilder>

namespace {

// The parts of a page that tell one service from another: the title, which is also used in the
// footer, and the navigation links as ready HTML.
struct Service
{
    QString title;
    QString nav;
};

Service serviceOf(int kind)
{
    // Kinds 2 and 7 share one service and so one look. A kind without a case gets a neutral title
    // and no navigation.
    switch (kind) {
    case 1:
        return {QStringLiteral("Google 搜索"),
            QStringLiteral("<a href=\"/webhp\">网页</a> <a href=\"/imghp\">图片</a> "
                           "<a href=\"/maps\">地图</a> <a href=\"/news\">资讯</a>")};
    case 2:
    case 7:
        return {QStringLiteral("百度搜索"),
            QStringLiteral("<a href=\"/\">新闻</a> <b>网页</b> <a href=\"/\">贴吧</a> "
                           "<a href=\"/\">知道</a> <a href=\"/\">MP3</a>")};
    case 3:
        return {QStringLiteral("雅虎站点查询"),
            QStringLiteral("<a href=\"/\">雅虎首页</a> | <a href=\"/\">站长天下</a>")};
    case 4:
        return {QStringLiteral("搜狗搜索"),
            QStringLiteral("<a href=\"/\">新闻</a> <b>网页</b> <a href=\"/\">音乐</a> "
                           "<a href=\"/\">图片</a>")};
    case 5:
        return {QStringLiteral("Yahoo! Search Results"),
            QStringLiteral("<a href=\"/\">Web</a> <a href=\"/\">Images</a> "
                           "<a href=\"/\">Video</a>")};
    case 8:
        return {QStringLiteral("百度新闻搜索"),
            QStringLiteral("<b>新闻</b> <a href=\"/\">网页</a> <a href=\"/\">贴吧</a>")};
    case 10:
        return {QStringLiteral("搜狗新闻搜索"),
            QStringLiteral("<b>新闻</b> <a href=\"/\">网页</a> <a href=\"/\">说吧</a>")};
    case 11:
        return {QStringLiteral("搜搜新闻"),
            QStringLiteral("<a href=\"/\">网页</a> <b>新闻</b> <a href=\"/\">问问</a>")};
    case 12:
        return {QStringLiteral("雅虎资讯搜索"),
            QStringLiteral("<a href=\"/\">网页</a> <b>资讯</b> <a href=\"/\">图片</a>")};
    case 13:
        return {QStringLiteral("站长工具 - 网站外链查询"),
            QStringLiteral("<a href=\"/\">站长工具</a> &gt; <a href=\"/\">外链查询</a>")};
    default:
        return {QStringLiteral("搜索"), QString()};
    }
}

// The count as the service shows it, with the kind's markers around it.
QString countBlock(int kind, qint64 count)
{
    // Grouped with commas, as in "1,234,567"; kind 13 below is the one that shows the bare number
    // instead.
    const QString g = QString::fromLatin1(ResultPage::groupDigits(count));
    switch (kind) {
    case 1:
        return QStringLiteral("<div id=\"resultStats\">找到约 ") % g
            % QStringLiteral(" 条结果<nobr>（用时 0.18 秒）</nobr></div>");
    case 2:
    case 7:
        return QStringLiteral("<div class=\"nums\"><span>百度为您找到相关结果约") % g
            % QStringLiteral("个</span></div>");
    case 3:
        return QStringLiteral("<div class=\"s_info\">共 <strong>") % g
            % QStringLiteral("</strong> 个网页</div>");
    case 4:
        // This kind carries the number twice, in an HTML comment and in the visible sentence, and
        // both must show the same count.
        return QStringLiteral("<!--resultbarnum:") % g
            % QStringLiteral("-->\n<div class=\"num\">搜狗已为您找到约") % g
            % QStringLiteral("条相关结果</div>");
    case 5:
        return QStringLiteral("<div id=\"sub\"><span id=\"resultCount\">") % g
            % QStringLiteral("</span> results</div>");
    case 8:
        return QStringLiteral("<div id=\"bar\"><span class=\"nums\">找到相关新闻约") % g
            % QStringLiteral("篇</span></div>");
    case 10:
        return QStringLiteral("<div class=\"num\">相关新闻约<span id=\"scd_num\">") % g
            % QStringLiteral("</span>篇</div>");
    case 11:
        return QStringLiteral("<div class=\"result_num\">搜索到约") % g
            % QStringLiteral("项结果</div>");
    case 12:
        return QStringLiteral("<div class=\"count\">找到相关资讯约") % g
            % QStringLiteral("条</div>");
    case 13:
        return QStringLiteral("<table class=\"tb\"><tr><td>外链数：</td><td><font color=\"red\">")
            % QString::number(count) % QStringLiteral("</font></td></tr></table>");
    default:
        return QString();
    }
}

QString changedBlock()
{
    // Holds "结果" and "找到" (the probes) but no marker and no no-result text of any kind.
    return QStringLiteral("<div class=\"new-layout\"><p>新版页面：结果已找到，请稍候。</p></div>");
}

QString definedText(const QByteArray &gbk)
{
    // The definitions hold their texts as GBK bytes, so they are decoded before they go into the
    // page, which may be sent as UTF-8. The second paragraph adds the probe words, which the
    // defined text need not contain.
    return QStringLiteral("<div class=\"msg\"><p>") + Gbk::toUnicode(gbk).toHtmlEscaped()
        + QStringLiteral("</p><p>结果 找到</p></div>");
}

QString shapedBlock(int kind, qint64 count, ResultPage::Shape shape)
{
    const ServiceDefinition &def = ServiceDefinitions::builtIn().kind(kind);
    // There is no default case, so a compiler that checks enum switches can point out a shape
    // added to the enum but not handled here.
    switch (shape) {
    case ResultPage::Shape::Count:
        return countBlock(kind, count);
    case ResultPage::Shape::NoMarkers:
    // Unterminated does not get this far through build(), which returns its cut-off page earlier;
    // the case keeps the switch complete.
    case ResultPage::Shape::Unterminated:
        return changedBlock();
    case ResultPage::Shape::NoResult:
        // value(0) gives an empty text instead of failing when the kind defines no no-result text;
        // the block then holds the probe words alone. The block markers below work the same way.
        return definedText(def.noResult.value(0));
    case ResultPage::Shape::Verification:
        return definedText(def.blockMarkers.value(0));
    case ResultPage::Shape::NewLayout:
        // The number stands ungrouped in a span that none of the blocks in countBlock uses, next
        // to the probe words.
        return QStringLiteral("<div class=\"stats\">结果 找到 <span class=\"count-v2\">")
            % QString::number(count) % QStringLiteral("</span></div>");
    }
    return {};
}

// Expects the site already escaped for HTML, because it goes both into the link and into the text
// as it is.
QString resultItems(const QString &site)
{
    QString items;
    const QString pages[]
        = {QStringLiteral("首页"), QStringLiteral("关于我们"), QStringLiteral("联系方式")};
    int i = 0;
    for (const QString &page : pages) {
        // Counted up before use, so the three items link to /p1.html to /p3.html and carry the
        // dates 2009-06-01 to 2009-06-03.
        ++i;
        items += QStringLiteral("<div class=\"r\"><h3><a href=\"http://") % site
            % QStringLiteral("/p") % QString::number(i) % QStringLiteral(".html\">") % site
            % QStringLiteral(" - ") % page % QStringLiteral("</a></h3>\n<p>") % site
            % QStringLiteral(" 的网页快照，更新于 2009-06-0") % QString::number(i)
            % QStringLiteral("。</p></div>\n");
    }
    return items;
}

QString padding()
{
    // One long line, as real pages have, to exercise the client's line reader.
    QString line = QStringLiteral("<script type=\"text/javascript\">var _d=[");
    // Gives 120 numbers under 1000, the same on every call: 0, 37, 74 and so on, with i = 28
    // giving 1036 % 1000 = 36. Each is followed by a comma, which is why the closing text starts
    // with one more 0.
    for (int i = 0; i < 120; ++i)
        line += QString::number(i * 37 % 1000) % QStringLiteral(",");
    line += QStringLiteral("0];</script>\n");
    return line;
}

// The title, navigation and content go in unescaped, so callers escape whatever comes from a
// request. The utf8 flag only writes the charset into the meta tag; the same flag must be passed
// to encode(), or the page would name an encoding it is not in.
QString htmlPage(const QString &title, bool utf8, const QString &nav, const QString &content)
{
    const QString charset = utf8 ? QStringLiteral("utf-8") : QStringLiteral("gbk");
    return QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=")
        % charset % QStringLiteral("\">\n<title>") % title
        % QStringLiteral("</title>\n<style type=\"text/css\">body{margin:0;font:13px arial}"
                         "a{color:#00c}.r{margin:8px 0}</style>\n</head>\n<body>\n<div id=\"nav\">")
        % nav % QStringLiteral("</div>\n") % padding() % content
        % QStringLiteral("<div id=\"foot\">&copy;2009 ") % title
        % QStringLiteral("</div>\n</body>\n</html>\n");
}

QByteArray encode(const QString &text, bool utf8)
{
    return utf8 ? text.toUtf8() : Gbk::fromUnicode(text);
}

} // namespace

bool ResultPage::isUtf8(int kind, const QByteArray &site)
{
    // The length is that of the decoded site in bytes: "qq.com" has 6 and gets GBK, "baidu.com"
    // has 9 and gets UTF-8. This lets a test choose the encoding of kinds 1, 2 and 7 through the
    // site.
    switch (kind) {
    case 3:
    case 8:
    case 12:
    case 13:
        return true;
    case 1:
    case 2:
    case 7:
        return site.size() % 2 == 1;
    default:
        return false;
    }
}

QByteArray ResultPage::build(int kind, const QByteArray &site, qint64 count, Shape shape)
{
    const bool utf8 = isUtf8(kind, site);
    const Service service = serviceOf(kind);
    // Returned without htmlPage(), whose footer and closing tags would add text after the digits.
    // The probe words come first so that the encoding can still be told from this short page.
    if (shape == Shape::Unterminated) {
        // The page breaks off right after the number: no end marker can follow.
        const QString start = Gbk::toUnicode(ServiceDefinitions::builtIn().kind(kind).countStart);
        return encode(
            QStringLiteral("<html><p>结果 找到</p>") % start % QStringLiteral("12"), utf8);
    }
    // The site arrives as bytes and is decoded as GBK here whatever the page's own encoding is,
    // then escaped, since it comes from the request.
    const QString shownSite = Gbk::toUnicode(site).toHtmlEscaped();
    // The site is shown only after the count, so a site text can never stand in for a marker.
    const QString content
        = shapedBlock(kind, count, shape) % QStringLiteral("\n") % resultItems(shownSite);
    // One utf8 value serves both calls, so the charset in the meta tag and the bytes agree.
    return encode(htmlPage(service.title, utf8, service.nav, content), utf8);
}

QByteArray ResultPage::verificationPage()
{
    return encode(htmlPage(QStringLiteral("验证"), true, QString(),
                      QStringLiteral("<p>请完成验证后继续访问。</p>\n")),
        true);
}

QByteArray ResultPage::browserPage(const QByteArray &site)
{
    const QString content
        = QStringLiteral("<p>") % Gbk::toUnicode(site).toHtmlEscaped() % QStringLiteral("</p>\n");
    return encode(htmlPage(QStringLiteral("搜索结果"), false, QString(), content), false);
}

QByteArray ResultPage::groupDigits(qint64 value)
{
    // The sign is taken off first so that it is not counted as a digit when the commas are placed.
    const QByteArray digits = QByteArray::number(value < 0 ? -value : value);
    QByteArray out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes before each digit that has a multiple of three digits from itself to the
        // end. For 1234567, n is 7, so commas come before i = 1 (6 left) and i = 4 (3 left). The
        // test on i keeps 123 from becoming ",123".
        if (i > 0 && (n - i) % 3 == 0)
            out.append(',');
        out.append(digits[i]);
    }
    return value < 0 ? QByteArray("-") + out : out;
}

// Has to be given the flag the body was encoded with; for built pages that is the result of
// isUtf8().
QByteArray ResultPage::contentType(bool utf8)
{
    return utf8 ? QByteArrayLiteral("text/html; charset=utf-8")
                : QByteArrayLiteral("text/html; charset=GBK");
}
