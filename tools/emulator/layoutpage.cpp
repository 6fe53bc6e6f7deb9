#include "layoutpage.h"

#include "resultpage.h"

#include "core/gbk.h"

#include <QString>
#include <QStringBuilder>

#include <array>

namespace {

enum Service : unsigned {
    GoogleWeb = 1u << 1,
    BaiduWeb = 1u << 2 | 1u << 7,
    SogouWeb = 1u << 4,
    Yahoo = 1u << 5,
    BaiduNews = 1u << 8,
    SogouNews = 1u << 10,
};

// One layout: "{N}" stands where the count goes, "{SITE}" where the query shows. The site is
// never put ahead of the count, so a site's text cannot stand in for a marker.
struct Layout
{
    const char *name;
    unsigned kinds; // bit k: serves kind k
    bool utf8;
    const char *title;
    const char *head; // ahead of the count: navigation, scripts
    const char *block; // the count, the no-result text or the refusal
    bool results; // result items follow
};

constexpr std::array<Layout, 33> kLayouts = {{
    // Google, Chinese: the count between "找到" and "条结果" (获得 about 2011), "约" only when
    // it is an estimate; since 2019 the block is id="result-stats".
    {"google-zh-2011", GoogleWeb, true, "link - Google 搜索", "",
        "<div id=\"resultStats\">获得约 {N} 条结果<nobr>  （用时 0.15 秒）</nobr></div>", true},
    {"google-zh-2020", GoogleWeb, true, "link - Google 搜索",
        "<script nonce=\"x\">(function(){var a='找到';window.g={t:a};})();</script>",
        "<div id=\"result-stats\">找到约 {N} 条结果<nobr> （用时 0.36 秒）&nbsp;</nobr></div>",
        true},
    {"google-zh-exact", GoogleWeb, true, "link - Google 搜索", "",
        "<div id=\"result-stats\">找到 3 条结果<nobr> （用时 0.21 秒）&nbsp;</nobr></div>", true},
    {"google-zh-noresult", GoogleWeb, true, "link - Google 搜索", "",
        "<div id=\"topstuff\"><div class=\"med card-section\"><p>找不到和您查询的“<em>{SITE}</em>"
        "”相符的内容或信息。</p><p>建议：</p><ul><li>请检查输入字词有无错误。</li></ul></div></"
        "div>",
        false},
    {"google-zh-sorry", GoogleWeb, true, "https://www.google.com.hk/search", "",
        "<div "
        "id=\"infoDiv\">我们的系统检测到您的计算机网络中存在异常流量。此网页用于确认这些请求是由您"
        "而不是自动程序发出的。</div><form id=\"captcha-form\" action=\"index\" method=\"post\">"
        "</form>",
        false},
    // Google, English: "About N results", "N results" for a small exact count, "1 result".
    {"google-en-2016", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"resultStats\">About {N} results<nobr> (0.41 seconds)&nbsp;</nobr></div>", true},
    {"google-en-2020", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"result-stats\">About {N} results<nobr> (0.52 seconds)&nbsp;</nobr></div>", true},
    {"google-en-exact", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"result-stats\">3 results<nobr> (0.28 seconds)&nbsp;</nobr></div>", true},
    {"google-en-one", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"result-stats\">1 result<nobr> (0.19 seconds)&nbsp;</nobr></div>", true},
    {"google-en-noresult", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"topstuff\"><div class=\"card-section\"><p role=\"heading\">Your search - <em>"
        "{SITE}</em> - did not match any documents.</p><p>Suggestions:</p></div></div>",
        false},
    // Nothing matched the quoted query: the results and count of the query without quotes.
    {"google-en-unquoted", GoogleWeb, true, "link - Google Search", "",
        "<div id=\"topstuff\"><div class=\"card-section\"><p>No results found for <b>"
        "&quot;{SITE}&quot;</b>.</p><p>Results for <b>{SITE}</b> (without quotes):</p></div></div>"
        "<div id=\"resultStats\">About 2,250,000 results<nobr> (0.28 seconds)&nbsp;</nobr></div>",
        true},
    {"google-en-sorry", GoogleWeb, true, "https://www.google.com/search", "",
        "<div id=\"infoDiv\">Our systems have detected unusual traffic from your computer network. "
        "This page checks to see if it's really you sending the requests, and not a robot.</div>",
        false},
    // The consent page a client without the consent cookie is sent to (2021 on).
    {"google-consent-2021", GoogleWeb, true, "Before you continue to Google Search", "",
        "<div class=\"dialog\"><h1>Before you continue to Google</h1><p>We use cookies and data "
        "to deliver and maintain Google services.</p><form action=\"https://consent.google.com/"
        "save\" method=\"POST\"><button>Accept all</button></form></div>",
        false},
    // Since January 2025: no results at all for a client that does not run the page's script.
    {"google-nojs-2025", GoogleWeb, true, "Google Search",
        "<noscript><meta content=\"0;url=/httpservice/retry/enablejs?sei=Zx5a\" "
        "http-equiv=\"refresh\"></noscript>",
        "<div>Please click <a href=\"/httpservice/retry/enablejs?sei=Zx5a\">here</a> if you are "
        "not redirected within a few seconds.</div><div>If you're having trouble accessing "
        "Google Search, please&nbsp;<a href=\"/search?emsg=SG_REL&amp;sei=Zx5a\">click here</a>, "
        "or send&nbsp;<a href=\"https://support.google.com/websearch\">feedback</a>.</div>",
        false},

    // Baidu web: "百度为您找到相关结果约N个" in the pager (2013), then above the results
    // (nums_text, 2016), then under class names made by the build, with the same words in the
    // page's script ahead of it (2022).
    {"baidu-2013", BaiduWeb, true, "site_百度搜索", "",
        "<p id=\"page\"><strong><span class=\"pc\">1</span></strong><a href=\"/s?pn=10\">"
        "<span class=\"pc\">2</span></a><span class=\"nums\" style=\"margin-left:120px\">"
        "百度为您找到相关结果约{N}个</span></p>",
        true},
    {"baidu-2016", BaiduWeb, true, "site_百度搜索", "",
        "<div class=\"head_nums_cont_outer OP_LOG\"><div class=\"head_nums_cont_inner\"><div "
        "class=\"search_tool\">搜索工具</div><div class=\"nums\"><span class=\"nums_text\">"
        "百度为您找到相关结果约{N}个</span></div></div></div>",
        true},
    {"baidu-2022", BaiduWeb, true, "site_百度搜索",
        "<script>var bds=bds||{};bds.comm={};bds.comm.hintTpl='<span class=\"hint_PIwZX\">"
        "百度为您找到相关结果约0个</span>';bds.comm.resTips=\"找到相关结果约0个<\";</script>",
        "<div id=\"tsn_inner\"><div class=\"tools_47szj\"><span class=\"hint_PIwZX c_font_2AD7M\">"
        "百度为您找到相关结果约{N}个</span></div></div>",
        true},
    {"baidu-noresult-2020", BaiduWeb, true, "site_百度搜索", "",
        "<div class=\"content_none\"><div class=\"nors\"><p>很抱歉，没有找到与<span "
        "style=\"font-family:宋体\">“</span><em>{SITE}</em><span style=\"font-family:宋体\">”"
        "</span>相关的网页。</p></div></div>",
        false},
    {"baidu-noresult-2024", BaiduWeb, true, "site_百度搜索", "",
        "<div id=\"content_left\"><div class=\"nors\"><p>抱歉，没有找到与“{SITE}”相关的网页。</p>"
        "</div></div>",
        false},
    {"baidu-nourl", BaiduWeb, true, "site_百度搜索", "",
        "<div class=\"nors\"><p>没有找到该URL。您可以直接访问&nbsp;<a href=\"http://{SITE}\">"
        "{SITE}</a>，还可<a href=\"http://zhanzhang.baidu.com/sitesubmit\">提交网址</a>给我们。"
        "</p></div>",
        false},
    // The verification page served at the query's own address, status 200.
    {"baidu-verify-2020", BaiduWeb | BaiduNews, true, "百度安全验证", "",
        "<div class=\"timeout hide\"><div class=\"timeout-img\"></div><div class=\"timeout-title\">"
        "网络不给力，请稍后重试</div><button class=\"timeout-button\">返回首页</button></div>",
        false},

    // Baidu news: "找到相关新闻约N篇" (header bar 2015, filter bar 2019), then, with news on the
    // web search, "百度为您找到相关资讯约N篇" (2021).
    {"baidunews-2015", BaiduNews, true, "百度新闻搜索_site", "",
        "<div id=\"header_top_bar\"><span class=\"nums\">找到相关新闻约{N}篇</span></div>", true},
    {"baidunews-2019", BaiduNews, true, "百度新闻搜索_site", "",
        "<div class=\"filt-area\"><span class=\"filt-result\">找到相关新闻约{N}篇</span></div>",
        true},
    {"baidunews-2021", BaiduNews, true, "百度资讯搜索_site",
        "<script>var s_news={tip:'找到相关资讯约0篇'};</script>",
        "<div class=\"head_nums_cont_inner\"><span class=\"nums_text\">百度为您找到相关资讯约{N}篇"
        "</span></div>",
        true},

    // Sogou web: UTF-8 since 2019, first with the resultbarnum comment, then only
    // "搜狗已为您找到约N条相关结果".
    {"sogou-2019", SogouWeb, true, "site - 搜狗搜索", "",
        "<div class=\"p-fy\" id=\"pagebar_container\"><span>1</span><a href=\"?page=2\">2</a>"
        "<div class=\"mun\">找到约{N}条结果<!--resultbarnum:{N}--></div></div>",
        true},
    {"sogou-2021", SogouWeb | SogouNews, true, "site - 搜狗搜索", "",
        "<div class=\"search-info\"><p class=\"num-tips\">搜狗已为您找到约{N}条相关结果</p></div>",
        true},
    {"sogou-noresult-2021", SogouWeb | SogouNews, true, "site - 搜狗搜索", "",
        "<div class=\"no-result\"><p>抱歉，没有找到与“<em>{SITE}</em>”相关的网页。</p></div>",
        false},
    // The anti-spider page at the query's own address, UTF-8, status 200.
    {"sogou-antispider-2020", SogouWeb | SogouNews, true, "搜狗搜索", "",
        "<div class=\"content-box\"><p class=\"p2\">用户您好，我们的系统检测到您网络中存在异常访问"
        "请求。<br>此验证码用于确认这些请求是您的正常行为而不是自动程序发出的，需要您协助验证。</p>"
        "</div>",
        false},

    // Sogou news in GBK with the count in scd_num, as the emulator's own page: the page is
    // still read as GBK once the kind decides between GBK and UTF-8.
    {"sogounews-gbk", SogouNews, false, "site - 搜狗新闻", "",
        "<div class=\"filt-result\">找到相关新闻约<span id=\"scd_num\">{N}</span>篇</div>", true},

    // Yahoo: "N results" after the pager's Next (2016), then "About N search results" (2020).
    {"yahoo-2016", Yahoo, true, "domain:site - Yahoo Search Results", "",
        "<div class=\"compPagination\"><strong>1</strong><a href=\"/search?b=11\">2</a><a "
        "class=\"next\" href=\"/search?b=11\">Next</a><span>{N} results</span></div>",
        true},
    {"yahoo-2020", Yahoo, true, "domain:site - Yahoo Search Results", "",
        "<div class=\"compTitle\"><h2 class=\"title\"><span class=\" fz-14 lh-22\">About {N} "
        "search results</span></h2></div>",
        true},
    {"yahoo-noresult", Yahoo, true, "domain:site - Yahoo Search Results", "",
        "<ol class=\"searchCenterMiddle\"><li class=\"first last\"><div class=\"dd zrp\"><div "
        "class=\"compText mb-15 fz-m fc-4th\"><p class=\"\">We did not find results for: <strong>"
        "<b>{SITE}</b></strong>. </p></div></div></li></ol>",
        false},
    {"yahoo-999", Yahoo, true, "Yahoo", "",
        "<p>Sorry, Unable to process request at this time -- error 999.</p>", false},
}};

const Layout *find(const QByteArray &name)
{
    for (const Layout &l : kLayouts) {
        if (name == l.name)
            return &l;
    }
    return nullptr;
}

QString items(const QString &site)
{
    QString out;
    for (int i = 1; i <= 3; ++i) {
        out += QStringLiteral("<div class=\"result c-container\"><h3 class=\"t\"><a href=\"http://")
            % site % QStringLiteral("/p") % QString::number(i) % QStringLiteral("\">") % site
            % QStringLiteral(" - ") % QString::number(i) % QStringLiteral("</a></h3></div>\n");
    }
    return out;
}

} // namespace

