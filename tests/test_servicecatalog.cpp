#include "core/gbk.h"
#include "engine/jsonpointer.h"
#include "engine/pagerank.h"
#include "engine/pagesession.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"
#include "support/qtprinters.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringBuilder>

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace {

QByteArray gbk(const char *utf8)
{
    return Gbk::fromUnicode(QString::fromUtf8(utf8));
}

// Every endpoint on its own port, so a URL built on the wrong host shows.
ServiceHosts testHosts()
{
    ServiceHosts h;
    h.googleWebHost = "127.0.0.1:8001";
    h.googleNewsHost = "127.0.0.1:8002";
    h.googleToolbarHost = "127.0.0.1:8003";
    h.baiduWebHost = "127.0.0.1:8004";
    h.baiduNewsHost = "127.0.0.1:8005";
    h.yahooWebHost = "127.0.0.1:8006";
    h.yahooCnSitemapHost = "127.0.0.1:8007";
    h.yahooCnNewsHost = "127.0.0.1:8008";
    h.sogouWebHost = "127.0.0.1:8009";
    h.sogouNewsHost = "127.0.0.1:8010";
    h.sosoNewsHost = "127.0.0.1:8011";
    h.chinazOutlinkHost = "127.0.0.1:8012";
    h.yahooTrackingToken = "TOKEN0123456789abcdefABC";
    h.yahooCnSiteDomain = "portal.example";
    return h;
}

TEST(ServiceCatalog, QueryTextEscapesAmpersandDotAndUnsafeBytes)
{
    const struct
    {
        QByteArray site;
        bool quote;
        QByteArray expected;
    } cases[] = {
        {"WWW.Ex&Am.com", false, "www%2Eex%26am%2Ecom"},
        {"WWW.Ex&Am.com", true, "%22www%2Eex%26am%2Ecom%22"},
        {"&.", false, "%26%2E"},
        // GBK bytes are percent-encoded; the trail byte 0x41 of the first character stays
        // upper case (it is not a letter), the letter after it is lowered.
        {gbk("中文.CN"), false, "%D6%D0%CE%C4%2Ecn"},
        {QByteArray("\xC4\x41Z", 3), false, "%C4Az"},
        {"a b\"<>\\^`{|}", false, "a%20b%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {QByteArray("a\x01\t\r\n\x7F", 6), false, "a%01%09%0D%0A%7F"},
        // "#" would end the URL there (a fragment): it goes as data.
        {"a%+#?b", false, "a%+%23?b"},
        {"a%+#?b", true, "%22a%+%23?b%22"},
        {"x/y:z=1;~_-!*'()$@", false, "x/y:z=1;~_-!*'()$@"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServiceCatalog::makeQueryText(c.site, c.quote), c.expected)
            << c.site.toHex().constData();

    EXPECT_EQ(ServiceCatalog::makePlainText("WWW.Ex&Am.com"), QByteArray("www.ex&am.com"));
    EXPECT_EQ(ServiceCatalog::makePlainText(gbk("中文.CN")), gbk("中文.cn"));
}

TEST(ServiceCatalog, EveryKindsUrl)
{
    const ServiceHosts hosts = testHosts();
    const struct
    {
        int kind;
        QByteArray site;
        bool quote;
        QByteArray url;
    } cases[] = {
        {1, "Ex&Am.com", false,
            "http://127.0.0.1:8001/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3Aex%26am%2Ecom"},
        {1, "Ex&Am.com", true,
            "http://127.0.0.1:8001/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A"
            "%22ex%26am%2Ecom%22"},
        {2, "Ex&Am.com", false, "http://127.0.0.1:8004/s?wd=domain%3Aex%26am%2Ecom"},
        {2, "Ex&Am.com", true, "http://127.0.0.1:8004/s?wd=domain%3A%22ex%26am%2Ecom%22"},
        {3, "Ex&Am.com", false, "http://127.0.0.1:8007/search?bwm=i&bwmf=s&bwmo=d&p=ex%26am%2Ecom"},
        {3, "Ex&Am.com", true,
            "http://127.0.0.1:8007/search?bwm=i&bwmf=s&bwmo=d&p=%22ex%26am%2Ecom%22"},
        {4, "Ex&Am.com", false, "http://127.0.0.1:8009/web?query=ex%26am%2Ecom"},
        {4, "Ex&Am.com", true, "http://127.0.0.1:8009/web?query=%22ex%26am%2Ecom%22"},
        {5, "Ex&Am.com", false,
            "http://127.0.0.1:8006/search;_ylt=TOKEN0123456789abcdefABC?p=domain%3Aex%26am%2Ecom"
            "&fr2=sb-top&fr=ush-smbizc&type_param="},
        {5, "Ex&Am.com", true,
            "http://127.0.0.1:8006/search;_ylt=TOKEN0123456789abcdefABC?p=domain%3A"
            "%22ex%26am%2Ecom%22&fr2=sb-top&fr=ush-smbizc&type_param="},
        {6, "Ex&Am.com", false, ""},
        {7, "Ex&Am.com", false, "http://127.0.0.1:8004/s?wd=ex%26am%2Ecom"},
        {7, "Ex&Am.com", true, "http://127.0.0.1:8004/s?wd=%22ex%26am%2Ecom%22"},
        {8, "Ex&Am.com", false, "http://127.0.0.1:8005/ns?word=ex%26am%2Ecom"},
        {8, "Ex&Am.com", true, "http://127.0.0.1:8005/ns?word=%22ex%26am%2Ecom%22"},
        {9, "Ex&Am.com", true, ""},
        {10, "Ex&Am.com", false, "http://127.0.0.1:8010/news?query=ex%26am%2Ecom"},
        {10, "Ex&Am.com", true, "http://127.0.0.1:8010/news?query=%22ex%26am%2Ecom%22"},
        {11, "Ex&Am.com", false, "http://127.0.0.1:8011/n.q?w=ex%26am%2Ecom"},
        {11, "Ex&Am.com", true, "http://127.0.0.1:8011/n.q?w=%22ex%26am%2Ecom%22"},
        {12, "Ex&Am.com", false, "http://127.0.0.1:8008/s?q=ex%26am%2Ecom+site%3Aportal.example"},
        {12, "Ex&Am.com", true,
            "http://127.0.0.1:8008/s?q=%22ex%26am%2Ecom%22+site%3Aportal.example"},
        {13, "Ex&Am.com", false, "http://127.0.0.1:8012/?h=ex%26am%2Ecom"},
        {13, "Ex&Am.com", true, "http://127.0.0.1:8012/?h=ex%26am%2Ecom"},
        // GBK, unsafe and kept characters on a few kinds.
        {1, gbk("中文.CN"), true,
            "http://127.0.0.1:8001/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A"
            "%22%D6%D0%CE%C4%2Ecn%22"},
        {4, "a b\"<>", false, "http://127.0.0.1:8009/web?query=a%20b%22%3C%3E"},
        {7, "a%+#?b", false, "http://127.0.0.1:8004/s?wd=a%+%23?b"},
        {4, "h#frag.com", false, "http://127.0.0.1:8009/web?query=h%23frag%2Ecom"},
        {5, "h#frag.com", false,
            "http://127.0.0.1:8006/search;_ylt=TOKEN0123456789abcdefABC?p=domain%3Ah%23frag%2Ecom"
            "&fr2=sb-top&fr=ush-smbizc&type_param="},
        {12, "h#frag.com", false, "http://127.0.0.1:8008/s?q=h%23frag%2Ecom+site%3Aportal.example"},
        {13, gbk("中文.CN"), true, "http://127.0.0.1:8012/?h=%D6%D0%CE%C4%2Ecn"},
        // Only the quotes the option adds stay off kind 13; the site's own go as data.
        {13, "a\"b.com", true, "http://127.0.0.1:8012/?h=a%22b%2Ecom"},
        {13, "a\"b.com", false, "http://127.0.0.1:8012/?h=a%22b%2Ecom"},
        {1, "a\"b.com", true,
            "http://127.0.0.1:8001/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A"
            "%22a%22b%2Ecom%22"},
        {0, "Ex&Am.com", false, ""},
        {14, "Ex&Am.com", false, ""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ServiceCatalog::queryUrl(c.kind, c.site, c.quote, hosts), c.url)
            << "kind " << c.kind << " quote " << c.quote << " site " << c.site.toHex().constData();
    }
}

// A host that names its scheme keeps it, in the query, the page-rank request and the page a
// double click opens; any other is asked over http.
TEST(ServiceCatalog, AHostMayNameHttps)
{
    const struct
    {
        QByteArray host;
        QByteArray origin;
    } cases[] = {
        {"127.0.0.1:8443", "http://127.0.0.1:8443"},
        {"https://s1.localhost:8443", "https://s1.localhost:8443"},
        {"HTTPS://S1.localhost", "HTTPS://S1.localhost"},
        {"http://www.example.com", "http://www.example.com"},
        {"httpsite.example", "http://httpsite.example"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.host.constData());
        const ServiceHosts hosts = ServiceHosts::allAt(c.host);
        EXPECT_EQ(ServiceCatalog::queryUrl(13, "a.cn", false, hosts),
            QByteArray(c.origin + "/?h=a%2Ecn"));
        EXPECT_EQ(ServiceCatalog::queryPageUrl("a.cn", 8, false, hosts),
            QByteArray(c.origin + "/s?wd=a%2Ecn"));
        EXPECT_TRUE(PageRank::requestUrl(hosts.googleToolbarHost, "a.cn")
                        .startsWith(QByteArray(c.origin + "/tbr?client=navclient-auto")));
    }
}

TEST(ServiceCatalog, ResultPageOfEveryColumn)
{
    const ServiceHosts hosts = testHosts();
    const QByteArray site = "Ex&Am.com";
    const QByteArray expected[] = {
        "",
        "",
        "http://127.0.0.1:8001/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A"
        "%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8004/s?wd=domain%3A%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8007/search?bwm=i&bwmf=s&bwmo=d&p=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8009/web?query=link:%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8006/search;_ylt=TOKEN0123456789abcdefABC?p=domain%3A"
        "%22ex%26am%2Ecom%22&fr2=sb-top&fr=ush-smbizc&type_param=",
        "",
        "http://127.0.0.1:8004/s?wd=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8005/ns?word=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8002/?word=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8010/news?query=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8010/news?query=%22ex%26am%2Ecom%22",
        "http://127.0.0.1:8008/s?q=%22ex%26am%2Ecom%22+site%3Aportal.example",
        "",
        "",
    };
    for (int column = 0; column <= 15; ++column) {
        EXPECT_EQ(ServiceCatalog::queryPageUrl(site, column, true, hosts), expected[column])
            << "column " << column;
        EXPECT_EQ(ServiceCatalog::queryPageUrl(QByteArray(), column, true, hosts), QByteArray())
            << "column " << column;
    }
    EXPECT_EQ(ServiceCatalog::queryPageUrl(site, 5, false, hosts),
        QByteArray("http://127.0.0.1:8009/web?query=link:ex%26am%2Ecom"));
    EXPECT_EQ(ServiceCatalog::queryPageUrl("a b\"<>%+#?", 10, false, hosts),
        QByteArray("http://127.0.0.1:8002/?word=a%20b%22%3C%3E%+%23?"));
    EXPECT_EQ(ServiceCatalog::queryPageUrl(gbk("中文.CN"), 3, false, hosts),
        QByteArray("http://127.0.0.1:8004/s?wd=domain%3A%D6%D0%CE%C4%2Ecn"));
    EXPECT_EQ(ServiceCatalog::queryPageUrl(site, -1, true, hosts), QByteArray());
}

TEST(ServiceCatalog, ReadCount)
{
    const QList<QByteArray> remove = ServiceDefinitions::builtIn().kind(1).countRemove;
    const struct
    {
        QByteArray value;
        std::optional<qint64> count;
    } cases[] = {
        {gbk("约 1,230"), 1230},
        {gbk("约 1,230 "), 1230},
        {gbk("约 1,230,000"), 1230000},
        {"(12)", 12},
        {" \t42", 42},
        {"1 230", 1230},
        {gbk("1，230"), 1230},
        {"99,999,999,999", 99999999999},
        {"2147483648", 2147483648},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        // Units: the whole number they stand for; a decimal before one is exact.
        {gbk("12万"), 120000},
        {gbk("12 万"), 120000},
        {gbk("约 3亿"), 300000000},
        {gbk("1.5亿"), 150000000},
        {gbk("1.2万"), 12000},
        {gbk("1.2500万"), 12500},
        {gbk("2.5万亿"), 2500000000000},
        {gbk("9223372.036854775807万亿"), std::numeric_limits<qint64>::max()},
        {"+7", 7},
        // Not a count that can be told truthfully.
        {"9223372036854775808", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"-5", std::nullopt},
        {"-99999999999", std::nullopt},
        {"1.234.567", std::nullopt},
        {gbk("1.23456万"), std::nullopt},
        {gbk("9223372.036854775808万亿"), std::nullopt},
        {gbk("99999999999亿"), std::nullopt},
        {"1.2", std::nullopt},
        {"42abc", std::nullopt},
        {"1e5", std::nullopt},
        {gbk("12万条"), std::nullopt},
        {gbk("万"), std::nullopt},
        {"+-3", std::nullopt},
        {gbk("共 12"), std::nullopt},
        {"about 12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServiceCatalog::readCount(c.value, remove), c.count)
            << c.value.toHex().constData();
}

const ServiceDefinition &def(int kind)
{
    return ServiceDefinitions::builtIn().kind(kind);
}

// Which kinds convert which pages. A page made of all three probe-ish words in UTF-8 has none of
// their GBK bytes; its GBK twin has them all.
TEST(ServiceCatalog, ConversionRules)
{
    const char *text = "<p>为您找到 9 条结果，中文新闻</p>";
    const QByteArray utf8 = QByteArray(text);
    const QByteArray inGbk = gbk(text);
    ASSERT_NE(utf8, inGbk);

    enum Rule { None, Always, UnlessProbe };
    const Rule rule[] = {None, UnlessProbe, UnlessProbe, Always, UnlessProbe, None, None,
        UnlessProbe, Always, None, UnlessProbe, None, Always, Always};
    for (int kind = 1; kind <= 13; ++kind) {
        const QByteArray fromUtf8 = ServiceCatalog::convertPage(def(kind), utf8);
        const QByteArray fromGbk = ServiceCatalog::convertPage(def(kind), inGbk);
        switch (rule[kind]) {
        case None:
            EXPECT_EQ(fromUtf8, utf8) << "kind " << kind;
            EXPECT_EQ(fromGbk, inGbk) << "kind " << kind;
            break;
        case Always:
            EXPECT_EQ(fromUtf8, inGbk) << "kind " << kind;
            EXPECT_NE(fromGbk, inGbk) << "kind " << kind;
            break;
        case UnlessProbe:
            EXPECT_EQ(fromUtf8, inGbk) << "kind " << kind;
            EXPECT_EQ(fromGbk, inGbk) << "kind " << kind;
            break;
        }
    }

    // Each kind looks for its own probe: a GBK page with only the other probe is converted.
    const QByteArray onlyFound = gbk("找到 9 个");
    const QByteArray onlyResult = gbk("9 条结果");
    EXPECT_NE(ServiceCatalog::convertPage(def(1), onlyFound), onlyFound);
    EXPECT_EQ(ServiceCatalog::convertPage(def(1), onlyResult), onlyResult);
    EXPECT_NE(ServiceCatalog::convertPage(def(2), onlyResult), onlyResult);
    EXPECT_EQ(ServiceCatalog::convertPage(def(2), onlyFound), onlyFound);
    EXPECT_NE(ServiceCatalog::convertPage(def(7), onlyResult), onlyResult);
    EXPECT_EQ(ServiceCatalog::convertPage(def(7), onlyFound), onlyFound);
}

// A page per kind with its count between the kind's markers. Ahead of the start marker stand
// the end markers of every kind, so the end marker must be searched after the start; behind
// the count a second end marker with another number follows.
TEST(ServiceCatalog, CountFromEveryKindsPage)
{
    enum Encoding { Gbk, Utf8, Both };
    const struct
    {
        int kind;
        const char *start;
        const char *value;
        const char *end;
        Encoding encoding;
        qint64 count;
    } cases[] = {
        {1, ">找到", "约 1,230 ", "条结果", Both, 1230},
        {2, ">百度为您找到相关结果", "约12,345", "个<", Both, 12345},
        {3, "共 <strong>", "678", "</strong>", Utf8, 678},
        {4, "resultbarnum:", "4,321", "--", Gbk, 4321},
        {5, "<span id=\"resultCount\">", "5,432", "<", Gbk, 5432},
        {7, "找到相关结果", "约 7,654", "个<", Both, 7654},
        {8, "找到相关新闻", "约890", "篇", Utf8, 890},
        {10, "scd_num\">", "1,011", "<", Gbk, 1011},
        {11, "搜索到", "约 222 ", "项结果", Gbk, 222},
        {12, "找到相关资讯", " 333 ", "条", Utf8, 333},
        {13, "<font color=\"red\">", "(44)", "<", Utf8, 44},
    };
    const QString before = QString::fromUtf8("<html><b>x</b>-- 9个< 9篇 9条 9项结果 9条结果 "
                                             "9</strong> ");
    const QueryAnswer notRecognised = QueryAnswer::failed(QueryAnswer::Reason::PageNotRecognised);
    for (const auto &c : cases) {
        const QString start = QString::fromUtf8(c.start);
        const QString end = QString::fromUtf8(c.end);
        const QString value = QString::fromUtf8(c.value);
        const QString page
            = before + start + value + end + QStringLiteral("77") + end + QStringLiteral("</html>");
        const QString noStart = before + value + end;
        const QString noEnd = before + start + value;

        QList<QByteArray (*)(const QString &)> encoders;
        if (c.encoding != Utf8)
            encoders << [](const QString &s) { return Gbk::fromUnicode(s); };
        if (c.encoding != Gbk)
            encoders << [](const QString &s) { return s.toUtf8(); };
        for (auto encode : encoders) {
            EXPECT_EQ(ServiceCatalog::valueText(def(c.kind), encode(page)), Gbk::fromUnicode(value))
                << "kind " << c.kind;
            EXPECT_EQ(ServiceCatalog::readPage(c.kind, encode(page)), QueryAnswer::value(c.count))
                << "kind " << c.kind;
            EXPECT_EQ(ServiceCatalog::readPage(c.kind, encode(noStart)), notRecognised)
                << "kind " << c.kind;
            EXPECT_EQ(ServiceCatalog::readPage(c.kind, encode(noEnd)), notRecognised)
                << "kind " << c.kind;
        }
        EXPECT_EQ(ServiceCatalog::readPage(c.kind, QByteArray()), notRecognised)
            << "kind " << c.kind;
    }
}

TEST(ServiceCatalog, KindsWithoutMarkers)
{
    // Kind 6 reads the toolbar reply, cleaned as a count; kind 9 asks nothing and reads 0.
    EXPECT_EQ(ServiceCatalog::valueText(def(6), "Rank_1:1:4\r\n"), QByteArray("4"));
    const struct
    {
        QByteArray reply;
        QueryAnswer answer;
    } replies[] = {
        {"Rank_1:1:4\r\n", QueryAnswer::value(4)},
        {"Rank_1:1:1,000\n", QueryAnswer::value(1000)},
        {"Rank_1:1:(5)", QueryAnswer::value(5)},
        {"", QueryAnswer::value(0)},
        {"\r\n", QueryAnswer::value(0)},
        {"<html>sorry</html>", QueryAnswer::failed(QueryAnswer::Reason::PageNotRecognised)},
    };
    for (const auto &r : replies)
        EXPECT_EQ(ServiceCatalog::readPage(6, r.reply), r.answer) << r.reply.constData();
    EXPECT_EQ(ServiceCatalog::readPage(9, gbk(">找到约 5 条结果")), QueryAnswer::value(0));
}

TEST(ServiceCatalog, GooglePageOfTheWorkedExample)
{
    const QByteArray page = gbk("<div id=resultStats>找到约 1,230 条结果<nobr>（用时 0.2 秒）");
    EXPECT_EQ(ServiceCatalog::valueText(def(1), page), gbk("约 1,230 "));
    EXPECT_EQ(ServiceCatalog::readPage(1, page), QueryAnswer::value(1230));
}

// Several pairs of markers: the first pair that reads a count wins, a later start of a pair is
// tried when an earlier one holds no count, and a pair marked so skips what stands in scripts.
TEST(ServiceCatalog, PairsOfMarkersAndScriptsAheadOfTheCount)
{
    using Reason = QueryAnswer::Reason;
    const QueryAnswer notRecognised = QueryAnswer::failed(Reason::PageNotRecognised);
    ServiceDefinition kind7 = def(7);
    ASSERT_TRUE(kind7.countOutsideScript);
    ServiceDefinition inScriptToo = kind7;
    inScriptToo.countOutsideScript = false;
    ServiceDefinition google = def(1);
    const struct
    {
        const ServiceDefinition *def;
        const char *page;
        QueryAnswer answer;
    } cases[] = {
        // The words of the start marker in a script ahead of the count.
        {&kind7, "<script>t='找到相关结果约0个<';</script><span>找到相关结果约1,234个</span>",
            QueryAnswer::value(1234)},
        {&inScriptToo, "<script>t='找到相关结果约0个<';</script><span>找到相关结果约1,234个</span>",
            QueryAnswer::value(0)},
        {&kind7,
            "<SCRIPT type=\"text/javascript\">a=\"找到相关结果约9个<\"</SCRIPT >"
            "<p>找到相关结果约5个</p>",
            QueryAnswer::value(5)},
        // <scripts> is no script; a script that never ends holds the rest of the page.
        {&kind7, "<scripts>找到相关结果约7个</scripts>", QueryAnswer::value(7)},
        {&kind7, "<script>var a=1;</script><script>x='找到相关结果约7个<'", notRecognised},
        // A start whose text is no count, then one whose text is.
        {&kind7, "<p>找到相关结果的网页</p>条<p>找到相关结果约8个</p>", QueryAnswer::value(8)},
        // Google: the first pair, then the English ones; "About" is dropped.
        {&google, "<div id=\"result-stats\">About 25,150,000,000 results<nobr> (0.5 seconds)",
            QueryAnswer::value(25150000000)},
        {&google, "<div id=\"result-stats\">1 result<nobr>", QueryAnswer::value(1)},
        {&google, "<div id=\"result-stats\">找到 3 条结果<nobr>", QueryAnswer::value(3)},
        {&google, "<div id=resultStats>获得约 40 条结果<nobr>", QueryAnswer::value(40)},
        {&google, "<div id=\"result-stats\">About many results", notRecognised},
        // Nothing matched the quoted query; the count is the query's without quotes.
        {&google,
            "<p>No results found for <b>&quot;link:a.cn&quot;</b>.</p><div id=\"result-stats\">"
            "About 2,250,000 results",
            QueryAnswer::value(0)},
        // The same words in a snippet of a result are no such notice.
        {&google,
            "<div id=\"result-stats\">About 12 results</div><span>No results found for "
            "<em>shoes</em></span>",
            QueryAnswer::value(12)},
        // A page for clients without JavaScript is a refusal of its own; a verification page
        // still reads as one.
        {&google, "<noscript><meta content=\"0;url=/httpservice/retry/enablejs?sei=a\">",
            QueryAnswer::blocked(Reason::ScriptRequired)},
        {&google,
            "Our systems have detected unusual traffic from your computer network "
            "/httpservice/retry/enablejs",
            QueryAnswer::blocked(Reason::VerificationPage)},
    };
    for (const auto &c : cases) {
        const QByteArray page = QByteArray(c.page);
        EXPECT_EQ(ServiceCatalog::readPage(*c.def, page), c.answer) << c.page;
    }
}

} // namespace

namespace {

// RFC 6901's own examples, and the array indexes it does not allow.
TEST(JsonPointer, ResolvesAsTheRfcSays)
{
    const QJsonValue doc = QJsonDocument::fromJson(R"({"foo": ["bar", "baz"], "": 0, "a/b": 1,
        "c%d": 2, "e^f": 3, "g|h": 4, "i\\j": 5, "k\"l": 6, " ": 7, "m~n": 8})")
                               .object();
    const struct
    {
        const char *pointer;
        std::optional<QJsonValue> value;
    } cases[] = {
        {"", doc},
        {"/foo", QJsonArray {QStringLiteral("bar"), QStringLiteral("baz")}},
        {"/foo/0", QStringLiteral("bar")},
        {"/", 0},
        {"/a~1b", 1},
        {"/c%d", 2},
        {"/e^f", 3},
        {"/g|h", 4},
        {"/i\\j", 5},
        {"/k\"l", 6},
        {"/ ", 7},
        {"/m~0n", 8},
        {"/foo/2", std::nullopt},
        {"/foo/01", std::nullopt},
        {"/foo/-", std::nullopt},
        {"/foo/0/x", std::nullopt},
        {"/nothing", std::nullopt},
        {"foo", std::nullopt},
        {"/m~2n", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JsonPointer::resolve(doc, QString::fromUtf8(c.pointer)), c.value) << c.pointer;
}

ServiceDefinition apiDefinition()
{
    ServiceDefinition d;
    d.kind = 6;
    d.reader = ServiceDefinition::Reader::Json;
    d.request = {"openPageRankHost", "/v1?key={secret:K}&q={query}"};
    d.method = "POST";
    d.headers = {"X-Key: {secret:K}"};
    d.body = R"({"q": "{query}", "k": "{secret:K}"})";
    d.countPointer = QStringLiteral("/a/0/n");
    d.countRemove = {","};
    d.blockStatuses = {503};
    d.apiErrors = {{401, {}, {}, ServiceDefinition::ApiError::Kind::InvalidKey},
        {0, QStringLiteral("/status_code"), QStringLiteral("429"),
            ServiceDefinition::ApiError::Kind::QuotaUsed}};
    return d;
}

// Each template takes the query and the secrets as its place needs them, and a site's text is
// never read as a placeholder.
TEST(ServiceCatalog, ApiRequestFillsQueryAndSecretsAsEachPlaceTakesThem)
{
    const ServiceHosts hosts = ServiceHosts::allAt("127.0.0.1:9");
    const SecretValues secrets {{QStringLiteral("K"), R"(a b&"\)"}};
    QString missing;
    auto request
        = ServiceCatalog::apiRequest(apiDefinition(), "Ex\"am.com", true, hosts, secrets, &missing);
    ASSERT_TRUE(request);
    EXPECT_EQ(
        request->url, QByteArray("http://127.0.0.1:9/v1?key=a%20b%26%22%5C&q=%22ex%22am%2Ecom%22"));
    EXPECT_EQ(request->headers, QList<QByteArray> {R"(X-Key: a b&"\)"});
    EXPECT_EQ(request->method, QByteArray("POST"));
    EXPECT_EQ(request->body, QByteArray(R"({"q": "\"ex\"am.com\"", "k": "a b&\"\\"})"));
    EXPECT_TRUE(request->keepErrorBody);

    request = ServiceCatalog::apiRequest(
        apiDefinition(), "{secret:K}.com", false, hosts, secrets, &missing);
    ASSERT_TRUE(request);
    EXPECT_TRUE(request->url.endsWith("&q=%7Bsecret:k%7D%2Ecom")) << request->url.constData();
    EXPECT_TRUE(request->body.contains(R"("q": "{secret:k}.com")")) << request->body.constData();

    EXPECT_FALSE(ServiceCatalog::apiRequest(apiDefinition(), "a.com", false, hosts, {}, &missing));
    EXPECT_EQ(missing, QStringLiteral("K"));
    EXPECT_EQ(ServiceCatalog::withoutSecrets(
                  QStringLiteral("GET /v1?key=a%20b%26%22%5C said a b&\"\\"), secrets),
        QStringLiteral("GET /v1?key=*** said ***"));
}

TEST(ServiceCatalog, ApiAnswersTellCountsRefusalsAndFailuresApart)
{
    using Reason = QueryAnswer::Reason;
    const auto reply = [](long status, const QByteArray &body) {
        FetchResult f;
        f.status = status;
        f.ok = status == 200;
        f.failure = f.ok ? FetchResult::Failure::None : FetchResult::Failure::HttpStatus;
        f.body = body;
        return f;
    };
    const struct
    {
        FetchResult fetched;
        QueryAnswer answer;
    } cases[] = {
        {reply(200, R"({"a": [{"n": 7}]})"), QueryAnswer::value(7)},
        {reply(200, R"({"a": [{"n": "1,230"}]})"), QueryAnswer::value(1230)},
        {reply(200, R"({"a": [{"n": 0}]})"), QueryAnswer::value(0)},
        {reply(200, R"({"a": [{"n": -1}]})"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(200, R"({"a": [{"n": 2.5}]})"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(200, R"({"a": [{"n": "12abc"}]})"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(200, R"({"a": [{"n": ""}]})"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(200, R"({"a": []})"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(200, "<html>not json"), QueryAnswer::failed(Reason::PageNotRecognised)},
        {reply(401, R"({"error": "Invalid API Key"})"),
            QueryAnswer::blocked(Reason::InvalidKey, 401)},
        {reply(401, ""), QueryAnswer::blocked(Reason::InvalidKey, 401)},
        {reply(200, R"({"status_code": 429})"), QueryAnswer::blocked(Reason::QuotaUsed)},
        {reply(200, R"({"status_code": 200, "a": [{"n": 3}]})"), QueryAnswer::value(3)},
        {reply(503, ""), QueryAnswer::blocked(Reason::HttpStatus, 503)},
        {reply(500, R"({"a": [{"n": 7}]})"), QueryAnswer::failed(Reason::HttpStatus, 500)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ServiceCatalog::readAnswer(apiDefinition(), c.fetched), c.answer)
            << c.fetched.status << " " << c.fetched.body.constData();
    FetchResult unreachable;
    unreachable.failure = FetchResult::Failure::Unreachable;
    EXPECT_EQ(ServiceCatalog::readAnswer(apiDefinition(), unreachable),
        QueryAnswer::failed(Reason::Unreachable));
}

} // namespace
