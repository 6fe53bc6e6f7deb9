/*
 * Runs the service emulator over real connections and checks that its replies can be read the way
 * the client reads them. The helpers come first: targetOf builds the request for a kind and a
 * site, Client or a raw socket sends it, and converted, valueText and readCount turn the page back
 * into a number. That number is compared with ServiceEmulator's own rule for the same kind and
 * site, so no expected page is stored. Most tests create their own EmulatorThread, so switches and
 * counters set in one do not reach the next. The last group starts the emulator as a separate
 * program and runs only when REFSCOPE_EMULATOR_PATH is defined at build time.
 */
#include "core/gbk.h"
#include "core/textutil.h"
#include "emulator/emulatorthread.h"
#include "emulator/requestroute.h"
#include "emulator/serviceemulator.h"
#include "emulator/throwawaycertificate.h"
#include "engine/pagerank.h"
#include "engine/servicehosts.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTcpSocket>
#include <QThread>

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// --- A plain libcurl client -------------------------------------------------------------

struct Fetched
{
    CURLcode code = CURLE_OK;
    // Stays 0 when no HTTP reply arrived, as after a timeout or a failed handshake; code then
    // tells why.
    long status = 0;
    QByteArray body;
    QByteArray contentType;
    // The absolute address libcurl would go to next. It is filled when a redirect was answered but
    // not followed.
    QByteArray location;
    // New connections opened for this one transfer: 0 means that a kept connection was used again.
    long connects = 0;
};

// libcurl may call this many times for one body, so it appends. It must return the full byte
// count: any other number makes libcurl abort the transfer with a write error.
size_t appendBody(char *data, size_t size, size_t count, void *out)
{
    static_cast<QByteArray *>(out)->append(data, qsizetype(size * count));
    return size * count;
}

