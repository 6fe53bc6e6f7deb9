#include "core/gbk.h"
#include "core/settingsstore.h"
#include "engine/servicehosts.h"
#include "support/tempconfig.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

QList<QByteArray> fieldsOf(const ServiceHosts &h)
{
    return {h.googleWebHost, h.googleNewsHost, h.googleToolbarHost, h.baiduWebHost, h.baiduNewsHost,
        h.yahooWebHost, h.yahooCnSitemapHost, h.yahooCnNewsHost, h.sogouWebHost, h.sogouNewsHost,
        h.sosoNewsHost, h.chinazOutlinkHost, h.yahooTrackingToken, h.yahooCnSiteDomain};
}

void appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

TEST(SettingsStoreStore, ValuesSurviveIntoANewObject)
{
    TempConfig config;
    const QString ignore = QStringLiteral(" 广告, \"bbs\" ");
    {
        SettingsStore core;
        core.autoFileConfig();
        core.saveConfigInt(QStringLiteral("threadcount"), 7);
        core.saveConfigInt(QStringLiteral("filt1"), -3);
        core.saveConfigStr(QStringLiteral("keypass"), ignore);
        core.saveConfigB(QStringLiteral("syh"), 5);
        core.saveConfigStr(QStringLiteral("hosts/baiduWebHost"), QStringLiteral("127.0.0.1:8080"));
        // Within the same object a saved int already reads as text.
        EXPECT_EQ(core.getConfigStr(QStringLiteral("threadcount")), QStringLiteral("7"));
        EXPECT_TRUE(core.sync());
    }
    ASSERT_TRUE(QFile::exists(config.path()));

    SettingsStore core;
    core.autoFileConfig();
    EXPECT_EQ(core.getConfigInt(QStringLiteral("threadcount")), 7);
    EXPECT_EQ(core.getConfigStr(QStringLiteral("threadcount")), QStringLiteral("7"));
    EXPECT_EQ(core.getConfigStr(QStringLiteral("filt1")), QStringLiteral("-3"));
    EXPECT_EQ(core.getConfigStr(QStringLiteral("keypass")), ignore);
    EXPECT_EQ(core.getConfigB(QStringLiteral("syh")), 1);
    EXPECT_EQ(
        core.getConfigStr(QStringLiteral("hosts/baiduWebHost")), QStringLiteral("127.0.0.1:8080"));
}

