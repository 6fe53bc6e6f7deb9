#include "engine/proxyrotation.h"
#include "support/qtprinters.h"
#include "support/tempconfig.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

namespace {

using Mode = ProxyRotation::Mode;

TEST(ProxyRotationUrl, ParseGivesWhatLibcurlTakes)
{
    const struct
    {
        const char *text;
        const char *password;
        const char *url;
    } cases[] = {
        {"127.0.0.1:8080", "", "http://127.0.0.1:8080"},
        {"  HTTP://Proxy.Example:3128/ ", "", "http://proxy.example:3128"},
        {"https://proxy.example:443", "", "https://proxy.example:443"},
        {"socks5://10.0.0.1:1080", "", "socks5://10.0.0.1:1080"},
        {"socks5h://proxy.example:1080", "", "socks5h://proxy.example:1080"},
        {"[::1]:3128", "", "http://[::1]:3128"},
        {"http://alice@h.example:1", "", "http://alice@h.example:1"},
        // Raw "@", ":" and "/" in a password: the last "@" ends it; all come out encoded.
        {"http://alice:pa@ss:w/rd@h.example:8080", "",
            "http://alice:pa%40ss%3Aw%2Frd@h.example:8080"},
        {"alice%40corp:p%20w@h.example:1", "", "http://alice%40corp:p%20w@h.example:1"},
        // A password given apart goes in, over the URL's own.
        {"http://alice@h.example:1", "s3cret", "http://alice:s3cret@h.example:1"},
        {"http://alice:old@h.example:1", "n:w", "http://alice:n%3Aw@h.example:1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        const auto url = ProxyRotation::parseUrl(
            QString::fromUtf8(c.text), QString::fromUtf8(c.password), &error);
        ASSERT_TRUE(url.has_value()) << error.toStdString();
        EXPECT_EQ(*url, QByteArray(c.url));
    }
}

TEST(ProxyRotationUrl, ParseRefusesWithTheReasonAndNeverThePassword)
{
    const struct
    {
        const char *text;
        const char *password;
        const char *reason;
    } cases[] = {
        {"", "", "no proxy URL"},
        {"ftp://alice:topsecret@h.example:21", "", "the scheme \"ftp\" is not http, https"},
        {"h.example", "", "no port"},
        {"http://alice:topsecret@h.example", "", "no port"},
        {"h.example:0", "", "\"0\" is not a port 1..65535"},
        {"h.example:65536", "", "\"65536\" is not a port"},
        {"h.example:80a", "", "\"80a\" is not a port"},
        {"http://h.example:8080/path", "", "a proxy URL has no path"},
        {"http://h.example:8080?x=1", "", "a proxy URL has no path"},
        {"http://:8080", "", "no host"},
        {"http://exa mple:80", "", "is not a host name or address"},
        {"[::1:3128", "", "no closing \"]\""},
        {"http://:topsecret@h.example:1", "", "a password needs a user name"},
        {"h.example:1", "topsecret", "a password needs a user name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        EXPECT_FALSE(ProxyRotation::parseUrl(
            QString::fromUtf8(c.text), QString::fromUtf8(c.password), &error)
                         .has_value());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("topsecret"))) << error.toStdString();
    }
}

