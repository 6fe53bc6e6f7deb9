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