QList<QByteArray> LayoutPage::names()
{
    QList<QByteArray> out;
    for (const Layout &l : kLayouts)
        out << QByteArray(l.name);
    return out;
}

bool LayoutPage::isKnown(const QByteArray &name)
{
    return find(name) != nullptr;
}

std::optional<LayoutPage::Page> LayoutPage::build(
    const QByteArray &name, int kind, const QByteArray &site, qint64 count)
{
    const Layout *l = find(name);
    if (!l || kind < 1 || kind > 31 || !(l->kinds & (1u << kind)))
        return std::nullopt;
    const QString shownSite = Gbk::toUnicode(site).toHtmlEscaped();
    QString block = QString::fromUtf8(l->block);
    block.replace(QStringLiteral("{N}"), QString::fromLatin1(ResultPage::groupDigits(count)));
    block.replace(QStringLiteral("{SITE}"), shownSite);
    const QString charset = l->utf8 ? QStringLiteral("utf-8") : QStringLiteral("gbk");
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"") % charset
        % QStringLiteral("\"><title>") % QString::fromUtf8(l->title)
        % QStringLiteral("</title></head>\n<body>\n") % QString::fromUtf8(l->head)
        % QStringLiteral("\n") % block % QStringLiteral("\n")
        % (l->results ? items(shownSite) : QString()) % QStringLiteral("</body></html>\n");
    return Page {l->utf8 ? page.toUtf8() : Gbk::fromUnicode(page), l->utf8};
}