// Owns one libcurl easy handle for its whole life. The handle keeps its connections open between
// calls to get, which the tests that count connections rely on; a new Client starts with none.
// Copying is deleted because two owners would clean up the same handle twice.
class Client
{
public:
    // caFile: the only certificate authority trusted for https; empty: libcurl's own.
    explicit Client(const QString &caFile = {})
        : m_handle(curl_easy_init())
    {
        // The temporary path may go away after this call, since libcurl copies string options.
        if (!caFile.isEmpty())
            curl_easy_setopt(m_handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
    }
    ~Client() { curl_easy_cleanup(m_handle); }
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    // Sets each of its options again on every call, because the handle remembers them: a short
    // timeout or a header list from one call would otherwise stay in force for the next. The
    // caller owns headers and must keep the list alive until get returns. A transfer that fails is
    // not reported apart; the caller looks at code.
    Fetched get(const QByteArray &url, bool follow = true, long timeoutMs = 30000,
        curl_slist *headers = nullptr)
    {
        Fetched f;
        curl_easy_setopt(m_handle, CURLOPT_URL, url.constData());
        curl_easy_setopt(m_handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_handle, CURLOPT_FOLLOWLOCATION, follow ? 1L : 0L);
        curl_easy_setopt(m_handle, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(m_handle, CURLOPT_TIMEOUT_MS, timeoutMs);
        // A null list also matters: it removes the pointer left by an earlier call, whose list the
        // caller may have freed since.
        curl_easy_setopt(m_handle, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(m_handle, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(m_handle, CURLOPT_WRITEDATA, &f.body);
        f.code = curl_easy_perform(m_handle);
        curl_easy_getinfo(m_handle, CURLINFO_RESPONSE_CODE, &f.status);
        // The string belongs to the handle and is null when the reply had no such header, so it is
        // tested and then copied into the result.
        const char *type = nullptr;
        if (curl_easy_getinfo(m_handle, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
            f.contentType = type;
        const char *location = nullptr;
        if (curl_easy_getinfo(m_handle, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            f.location = location;
        curl_easy_getinfo(m_handle, CURLINFO_NUM_CONNECTS, &f.connects);
        return f;
    }

private:
    CURL *m_handle;
};

// --- The requests as the client builds them ---------------------------------------------

// Bytes a URL cannot carry are percent-encoded when the URL is built; "%", "+", "#" and "?"
// stay.
QByteArray urlSafe(const QByteArray &text)
{
    static const QByteArray unsafe = QByteArrayLiteral("\"<>\\^`{|}");
    QByteArray out;
    for (const char ch : text) {
        // Made unsigned first: where char is signed, a byte from 0x80 up would be negative and
        // give wrong hex digits.
        const auto c = static_cast<unsigned char>(ch);
        // number() writes a small byte with a single digit, so it is padded: a line feed gives
        // "a", then "0a", then "%0A". The GBK bytes of "中" become "%D6%D0". A "%" passes through,
        // which keeps the escapes that queryTextOf has already written from being escaped twice.
        if (c <= 0x20 || c >= 0x7F || unsafe.contains(ch))
            out += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else
            out += ch;
    }
    return out;
}

// Gives the site as it stands inside a query. "A&B.net" with quoted set becomes
// "%22a%26b%2Enet%22". The "&" must be escaped, or it would end the parameter; a "+" is left as it
// is.
QByteArray queryTextOf(const QByteArray &site, bool quoted)
{
    QByteArray q = TextUtil::lowerAscii(site);
    q.replace("&", "%26");
    q.replace(".", "%2E");
    return quoted ? QByteArrayLiteral("%22") + q + QByteArrayLiteral("%22") : q;
}

// Builds the path and query for one kind, without scheme or host, so that the same target serves
// emu.url, raw sockets and the separate program. A kind without a case, such as 9, gives an empty
// target.
QByteArray targetOf(int kind, const QByteArray &site, bool quoted)
{
    const ServiceHosts d = ServiceHosts::defaults();
    const QByteArray q = queryTextOf(site, quoted);
    QByteArray t;
    switch (kind) {
    case 1:
        t = "/search?hl=zh-CN&newwindow=1&safe=strict&q=link%3A" + q;
        break;
    case 2:
        t = "/s?wd=domain%3A" + q;
        break;
    case 3:
        t = "/search?bwm=i&bwmf=s&bwmo=d&p=" + q;
        break;
    case 4:
        t = "/web?query=" + q;
        break;
    case 5:
        t = "/search;_ylt=" + d.yahooTrackingToken + "?p=domain%3A" + q
            + "&fr2=sb-top&fr=ush-smbizc&type_param=";
        break;
    case 6: {
        // This kind needs a checksum, so the real request builder makes the whole address and the
        // part before "/tbr" is cut off with its dummy host "h". The site goes in without
        // queryTextOf, so quoted has no effect here.
        const QByteArray url = PageRank::requestUrl("h", TextUtil::lowerAscii(site));
        t = url.mid(url.indexOf("/tbr"));
        break;
    }
    case 7:
        t = "/s?wd=" + q;
        break;
    case 8:
        t = "/ns?word=" + q;
        break;
    case 10:
        t = "/news?query=" + q;
        break;
    case 11:
        t = "/n.q?w=" + q;
        break;
    case 12:
        t = "/s?q=" + q + "+site%3A" + d.yahooCnSiteDomain;
        break;
    case 13:
        // The quotes are taken out again, so both values of quoted give the same target for this
        // kind.
        t = "/?h=" + QByteArray(q).replace("%22", "");
        break;
    default:
        break;
    }
    return urlSafe(t);
}

// --- Reading a page as the client does --------------------------------------------------

QByteArray gbk(const char *utf8)
{
    return Gbk::fromUtf8(QByteArray(utf8));
}

// The texts just before and just after the count, held as GBK because they are searched for in a
// page that converted has already brought to GBK.
struct Markers
{
    QByteArray start;
    QByteArray end;
};

// Kind 6 has no markers, since its reply is one line read by PageRank::readReply. It gets two
// empty texts, as does any kind without a case, so the tests branch off before they use them.
Markers markersOf(int kind)
{
    switch (kind) {
    case 1:
        return {gbk(">找到"), gbk("条结果")};
    case 2:
        return {gbk(">百度为您找到相关结果"), gbk("个<")};
    case 3:
        return {gbk("共 <strong>"), gbk("</strong>")};
    case 4:
        return {gbk("resultbarnum:"), gbk("--")};
    case 5:
        return {gbk("<span id=\"resultCount\">"), gbk("<")};
    case 7:
        return {gbk("找到相关结果"), gbk("个<")};
    case 8:
        return {gbk("找到相关新闻"), gbk("篇")};
    case 10:
        return {gbk("scd_num\">"), gbk("<")};
    case 11:
        return {gbk("搜索到"), gbk("项结果")};
    case 12:
        return {gbk("找到相关资讯"), gbk("条")};
    case 13:
        return {gbk("<font color=\"red\">"), gbk("<")};
    default:
        return {};
    }
}

// Kinds 1, 2 and 7 are left out because their encoding changes with the site, and the client has
// to find it out from the page.
bool alwaysUtf8(int kind)
{
    return kind == 3 || kind == 8 || kind == 12 || kind == 13;
}

// The client's conversion: kinds 1, 2 and 7 only when the probe is missing.
QByteArray converted(int kind, const QByteArray &page)
{
    // The probe is in GBK bytes. A UTF-8 page holds the same word in other bytes, so the search
    // misses and the page is converted; a GBK page is found to match and is returned untouched.
    // Converting a page that is already GBK would spoil its text.
    const QByteArray probe = kind == 1 ? gbk("结果") : gbk("找到");
    if (alwaysUtf8(kind) || ((kind == 1 || kind == 2 || kind == 7) && !page.contains(probe)))
        return Gbk::fromUtf8(page);
    return page;
}

QByteArray valueText(int kind, const QByteArray &page)
{
    // The page is converted before the search, because GBK markers would not match the Chinese
    // text of a UTF-8 page.
    const Markers m = markersOf(kind);
    return TextUtil::textBetween(converted(kind, page), m.start, m.end);
}

int readCount(int kind, const QByteArray &page)
{
    // Strips what surrounds the digits before they are read: "约 1,234 " becomes " 1234 " and reads
    // as 1234. A page without markers is expected to read as 0.
    QByteArray v = valueText(kind, page);
    v.replace(gbk("约"), "");
    v.replace(",", "");
    v.replace("(", "");
    v.replace(")", "");
    return TextUtil::readDecimal(v);
}

QByteArray grouped(int n)
{
    QByteArray digits = QByteArray::number(n);
    // Works from the right, so that a comma already put in does not shift the places still to
    // come. 1234567 has seven digits: a comma goes in at 4, then at 1, giving "1,234,567". With
    // three digits or fewer the loop does not run.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, ',');
    return digits;
}

// The value text between the markers, as each service writes it.
QByteArray shownValue(int kind, int count)
{
    // For a count of 1234, kind 1 shows "约 1,234 " with both spaces, kind 2 "约1,234", kind 13
    // "1234" and kind 4 "1,234". The comparison with valueText is exact, so a space more or less
    // fails.
    switch (kind) {
    case 1:
        return gbk("约 ") + grouped(count) + ' ';
    case 2:
    case 7:
    case 8:
    case 11:
    case 12:
        return gbk("约") + grouped(count);
    case 13:
        return QByteArray::number(count);
    default:
        return grouped(count);
    }
}

// The kinds that targetOf can build a request for. 9 is not among them, and the page test checks
// that its counter stays at 0.
const std::vector<int> &requestedKinds()
{
    static const std::vector<int> kinds = {1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};
    return kinds;
}

// --- Pages -------------------------------------------------------------------------------

TEST(ServiceEmulator, EveryKindAnswersItsPageInItsEncodingWithTheCountBetweenItsMarkers)
{
    EmulatorThread emu;
    ASSERT_TRUE(emu.isListening());
    // Odd and even lengths (kinds 1, 2, 7 switch encoding), GBK bytes, "&", "+", capitals.
    const QByteArray sites[] = {"example.com", "abc.cn", gbk("中文.com"), "A&B.net", "c++.org"};
    Client client;
    for (const int kind : requestedKinds()) {
        for (const QByteArray &site : sites) {
            for (const bool quoted : {false, true}) {
                SCOPED_TRACE(testing::Message()
                    << "kind " << kind << " site " << site.toHex().constData() << " quoted "
                    << quoted);
                const QByteArray lower = TextUtil::lowerAscii(site);
                const Fetched f = client.get(emu.url(targetOf(kind, site, quoted)));
                ASSERT_EQ(f.code, CURLE_OK);
                ASSERT_EQ(f.status, 200);
                if (kind == 6) {
                    EXPECT_EQ(f.body,
                        "Rank_1:1:" + QByteArray::number(ServiceEmulator::expectedRank(lower))
                            + '\n');
                    continue;
                }
                // The emulator chooses by the length of the site in bytes, before any escaping.
                // "example.com" has 11 bytes and gives UTF-8 for kinds 1, 2 and 7; "abc.cn" has 6
                // and gives GBK. "中文.com" counts as 8, since each Chinese character takes two
                // bytes in GBK.
                const bool utf8 = alwaysUtf8(kind)
                    || ((kind == 1 || kind == 2 || kind == 7) && lower.size() % 2 == 1);
                EXPECT_TRUE(f.contentType.contains(utf8 ? "utf-8" : "GBK"))
                    << f.contentType.constData();
                // Checked in both directions: a page announced as GBK must hold bytes that are not
                // valid UTF-8, so a wrong Content-Type cannot pass.
                EXPECT_EQ(Gbk::isValidUtf8(f.body), utf8);
                if (!utf8 && (kind == 1 || kind == 2 || kind == 7)) {
                    EXPECT_TRUE(f.body.contains(kind == 1 ? gbk("结果") : gbk("找到")));
                }
                // UTF-8 pages carry their Chinese text as UTF-8, not as plain ASCII.
                if (utf8) {
                    EXPECT_TRUE(std::any_of(f.body.begin(), f.body.end(),
                        [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
                }
                const int expected = ServiceEmulator::expectedCount(kind, lower);
                // The exact text catches a changed layout that readCount would forgive, since that
                // drops commas, brackets and "约".
                EXPECT_EQ(valueText(kind, f.body), shownValue(kind, expected));
                EXPECT_EQ(readCount(kind, f.body), expected);
                // Pages end their lines with a bare line feed.
                EXPECT_TRUE(f.body.contains("</html>\n"));
                EXPECT_FALSE(f.body.contains('\r'));
            }
        }
    }
    // Five sites, each asked with and without quotes, make 10 requests for each kind.
    for (const int kind : requestedKinds())
        EXPECT_EQ(emu.requestCount(kind), 10) << kind;
    EXPECT_EQ(emu.requestCount(9), 0);
}

TEST(ServiceEmulator, CountRuleIsTheDocumentedHash)
{
    // Published FNV-1a-32 vectors: "" 0x811C9DC5, "a" 0xE40C292C, "foobar" 0xBF9CF968.
    EXPECT_EQ(ServiceEmulator::fnv1a(""), 0x811C9DC5u);
    EXPECT_EQ(ServiceEmulator::fnv1a("a"), 0xE40C292Cu);
    EXPECT_EQ(ServiceEmulator::fnv1a("foobar"), 0xBF9CF968u);
    // Worked through: 0xBF9CF968 is 3214735720, plus 4 * 7919 is 3214767396, and the remainder by
    // 2000000 is 767396. The sum is unsigned and is cast only after the remainder, because the
    // hash itself does not fit in an int.
    EXPECT_EQ(
        ServiceEmulator::expectedCount(4, "foobar"), int((0xBF9CF968u + 4 * 7919u) % 2000000u));
    EXPECT_EQ(
        ServiceEmulator::expectedCount(1, "FooBar"), ServiceEmulator::expectedCount(1, "foobar"));
    // 0xE40C292C is 3826002220, which leaves 7 when divided by 11. The kind plays no part in the
    // rank.
    EXPECT_EQ(ServiceEmulator::expectedRank("a"), int(0xE40C292Cu % 11u));

    QSet<int> ranks;
    QSet<int> counts;
    for (int i = 0; i < 300; ++i) {
        const QByteArray site = "site" + QByteArray::number(i) + ".cn";
        const int rank = ServiceEmulator::expectedRank(site);
        ASSERT_GE(rank, 0);
        ASSERT_LE(rank, 10);
        ranks.insert(rank);
        counts.insert(ServiceEmulator::expectedCount(2, site));
        ASSERT_LT(ServiceEmulator::expectedCount(13, site), ServiceEmulator::kMaxCount);
    }
    // With the bounds checked in the loop, eleven different values means that every rank from 0 to
    // 10 turned up. The sites and the hash are fixed, so this result does not vary between runs.
    EXPECT_EQ(ranks.size(), 11);
    EXPECT_GT(counts.size(), 290);
}

TEST(ServiceEmulator, PageRankNeedsTheRightChecksum)
{
    EmulatorThread emu;
    Client client;
    const QByteArray base = "/tbr?client=navclient-auto&features=Rank:&q=info:";
    // The case with "q=abc" carries the right checksum for "abc" but lacks "info:", and must be
    // refused all the same. The last case has an "&" inside the site, so cutting the query at the
    // first "&" would check the wrong text.
    const struct
    {
        QByteArray target;
        long status;
    } cases[] = {
        // The worked example: the checksum of "abc" is 655950860.
        {base + "abc&ch=655950860", 200},
        {base + "abc&ch=655950861", 403},
        {base + "abc", 403},
        {base + "abc&ch=", 403},
        {"/tbr?client=navclient-auto&features=Rank:&q=abc&ch=" + PageRank::pageRankChecksum("abc"),
            403},
        // The site travels unescaped, "&" included: the checksum is the last parameter.
        {base + "a&b.cn&ch=" + PageRank::pageRankChecksum("a&b.cn"), 200},
    };
    for (const auto &c : cases) {
        const Fetched f = client.get(emu.url(c.target));
        EXPECT_EQ(f.status, c.status) << c.target.constData();
    }
    const Fetched f = client.get(emu.url(base + "abc&ch=655950860"));
    EXPECT_EQ(PageRank::readReply(f.body).toInt(), ServiceEmulator::expectedRank("abc"));
}

// --- Faults ------------------------------------------------------------------------------

TEST(ServiceEmulator, StatusSwitchAnswersEveryRequestWithIt)
{
    EmulatorThread emu;
    Client client;
    for (const int status : {403, 500}) {
        emu.setStatusOverride(status);
        for (const int kind : {1, 6, 13})
            EXPECT_EQ(client.get(emu.url(targetOf(kind, "abc.cn", false))).status, status);
        // A target that targetOf builds for no kind: the override has to answer this one too.
        EXPECT_EQ(client.get(emu.url("/?word=abc.cn")).status, status);
    }
    // 0 turns the override off, and pages are served as before.
    emu.setStatusOverride(0);
    EXPECT_EQ(client.get(emu.url(targetOf(13, "abc.cn", false))).status, 200);
}

TEST(ServiceEmulator, RedirectSwitchSendsEveryRequestRoundOnce)
{
    EmulatorThread emu;
    emu.setRedirectAll(true);
    Client client;
    const QByteArray target = targetOf(2, "abc.cn", true);

    const Fetched first = client.get(emu.url(target), false);
    EXPECT_EQ(first.status, 302);
    EXPECT_EQ(first.location, emu.url(target) + QByteArray(RequestRoute::kRedirectMarker));
    // The request that was only redirected does not count for its kind; the one that comes back
    // with the marker does.
    EXPECT_EQ(emu.requestCount(2), 0);

    const Fetched followed = client.get(emu.url(target));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(readCount(2, followed.body), ServiceEmulator::expectedCount(2, "abc.cn"));
    EXPECT_EQ(emu.requestCount(2), 1);
    // The page rank survives the round trip: its checksum is still the last parameter.
    const Fetched rank = client.get(emu.url(targetOf(6, "abc.cn", false)));
    EXPECT_EQ(rank.status, 200);
    EXPECT_EQ(PageRank::readReply(rank.body).toInt(), ServiceEmulator::expectedRank("abc.cn"));

    // Five paths in order of arrival: one from the request that did not follow, then two each for
    // the followed page and the page rank, first the plain target and then the same with the
    // marker.
    const QList<QByteArray> paths = emu.paths();
    ASSERT_EQ(paths.size(), 5);
    EXPECT_EQ(paths[1], target);
    EXPECT_EQ(paths[2], target + QByteArray(RequestRoute::kRedirectMarker));
}

TEST(ServiceEmulator, NoMarkersSwitchLeavesEveryPageWithoutACount)
{
    EmulatorThread emu;
    emu.setNoMarkers(true);
    Client client;
    for (const int kind : requestedKinds()) {
        // Six bytes and seven, so kinds 1, 2 and 7 are tried in both encodings.
        for (const QByteArray site : {"abc.cn", "abcd.cn"}) {
            const Fetched f = client.get(emu.url(targetOf(kind, site, false)));
            ASSERT_EQ(f.status, 200) << kind;
            if (kind == 6) {
                EXPECT_FALSE(f.body.contains("Rank_1:1:"));
                EXPECT_EQ(TextUtil::readDecimal(PageRank::readReply(f.body)), 0);
                continue;
            }
            // Looks for the start marker itself as well, because a count of 0 alone could also
            // come from a page that shows 0.
            EXPECT_FALSE(converted(kind, f.body).contains(markersOf(kind).start)) << kind;
            EXPECT_EQ(readCount(kind, f.body), 0) << kind;
            // A GBK page still holds the probe, so the client does not convert it.
            if ((kind == 1 || kind == 2 || kind == 7) && site.size() % 2 == 0) {
                EXPECT_TRUE(f.body.contains(kind == 1 ? gbk("结果") : gbk("找到"))) << kind;
            }
        }
    }
}

TEST(ServiceEmulator, LatencySwitchStillDeliversThePage)
{
    EmulatorThread emu;
    emu.setLatencyMs(300);
    Client client;
    const Fetched f = client.get(emu.url(targetOf(11, "abc.cn", false)));
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(readCount(11, f.body), ServiceEmulator::expectedCount(11, "abc.cn"));
}

TEST(ServiceEmulator, SiteTriggersServeMixedCasesFromOneEmulator)
{
    EmulatorThread emu;
    Client client;
    // requests is the total that one followed get causes. It is 2 for the redirected site, because
    // totalRequests includes the request that was answered with the redirect, while requestCount
    // for a kind does not.
    const struct
    {
        const char *site;
        long status;
        bool hasCount;
        int requests;
    } cases[] = {
        {"fail403.example.com", 403, false, 1},
        {"www.fail500.cn", 500, false, 1},
        {"redirect.cn", 200, true, 2},
        {"nomarker.cn", 200, false, 1},
        {"plain.cn", 200, true, 1},
    };
    for (const auto &c : cases) {
        for (const int kind : {4, 8}) {
            // Clears the counters before each request, so that the total below belongs to this one
            // alone.
            emu.resetStatistics();
            const Fetched f = client.get(emu.url(targetOf(kind, c.site, true)));
            EXPECT_EQ(f.status, c.status) << c.site;
            EXPECT_EQ(emu.totalRequests(), c.requests) << c.site;
            if (f.status == 200) {
                EXPECT_EQ(readCount(kind, f.body),
                    c.hasCount ? ServiceEmulator::expectedCount(kind, c.site) : 0)
                    << c.site;
            }
        }
    }
    // A failing page-rank site fails there too.
    EXPECT_EQ(client.get(emu.url(targetOf(6, "fail500.cn", false))).status, 500);
}

TEST(ServiceEmulator, SlowSiteOutlastsAClientTimeOutAndLeavesTheServerWell)
{
    EmulatorThread emu;
    {
        // Lives in a block of its own, so that its handle and the connection it gave up are gone
        // before the second client asks.
        Client impatient;
        const Fetched f = impatient.get(emu.url(targetOf(13, "slow.cn", false)), true, 1000);
        EXPECT_EQ(f.code, CURLE_OPERATION_TIMEDOUT);
    }
    Client client;
    const Fetched f = client.get(emu.url(targetOf(13, "quick.cn", false)));
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(readCount(13, f.body), ServiceEmulator::expectedCount(13, "quick.cn"));
}

// --- The connection ----------------------------------------------------------------------

TEST(ServiceEmulator, KeepsTheConnectionOpenBetweenRequests)
{
    EmulatorThread emu;
    Client client;
    long connects = 0;
    for (const int kind : {2, 7, 8}) {
        const Fetched f = client.get(emu.url(targetOf(kind, "abc.cn", false)));
        EXPECT_EQ(f.status, 200);
        connects += f.connects;
    }
    // The first request opens the connection and the other two report 0 new ones. The server's own
    // count below must agree.
    EXPECT_EQ(connects, 1);
    EXPECT_EQ(emu.connectionCount(), 1);

    // Connection: close is honoured: the next request needs a new connection.
    curl_slist *close = curl_slist_append(nullptr, "Connection: close");
    EXPECT_EQ(client.get(emu.url(targetOf(4, "abc.cn", false)), true, 30000, close).status, 200);
    // Freed only after get has returned, as libcurl does not copy the list. The next get replaces
    // the old pointer before it sends anything.
    curl_slist_free_all(close);
    EXPECT_EQ(client.get(emu.url(targetOf(4, "abc.cn", false))).connects, 1);
    EXPECT_EQ(emu.connectionCount(), 2);
}

struct RawReply
{
    int status = 0;
    QByteArray head;
    QByteArray body;
};

// Splits the replies of one connection by their Content-Length.
QList<RawReply> splitReplies(QByteArray bytes)
{
    // Returns the complete replies only; a head or a body still cut short at the end is left out.
    // Callers can therefore run it again on the same growing buffer until enough replies are
    // there.
    QList<RawReply> out;
    for (;;) {
        const qsizetype end = bytes.indexOf("\r\n\r\n");
        if (end < 0)
            return out;
        RawReply r;
        r.head = bytes.left(end);
        // In "HTTP/1.1 200 OK" the status is the three characters from position 9.
        r.status = r.head.mid(9, 3).toInt();
        const qsizetype at = r.head.indexOf("Content-Length: ");
        if (at < 0)
            return out;
        // 16 is the length of "Content-Length: ", so this takes the rest of that header line as a
        // number.
        const int length = r.head.mid(at + 16, r.head.indexOf("\r\n", at) - at - 16).toInt();
        // The 4 stands for the empty line "\r\n\r\n" between head and body, which belongs to
        // neither.
        if (bytes.size() < end + 4 + length)
            return out;
        r.body = bytes.mid(end + 4, length);
        bytes.remove(0, end + 4 + length);
        out.append(r);
    }
}

// Sends the bytes exactly as given, which a libcurl request would not allow, and reads until the
// expected number of replies is complete. It does not wait for the server to close, as the
// connection may stay open. When connecting fails or nothing more comes within five seconds, it
// returns what it has, so callers check how many replies they got.
QByteArray exchange(quint16 port, const QByteArray &request, int expectedReplies)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    socket.waitForBytesWritten(5000);
    QByteArray received;
    for (int i = 0; i < 100 && splitReplies(received).size() < expectedReplies; ++i) {
        if (!socket.waitForReadyRead(5000))
            break;
        received += socket.readAll();
    }
    return received;
}

TEST(ServiceEmulator, AnswersPipelinedAndBadRequestsOnTheWire)
{
    EmulatorThread emu;
    const QByteArray a = targetOf(13, "a.cn", false);
    const QByteArray b = targetOf(13, "b.cn", false);
    // Two requests in one write, the second with bare line feeds: answered in order.
    const QByteArray two
        = "GET " + a + " HTTP/1.1\r\nHost: x\r\n\r\nGET " + b + " HTTP/1.1\nHost: x\n\n";
    const QList<RawReply> replies = splitReplies(exchange(emu.port(), two, 2));
    ASSERT_EQ(replies.size(), 2);
    EXPECT_EQ(readCount(13, replies[0].body), ServiceEmulator::expectedCount(13, "a.cn"));
    EXPECT_EQ(readCount(13, replies[1].body), ServiceEmulator::expectedCount(13, "b.cn"));

    const struct
    {
        QByteArray request;
        int status;
    } cases[] = {
        {"GET /nowhere HTTP/1.1\r\n\r\n", 404},
        {"GET /search?hl=zh-CN&q=no-operator HTTP/1.1\r\n\r\n", 404},
        {"NONSENSE\r\n\r\n", 400},
        {"GET " + a + " HTTP/1.1\r\nno colon here\r\n\r\n", 400},
        {"GET " + a + " HTTP/1.0\r\n\r\n", 200},
    };
    for (const auto &c : cases) {
        const QList<RawReply> r = splitReplies(exchange(emu.port(), c.request, 1));
        ASSERT_EQ(r.size(), 1) << c.request.constData();
        EXPECT_EQ(r[0].status, c.status) << c.request.constData();
        // The malformed requests and the HTTP/1.0 request must announce that the connection ends.
        // Nothing is asked of the 404 replies here.
        if (c.status != 404) {
            EXPECT_TRUE(r[0].head.contains("Connection: close")) << c.request.constData();
        }
    }
}

TEST(ServiceEmulator, CountsTheRepliesHeldBackAtOnce)
{
    EmulatorThread emu;
    emu.setLatencyMs(1000);
    ServiceEmulator &stats = emu.emulator();
    // The emulator takes in requests on its own time, so the value is polled for up to ten
    // seconds. The last value seen is returned, so that a failing test shows the real number.
    auto waitForHeld = [&](int n) {
        for (int i = 0; i < 1000 && stats.heldReplies() != n; ++i)
            QThread::msleep(10);
        return stats.heldReplies();
    };
    auto request = [](int i) -> QByteArray {
        return "GET " + targetOf(11, "held" + QByteArray::number(i) + ".cn", false)
            + " HTTP/1.1\r\nHost: x\r\n\r\n";
    };
    // Three clients waiting at once; then one hangs up while its reply is held.
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < 3; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, emu.port());
        ASSERT_TRUE(sockets.back()->waitForConnected(5000));
        sockets.back()->write(request(i));
        ASSERT_TRUE(sockets.back()->waitForBytesWritten(5000));
    }
    // All three must be held together, so connecting and sending has to fit within the one second
    // for which the first reply is held.
    EXPECT_EQ(waitForHeld(3), 3);
    // abort drops the connection at once. The reply meant for it must leave the held count,
    // without being sent and without disturbing the other two.
    sockets.back()->abort();
    sockets.pop_back();
    EXPECT_EQ(waitForHeld(2), 2);
    for (auto &s : sockets) {
        QByteArray received;
        for (int n = 0; n < 100 && splitReplies(received).isEmpty(); ++n) {
            // Data that has already been buffered is taken first, because waitForReadyRead waits
            // for new data and would time out if the whole reply was there already.
            if (!s->bytesAvailable() && !s->waitForReadyRead(5000))
                break;
            received += s->readAll();
        }
        EXPECT_EQ(splitReplies(received).size(), 1);
    }
    EXPECT_EQ(waitForHeld(0), 0);
    // The peak keeps its highest value after the held count is back at 0.
    EXPECT_EQ(stats.peakHeldReplies(), 3);

    // Requests one after another on one connection are held one at a time; without a latency
    // nothing is held.
    emu.resetStatistics();
    emu.setLatencyMs(100);
    Client client;
    for (const int kind : {2, 7})
        EXPECT_EQ(client.get(emu.url(targetOf(kind, "abc.cn", false))).status, 200);
    EXPECT_EQ(stats.peakHeldReplies(), 1);
    emu.resetStatistics();
    emu.setLatencyMs(0);
    EXPECT_EQ(client.get(emu.url(targetOf(2, "abc.cn", false))).status, 200);
    EXPECT_EQ(stats.peakHeldReplies(), 0);
}

TEST(ServiceEmulator, ServesHundredsOfConnectionsOpenAtOnce)
{
    EmulatorThread emu;
    emu.setLatencyMs(100);
    constexpr int kConnections = 300;
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < kConnections; ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QHostAddress::LocalHost, emu.port());
        ASSERT_TRUE(sockets.back()->waitForConnected(5000)) << i;
    }
    // Every connection is open at the server before the first request goes out.
    for (int i = 0; i < 600 && emu.openConnections() < kConnections; ++i)
        QThread::msleep(50);
    ASSERT_EQ(emu.openConnections(), kConnections);

    auto siteOf = [](int i) -> QByteArray { return "site" + QByteArray::number(i) + ".cn"; };
    for (int i = 0; i < kConnections; ++i) {
        QTcpSocket &s = *sockets[size_t(i)];
        s.write("GET " + targetOf(11, siteOf(i), false) + " HTTP/1.1\r\nHost: x\r\n\r\n");
        ASSERT_TRUE(s.waitForBytesWritten(5000));
    }
    int answered = 0;
    for (int i = 0; i < kConnections; ++i) {
        QTcpSocket &s = *sockets[size_t(i)];
        QByteArray received;
        for (int n = 0; n < 100 && splitReplies(received).isEmpty(); ++n) {
            if (!s.bytesAvailable() && !s.waitForReadyRead(5000))
                break;
            received += s.readAll();
        }
        const QList<RawReply> r = splitReplies(received);
        // The count must be the one for the site asked on this very socket, so a reply sent to the
        // wrong connection is not counted as answered.
        if (r.size() == 1 && r[0].status == 200
            && readCount(11, r[0].body) == ServiceEmulator::expectedCount(11, siteOf(i)))
            ++answered;
    }
    EXPECT_EQ(answered, kConnections);
    EXPECT_EQ(emu.connectionCount(), kConnections);
    EXPECT_EQ(emu.peakOpenConnections(), kConnections);
}

// --- https -------------------------------------------------------------------------------

TEST(ServiceEmulator, ServesHttpsToAClientThatTrustsItsCertificate)
{
    const ThrowawayCertificate certificate {{QStringLiteral("s1.localhost")}};
    ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
    EmulatorThread emu(certificate.serverConfiguration());
    ASSERT_TRUE(emu.isListening());
    const QByteArray port = QByteArray::number(emu.port());

    // Each name of the certificate on a connection of its own, kept for the next request; the
    // redirect points at https.
    Client client(certificate.certificatePath());
    for (const QByteArray host : {"s1.localhost", "localhost", "127.0.0.1"}) {
        for (const QByteArray site : {"a.cn", "redirect.cn"}) {
            const Fetched f
                = client.get("https://" + host + ':' + port + targetOf(13, site, false));
            EXPECT_EQ(f.code, CURLE_OK) << host.constData();
            EXPECT_EQ(f.status, 200) << host.constData();
            EXPECT_EQ(readCount(13, f.body), ServiceEmulator::expectedCount(13, site));
        }
    }
    // libcurl keeps connections by host name, so the three names make three connections even
    // though they reach the same server.
    EXPECT_EQ(emu.connectionCount(), 3);
    EXPECT_EQ(emu.failedHandshakes(), 0);
    // For each name, one request for "a.cn" and two for "redirect.cn": 3 * 3 = 9. The same 3
    // appears under each name in requestsByHost, whose keys include the port.
    EXPECT_EQ(emu.totalRequests(), 9);
    const QHash<QByteArray, int> byHost = emu.emulator().requestsByHost();
    EXPECT_EQ(byHost.size(), 3);
    EXPECT_EQ(byHost.value("s1.localhost:" + port), 3);

    // A client without the certificate gives up in the handshake: a failed handshake, no
    // connection served.
    Client stranger;
    EXPECT_EQ(
        stranger.get(emu.url(targetOf(13, "a.cn", false))).code, CURLE_PEER_FAILED_VERIFICATION);
    // The client may return before the server has noticed the failure, so the count gets up to two
    // seconds to arrive.
    for (int i = 0; i < 100 && emu.failedHandshakes() < 1; ++i)
        QThread::msleep(20);
    EXPECT_EQ(emu.failedHandshakes(), 1);
    EXPECT_EQ(emu.connectionCount(), 3);
    // Plain http on the https port gets no answer.
    EXPECT_NE(Client().get("http://127.0.0.1:" + port + targetOf(13, "a.cn", false)).status, 200);
    // A name the certificate does not hold: libcurl checks it after the handshake, and asks
    // nothing.
    EXPECT_EQ(client.get("https://s2.localhost:" + port + targetOf(13, "a.cn", false)).code,
        CURLE_PEER_FAILED_VERIFICATION);
    // Still 9: neither the plain request nor the one under the wrong name reached the counting of
    // requests.
    EXPECT_EQ(emu.totalRequests(), 9);
}

// --- The program -------------------------------------------------------------------------

#ifdef REFSCOPE_EMULATOR_PATH
// The program's "HOST:PORT" from its first line; empty when it printed none.
QByteArray listeningAddress(QProcess &program)
{
    QByteArray line;
    // Waits at most about 50 seconds. The line may arrive in pieces, so they are joined until the
    // line feed is there, and canReadLine comes first in case it is already buffered.
    for (int i = 0; i < 50 && !line.endsWith('\n'); ++i) {
        if (!program.canReadLine() && !program.waitForReadyRead(1000))
            continue;
        line += program.readLine();
    }
    return line.startsWith("listening 127.0.0.1:") ? line.trimmed().mid(10) : QByteArray();
}

// Asks the program to end and uses kill only if it is still running after ten seconds, so that no
// test leaves it behind.
void stop(QProcess &program)
{
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
}

TEST(ServiceEmulator, ProgramPrintsItsAddressAndServes)
{
    QProcess program;
    program.start(QStringLiteral(REFSCOPE_EMULATOR_PATH), {QStringLiteral("--redirect")});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray hostAndPort = listeningAddress(program);
    ASSERT_FALSE(hostAndPort.isEmpty());

    Client client;
    const QByteArray url = "http://" + hostAndPort + targetOf(12, "abc.cn", true);
    // Without following, the redirect itself is seen, which shows that the switch took effect; the
    // next get follows it to the page.
    EXPECT_EQ(client.get(url, false).status, 302);
    const Fetched f = client.get(url);
    EXPECT_EQ(f.status, 200);
    EXPECT_EQ(readCount(12, f.body), ServiceEmulator::expectedCount(12, "abc.cn"));

    stop(program);
    EXPECT_EQ(program.state(), QProcess::NotRunning);
}

TEST(ServiceEmulator, ProgramServesHttpsWithACertificateAndKey)
{
    const ThrowawayCertificate certificate;
    ASSERT_TRUE(certificate.isValid()) << qPrintable(certificate.errorString());
    QProcess program;
    program.start(QStringLiteral(REFSCOPE_EMULATOR_PATH),
        {QStringLiteral("--cert"), certificate.certificatePath(), QStringLiteral("--key"),
            certificate.keyPath()});
    ASSERT_TRUE(program.waitForStarted(10000));
    const QByteArray hostAndPort = listeningAddress(program);
    ASSERT_FALSE(hostAndPort.isEmpty());

    const Fetched f = Client(certificate.certificatePath())
                          .get("https://" + hostAndPort + targetOf(13, "abc.cn", false));
    EXPECT_EQ(f.code, CURLE_OK);
    EXPECT_EQ(readCount(13, f.body), ServiceEmulator::expectedCount(13, "abc.cn"));
    stop(program);
}

TEST(ServiceEmulator, ProgramRefusesABadSwitch)
{
    // In turn: a status that is not a number, a certificate without a key, and a pair of files
    // that do not exist.
    const QStringList cases[] = {
        {QStringLiteral("--status"), QStringLiteral("abc")},
        {QStringLiteral("--cert"), QStringLiteral(REFSCOPE_EMULATOR_PATH)},
        {QStringLiteral("--cert"), QStringLiteral("/nonexistent/cert.pem"), QStringLiteral("--key"),
            QStringLiteral("/nonexistent/key.pem")},
    };
    for (const QStringList &args : cases) {
        QProcess program;
        program.start(QStringLiteral(REFSCOPE_EMULATOR_PATH), args);
        // The program has to end by itself. One that accepted the switch would go on serving and
        // make this wait run out.
        ASSERT_TRUE(program.waitForFinished(10000)) << qPrintable(args.join(u' '));
        EXPECT_NE(program.exitCode(), 0) << qPrintable(args.join(u' '));
        // Nothing on standard output means that no listening address was printed, so a caller
        // waiting for that line cannot take the start for a success.
        EXPECT_TRUE(program.readAllStandardOutput().isEmpty()) << qPrintable(args.join(u' '));
    }
}
#endif

} // namespace