TEST(ProxyRotationUrl, DisplayHidesThePasswordAndWithoutPasswordTakesItOut)
{
    const struct
    {
        const char *url;
        const char *display;
        const char *bare;
        const char *password;
    } cases[] = {
        {"http://alice:s3cret@h.example:1", "http://alice:***@h.example:1",
            "http://alice@h.example:1", "s3cret"},
        {"socks5://alice:p%40ss@h.example:1", "socks5://alice:***@h.example:1",
            "socks5://alice@h.example:1", "p@ss"},
        {"alice:s3cret@h.example:1", "alice:***@h.example:1", "alice@h.example:1", "s3cret"},
        {"http://alice:pa@ss/x@h.example:1", "http://alice:***@h.example:1",
            "http://alice@h.example:1", "pa@ss/x"},
        {"http://alice@h.example:1", "http://alice@h.example:1", "http://alice@h.example:1", ""},
        {"http://h.example:1", "http://h.example:1", "http://h.example:1", ""},
        {"h.example:1", "h.example:1", "h.example:1", ""},
        {"", "", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(ProxyRotation::displayUrl(c.url), QString::fromUtf8(c.display));
        QString password = QStringLiteral("left over");
        EXPECT_EQ(ProxyRotation::withoutPassword(c.url, &password), QByteArray(c.bare));
        EXPECT_EQ(password, QString::fromUtf8(c.password));
    }
}

class ProxyListFileTest : public ::testing::Test
{
protected:
    std::optional<QList<QByteArray>> read(const QByteArray &text)
    {
        path = dir.writeFile(QStringLiteral("proxies.txt"), text);
        return ProxyRotation::readListFile(path, &error);
    }

    TempConfig dir;
    QString path;
    QString error;
};

TEST_F(ProxyListFileTest, CommentsAndBlankLinesAreSkippedAndAProxyCountsOnce)
{
    const auto proxies = read("# office proxies\r\n"
                              "\r\n"
                              "127.0.0.1:3128\r\n"
                              "   \t\n"
                              "  # socks for the rest\n"
                              "socks5://bob:pw@10.0.0.2:1080\n"
                              "http://127.0.0.1:3128\n"
                              "https://proxy.example:8443");
    ASSERT_TRUE(proxies.has_value()) << error.toStdString();
    EXPECT_EQ(*proxies,
        (QList<QByteArray> {"http://127.0.0.1:3128", "socks5://bob:pw@10.0.0.2:1080",
            "http://127.0.0.1:3128", "https://proxy.example:8443"}));
    // The rotation holds each URL once: reports name a proxy by its URL.
    const ProxyRotation rotation(Mode::List, *proxies);
    EXPECT_EQ(rotation.proxies(),
        (QList<QByteArray> {"http://127.0.0.1:3128", "socks5://bob:pw@10.0.0.2:1080",
            "https://proxy.example:8443"}));
}

TEST_F(ProxyListFileTest, ABadLineNamesTheFileAndTheLine)
{
    const struct
    {
        QByteArray text;
        QString error; // after the path
    } cases[] = {
        {"# list\n127.0.0.1:3128\n\nftp://carol:hunter2@h.example:21\n",
            QStringLiteral(":4: ftp://carol:***@h.example:21: the scheme \"ftp\"")},
        {"127.0.0.1\n", QStringLiteral(":1: 127.0.0.1: no port")},
        {"# only a comment\n\n", QStringLiteral(": no proxy in the file")},
        {"", QStringLiteral(": no proxy in the file")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_FALSE(read(c.text).has_value());
        EXPECT_TRUE(error.startsWith(path + c.error)) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("hunter2")));
    }
    const QString missing = dir.dir() + QStringLiteral("/none.txt");
    EXPECT_FALSE(ProxyRotation::readListFile(missing, &error).has_value());
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot read the proxy list ") + missing))
        << error.toStdString();
}

// --- picking and setting aside ------------------------------------------------------------

const QByteArray a = "http://127.0.0.1:1001";
const QByteArray b = "http://127.0.0.1:1002";
const QByteArray c = "http://127.0.0.1:1003";

QList<QByteArray> picks(ProxyRotation &rotation, int n)
{
    QList<QByteArray> out;
    for (int i = 0; i < n; ++i)
        out.append(rotation.pick().value_or("(environment)"));
    return out;
}

void failTimes(ProxyRotation &rotation, const QByteArray &proxy, int n)
{
    for (int i = 0; i < n; ++i)
        rotation.reportFailure(proxy);
}