TEST(SettingsStoreStore, MissingKeysGiveTheFallback)
{
    TempConfig config;
    SettingsStore core;
    // Nothing is read or written before the store is opened.
    core.saveConfigInt(QStringLiteral("early"), 1);
    EXPECT_EQ(core.getConfigInt(QStringLiteral("early"), 9), 9);

    core.autoFileConfig();
    EXPECT_FALSE(core.hasConfig(QStringLiteral("early")));
    EXPECT_EQ(core.getConfigInt(QStringLiteral("none"), 42), 42);
    EXPECT_EQ(core.getConfigStr(QStringLiteral("none"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(core.getConfigB(QStringLiteral("none"), 1), 1);
    EXPECT_EQ(core.getConfigB(QStringLiteral("none")), 0);
    EXPECT_EQ(core.getConfigStr(QStringLiteral("none")), QString());
}

TEST(SettingsStoreStore, HandEditedValueWithCommasReadsAsText)
{
    TempConfig config;
    appendToFile(config.path(), "[General]\nkeypass=bbs,forum\nthreadcount=12\n");
    SettingsStore core;
    core.autoFileConfig();
    EXPECT_EQ(core.getConfigStr(QStringLiteral("keypass")), QStringLiteral("bbs,forum"));
    EXPECT_EQ(core.getConfigInt(QStringLiteral("threadcount")), 12);
    EXPECT_EQ(core.getConfigInt(QStringLiteral("keypass"), 4), 4);
}

TEST(SettingsStoreText, GetFg)
{
    const struct
    {
        const char *text;
        int index;
        const char *field;
    } cases[] = {
        {"a,bc,,d", 0, "a"},
        {"a,bc,,d", 1, "bc"},
        {"a,bc,,d", 2, ""},
        {"a,bc,,d", 3, "d"},
        {"a,bc,,d", 4, ""},
        {"a,bc,,d", 9, ""},
        {"a,bc,,d", -1, ""},
        {"", 0, ""},
        {"", 1, ""},
        {"abc", 0, "abc"},
        {"a,", 1, ""},
        {",a", 0, ""},
        {",a", 1, "a"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SettingsStore::getFg(QByteArray(c.text), ',', c.index), QByteArray(c.field))
            << c.text << " " << c.index;
        EXPECT_EQ(SettingsStore::getFg(QString::fromUtf8(c.text), QLatin1Char(','), c.index),
            QString::fromUtf8(c.field))
            << c.text << " " << c.index;
    }
    const QString items = QStringLiteral("不过滤,百度反链,PR");
    EXPECT_EQ(SettingsStore::getFg(items, QLatin1Char(','), 1), QStringLiteral("百度反链"));
    EXPECT_EQ(SettingsStore::getFg(Gbk::fromUnicode(items), ',', 1),
        Gbk::fromUnicode(QStringLiteral("百度反链")));
}

TEST(SettingsStoreText, GetStrPart)
{
    const struct
    {
        const char *text;
        const char *start;
        const char *end;
        const char *part;
    } cases[] = {
        {"x<a>12</a>y", "<a>", "</a>", "12"},
        {"x12</a>y", "<a>", "</a>", ""}, // start missing
        {"x<a>12", "<a>", "</a>", ""}, // end missing
        {"x<a>", "<a>", "</a>", ""}, // start at the very end
        {"<a>1</a>2</a>", "<a>", "</a>", "1"}, // first end after the start
        {"</a><a>12</a>", "<a>", "</a>", "12"}, // an end before the start does not count
        {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},
        {"<a></a>", "<a>", "</a>", ""},
        {"aba", "ab", "ba", ""}, // the end may not overlap the start
        {"abba", "ab", "ba", ""},
        {"ab-ba", "ab", "ba", "-"},
        {"x<a>12</a>", "", "</a>", ""}, // empty markers
        {"x<a>12</a>", "<a>", "", ""},
        {"", "<a>", "</a>", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SettingsStore::getStrPart(c.text, c.start, c.end), QByteArray(c.part))
            << c.text << " " << c.start << " " << c.end;
}

TEST(SettingsStoreText, Utf8ToGbk)
{
    const struct
    {
        QByteArray utf8;
        QByteArray gbk;
    } cases[] = {
        {"plain ascii", "plain ascii"}, {"", ""},
        {QByteArray("找到"), QByteArray("\xD5\xD2\xB5\xBD")},
        // U+1F600 and U+AC00 have no GBK code.
        {QByteArray("a\xF0\x9F\x98\x80z"), "a?z"}, {QByteArray("\xEA\xB0\x80"), "?"},
        {QByteArray("a\xFFz"), "a?z"}, // not UTF-8 at all
    };
    for (const auto &c : cases) {
        QByteArray text = c.utf8;
        SettingsStore::UTF8_ANSI(text);
        EXPECT_EQ(text, c.gbk) << c.utf8.toHex().constData();
    }
}

TEST(SettingsStoreFiles, IsFileExist)
{
    TempConfig config;
    const QString file = config.writeFile(QStringLiteral("sites.txt"), "a.com\r\n");
    EXPECT_NE(SettingsStore::isFileExist(file), 0);
    EXPECT_EQ(SettingsStore::isFileExist(config.dir()), 0);
    EXPECT_EQ(SettingsStore::isFileExist(config.dir() + QStringLiteral("/missing.txt")), 0);
    EXPECT_EQ(SettingsStore::isFileExist(QString()), 0);
}

TEST(ServiceHostsStore, Defaults)
{
    const ServiceHosts d = ServiceHosts::defaults();
    EXPECT_EQ(ServiceHosts::keyNames().size(), 14);
    for (const QByteArray &v : fieldsOf(d))
        EXPECT_FALSE(v.isEmpty());
    EXPECT_EQ(d.yahooTrackingToken.size(), 24);
    for (const char ch : d.yahooTrackingToken)
        EXPECT_TRUE(QChar::fromLatin1(ch).isLetterOrNumber()) << ch;

    // An empty store gives the defaults.
    TempConfig config;
    SettingsStore core;
    core.autoFileConfig();
    EXPECT_EQ(fieldsOf(ServiceHosts::load(core)), fieldsOf(d));
}

TEST(ServiceHostsStore, LoadTakesTheKeysThatAreSet)
{
    TempConfig config;
    appendToFile(config.path(),
        "[hosts]\nbaiduWebHost=127.0.0.1:8080\nyahooTrackingToken=TOKEN\n"
        "sogouNewsHost=\nchinazOutlinkHost=\" 127.0.0.1:9 \"\n");
    SettingsStore core;
    core.autoFileConfig();
    const ServiceHosts h = ServiceHosts::load(core);
    ServiceHosts expected = ServiceHosts::defaults();
    expected.baiduWebHost = "127.0.0.1:8080";
    expected.yahooTrackingToken = "TOKEN";
    expected.chinazOutlinkHost = "127.0.0.1:9";
    // sogouNewsHost is empty: the default stands.
    EXPECT_EQ(fieldsOf(h), fieldsOf(expected));
}

TEST(ServiceHostsStore, SaveAndLoadRoundTrip)
{
    TempConfig config;
    const ServiceHosts at = ServiceHosts::allAt("127.0.0.1:8080");
    EXPECT_EQ(at.googleWebHost, QByteArray("127.0.0.1:8080"));
    EXPECT_EQ(at.yahooTrackingToken, ServiceHosts::defaults().yahooTrackingToken);
    {
        SettingsStore core;
        core.autoFileConfig();
        at.save(core);
    }
    SettingsStore core;
    core.autoFileConfig();
    EXPECT_EQ(fieldsOf(ServiceHosts::load(core)), fieldsOf(at));
}

TEST(ServiceHostsStore, SavingOtherKeysKeepsTheHosts)
{
    TempConfig config;
    // The program's store is open while the host keys are written by someone else.
    SettingsStore program;
    program.autoFileConfig();
    program.saveConfigInt(QStringLiteral("threadcount"), 3);
    ASSERT_TRUE(program.sync());
    {
        SettingsStore other;
        other.autoFileConfig();
        other.saveConfigStr(
            QStringLiteral("hosts/googleWebHost"), QStringLiteral("127.0.0.1:8080"));
        ASSERT_TRUE(other.sync());
    }
    program.saveConfigInt(QStringLiteral("threadcount"), 9);
    program.saveConfigStr(QStringLiteral("fileurls"), QStringLiteral("/tmp/sites.txt"));
    ASSERT_TRUE(program.sync());

    SettingsStore reader;
    reader.autoFileConfig();
    EXPECT_EQ(ServiceHosts::load(reader).googleWebHost, QByteArray("127.0.0.1:8080"));
    EXPECT_EQ(reader.getConfigInt(QStringLiteral("threadcount")), 9);
}

} // namespace