TEST(ProxyRotation, EachModePicksWhatPageSessionTakes)
{
    ProxyRotation system(Mode::System);
    EXPECT_FALSE(system.pick().has_value());
    ProxyRotation none(Mode::None);
    const auto direct = none.pick();
    ASSERT_TRUE(direct.has_value());
    EXPECT_TRUE(direct->isEmpty());
    // One proxy stays the proxy whatever happens to it: there is no other to turn to.
    ProxyRotation one(Mode::One, {a, b});
    failTimes(one, a, 10);
    EXPECT_EQ(picks(one, 3), (QList<QByteArray> {a, a, a}));
    EXPECT_FALSE(one.isSetAside(a));
}

TEST(ProxyRotation, AListGoesRoundAndSetsAsideAProxyThatFailsThreeTimesInARow)
{
    ProxyRotation rotation(Mode::List, {a, b, c});
    EXPECT_EQ(picks(rotation, 4), (QList<QByteArray> {a, b, c, a}));

    // Failures not in a row: a success in between starts the count again.
    failTimes(rotation, b, 2);
    rotation.reportSuccess(b);
    failTimes(rotation, b, 2);
    EXPECT_FALSE(rotation.isSetAside(b));
    rotation.reportFailure(b);
    EXPECT_TRUE(rotation.isSetAside(b));
    EXPECT_EQ(picks(rotation, 4), (QList<QByteArray> {c, a, c, a}));

    // A proxy the rotation does not hold changes nothing.
    failTimes(rotation, "http://127.0.0.1:9", 3);
    rotation.reportSuccess("http://127.0.0.1:9");
    EXPECT_EQ(picks(rotation, 2), (QList<QByteArray> {c, a}));

    // A late success through a proxy set aside brings it back.
    rotation.reportSuccess(b);
    EXPECT_FALSE(rotation.isSetAside(b));
    EXPECT_EQ(picks(rotation, 3), (QList<QByteArray> {b, c, a}));
}

TEST(ProxyRotation, WhenAllAreSetAsideTheLongestSetAsideComesBack)
{
    ProxyRotation rotation(Mode::List, {a, b, c});
    failTimes(rotation, b, 3);
    failTimes(rotation, c, 3);
    failTimes(rotation, a, 3);
    // b was set aside first: it comes back with a clean record and is the only one in use.
    EXPECT_EQ(picks(rotation, 3), (QList<QByteArray> {b, b, b}));
    EXPECT_FALSE(rotation.isSetAside(b));
    EXPECT_TRUE(rotation.isSetAside(a));
    EXPECT_TRUE(rotation.isSetAside(c));
    // It fails again: now c has been aside longest.
    failTimes(rotation, b, 3);
    EXPECT_EQ(picks(rotation, 2), (QList<QByteArray> {c, c}));
    failTimes(rotation, c, 3);
    EXPECT_EQ(picks(rotation, 1), (QList<QByteArray> {a}));
}

TEST(ProxyRotation, WorkersOnManyThreadsShareTheRoundEvenly)
{
    ProxyRotation rotation(Mode::List, {a, b, c});
    constexpr int threads = 8;
    constexpr int perThread = 300;
    std::vector<std::map<QByteArray, int>> seen(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) {
                const QByteArray proxy = rotation.pick().value_or("(environment)");
                ++seen[t][proxy];
                // Failures of c from everywhere at once; never three in a row for a or b.
                if (proxy == c)
                    rotation.reportFailure(c);
                else
                    rotation.reportSuccess(proxy);
            }
        });
    }
    for (std::thread &w : workers)
        w.join();
    std::map<QByteArray, int> total;
    for (const auto &counts : seen) {
        for (const auto &[proxy, n] : counts)
            total[proxy] += n;
    }
    // c was set aside after its third failure and came back only when all were aside, which
    // never happened: it was picked at most a few times per thread before the third report.
    EXPECT_TRUE(rotation.isSetAside(c));
    EXPECT_EQ(total[a] + total[b] + total[c], threads * perThread);
    EXPECT_LE(total[c], threads + ProxyRotation::kFailureLimit);
    EXPECT_LE(qAbs(total[a] - total[b]), 1);
}

} // namespace
