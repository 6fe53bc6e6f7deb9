/*
 * Checks that settings survive a trip through an INI file and that service hosts load from the
 * same file with the right defaults. Tests set up a TempConfig first, then open a SettingsStore,
 * write or read through it, and compare the result either through another store or against the raw
 * file at config.path(). Hand-written INI text goes in before open(), so the store meets it as an
 * existing file. The host tests run ServiceHosts::load and save over an open store and compare
 * whole field lists.
 */
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "engine/servicehosts.h"
#include "support/tempconfig.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <iterator>
#include <set>

namespace {

// Flattens the struct into one list so that a single EXPECT_EQ compares two hosts objects
// completely. A field left out here would go uncompared in the tests that use it, so a new field
// has to be added; the 16 entries match the key count the Defaults test expects.
QList<QByteArray> fieldsOf(const ServiceHosts &h)
{
    return {h.googleWebHost, h.googleNewsHost, h.googleToolbarHost, h.baiduWebHost, h.baiduNewsHost,
        h.yahooWebHost, h.yahooCnSitemapHost, h.yahooCnNewsHost, h.sogouWebHost, h.sogouNewsHost,
        h.sosoNewsHost, h.chinazOutlinkHost, h.openPageRankHost, h.googleApiHost,
        h.yahooTrackingToken, h.yahooCnSiteDomain};
}

// Append mode creates the file if it is absent, and the QFile destructor closes it, so the bytes
// are written out before the caller opens a store. The helper must return void because ASSERT_TRUE
// returns from it on failure; that ends this function only, not the calling test.
void appendToFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
}

using Key = SettingsStore::Key;

TEST(SettingsStoreFile, ValuesSurviveIntoANewObject)
{
    TempConfig config;
    // Outer spaces, a comma, double quotes and non-ASCII letters are what an INI value loses or
    // splits on unless it is quoted and escaped.
    const QString ignore = QStringLiteral(" 广告, \"bbs\" ");
    {
        // The inner scope destroys this store before the next one opens, so the later checks
        // cannot be answered from this object's own state.
        SettingsStore store;
        store.open();
        store.setInt(Key::ThreadCount, 7);
        store.setInt(Key::FilterMin, -3);
        store.setText(Key::IgnoreText, ignore);
        store.setFlag(Key::DoubleQuote, true);
        store.setText(QStringLiteral("hosts/baiduWebHost"), QStringLiteral("127.0.0.1:8080"));
        // Within the same object a saved int already reads as text.
        EXPECT_EQ(store.textValue(Key::ThreadCount), QStringLiteral("7"));
        EXPECT_TRUE(store.sync());
    }
    ASSERT_TRUE(QFile::exists(config.path()));
    // A flag is written as the number existing files hold.
    EXPECT_TRUE(TempConfig::readFile(config.path()).contains("syh=1\n"));

    SettingsStore store;
    store.open();
    EXPECT_EQ(store.intValue(Key::ThreadCount), 7);
    EXPECT_EQ(store.textValue(Key::ThreadCount), QStringLiteral("7"));
    // Saved as the int -3 and read back as text: a number has to be readable both ways after a
    // reload.
    EXPECT_EQ(store.textValue(Key::FilterMin), QStringLiteral("-3"));
    EXPECT_EQ(store.textValue(Key::IgnoreText), ignore);
    EXPECT_TRUE(store.flagValue(Key::DoubleQuote));
    EXPECT_EQ(
        store.textValue(QStringLiteral("hosts/baiduWebHost")), QStringLiteral("127.0.0.1:8080"));
}

TEST(SettingsStoreFile, NothingIsReadOrWrittenBeforeTheFileIsOpened)
{
    TempConfig config;
    SettingsStore store;
    // Writes made before open() are dropped, not queued: the 1 set here reads as the first-start 5
    // both before and after the file is opened.
    store.setInt(Key::ThreadCount, 1);
    store.setText(QStringLiteral("hosts/early"), QStringLiteral("x"));
    EXPECT_EQ(store.intValue(Key::ThreadCount), 5);
    EXPECT_FALSE(store.sync());

    store.open();
    EXPECT_EQ(store.intValue(Key::ThreadCount), 5);
    EXPECT_EQ(store.textValue(QStringLiteral("hosts/early")), QString());
    // A name missing from the file gives the caller's fallback, or an empty string when none is
    // passed.
    EXPECT_EQ(store.textValue(QStringLiteral("none"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(store.textValue(QStringLiteral("none")), QString());
}

// The name and first-start value of every key, as a fresh file reads it: numbers and flags as
// such and as text, the text keys empty.
TEST(SettingsStoreKeyTable, AFreshFileReadsTheFirstStartValues)
{
    enum Type { Number, Flag, Text };
    // The first-start value is kept as text because each key is read through textValue; number and
    // flag rows derive their typed value from it, so "63" must also read as the int 63.
    const struct
    {
        Key key;
        const char *name;
        Type type;
        const char *firstStart;
    } cases[] = {
        {Key::ThreadCount, "threadcount", Number, "5"},
        {Key::QueryInterval, "jgcx", Number, "0"},
        {Key::LengthMin, "lmin", Number, "1"},
        {Key::LengthMax, "lmax", Number, "63"},
        {Key::FilterItem, "filtitem", Number, "0"},
        {Key::FilterMin, "filt1", Number, "0"},
        {Key::FilterMax, "filt2", Number, "0"},
        {Key::SiteFile, "fileurls", Text, ""},
        {Key::IgnoreText, "keypass", Text, ""},
        {Key::WithWww, "withwww", Flag, "0"},
        {Key::DoubleQuote, "syh", Flag, "0"},
        {Key::Deadline, "deadline", Number, "30"},
        {Key::Retries, "retries", Number, "0"},
        {Key::ServiceGap, "servicegap", Number, "0"},
        {Key::ThreadCeiling, "threadceiling", Number, "60"},
        {Key::SiteFileEncoding, "fileencoding", Number, "0"},
        {Key::ProxyMode, "proxymode", Number, "0"},
        {Key::ProxyUrl, "proxyurl", Text, ""},
        {Key::ProxyListFile, "proxylist", Text, ""},
        {Key::CaFile, "cafile", Text, ""},
        {Key::UserAgent, "useragent", Text, ""},
    };

    TempConfig config;
    SettingsStore store;
    store.open();
    // A set counts distinct keys, so a row entered twice cannot hide a missing one. The 21 rows
    // must equal kKeyCount, which makes a newly added key fail here until it gets a row.
    std::set<Key> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        seen.insert(c.key);
        EXPECT_EQ(SettingsStore::keyName(c.key), QString::fromLatin1(c.name));
        EXPECT_EQ(store.textValue(c.key), QString::fromLatin1(c.firstStart));
        const int number = QByteArray(c.firstStart).toInt();
        if (c.type == Number) {
            EXPECT_EQ(store.intValue(c.key), number);
        } else if (c.type == Flag) {
            EXPECT_EQ(store.flagValue(c.key), number != 0);
        }
    }
    EXPECT_EQ(int(seen.size()), SettingsStore::kKeyCount) << "a key without a case";
    // Reading wrote nothing.
    EXPECT_TRUE(store.sync());
    EXPECT_TRUE(TempConfig::readFile(config.path()).isEmpty());
}

// Kind k's flag in existing files, in QueryKind's order, with its first-start value; a flag
// is read and written under that name.
TEST(SettingsStoreKeyTable, EachKindHasItsFlag)
{
    const struct
    {
        const char *name;
        bool firstStart;
    } flags[] = {{"google", true}, {"baidu", true}, {"yahoocn", false}, {"sogoucn", false},
        {"siteyahoo", false}, {"pr", true}, {"bdfl", false}, {"news_baidu_com", false},
        {"news_google_com_hk", false}, {"news_sogou_com", false}, {"news_soso_com", false},
        {"news_cn_yahoo_com", false}, {"seochinazfl", false}};
    // The loop below indexes flags up to kCount - 1, so a kind added without a row stops the build
    // instead of reading past the array.
    static_assert(std::size(flags) == QueryKinds::kCount);
    TempConfig config;
    {
        SettingsStore store;
        store.open();
        // Kinds count from 1 and the array from 0: kind 6 is flags[5], "pr".
        for (int k = 1; k <= QueryKinds::kCount; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(SettingsStore::kindKeyName(k), QString::fromLatin1(flags[k - 1].name));
            EXPECT_EQ(store.kindFlag(k), flags[k - 1].firstStart);
            // Storing the opposite of the first-start value makes every flag differ from its
            // default, so the file check cannot pass on defaults. "google" starts true and must
            // end up as "0" in the file.
            store.setKindFlag(k, !flags[k - 1].firstStart);
        }
        // The plain QSettings below reads the file without going through the store, so the flags
        // must be written out first.
        ASSERT_TRUE(store.sync());
    }
    const QSettings file(config.path(), QSettings::IniFormat);
    // childKeys() lists the top-level keys only; an equal count shows that no further key was
    // written beside the flags.
    EXPECT_EQ(file.childKeys().size(), QueryKinds::kCount);
    for (const auto &f : flags)
        EXPECT_EQ(file.value(QString::fromLatin1(f.name)).toString(),
            f.firstStart ? QStringLiteral("0") : QStringLiteral("1"))
            << f.name;
}

// Values a user typed into the file: a comma without quotes (QSettings reads a list), text
// where a number belongs, a flag other than 0 or 1.
TEST(SettingsStoreKeyTable, HandEditedValues)
{
    TempConfig config;
    appendToFile(config.path(),
        "[General]\nkeypass=bbs,forum\nfileurls=/data/a,b.txt\nthreadcount=12\nlmax=1,2\n"
        "lmin=abc\nfilt1=12abc\nsyh=5\ngoogle=yes\npr=0\n");
    SettingsStore store;
    store.open();
    // QSettings hands the unquoted value over as the list "bbs" and "forum"; the store has to join
    // it with the comma again.
    EXPECT_EQ(store.textValue(Key::IgnoreText), QStringLiteral("bbs,forum"));
    EXPECT_EQ(store.textValue(Key::SiteFile), QStringLiteral("/data/a,b.txt"));
    EXPECT_EQ(store.intValue(Key::ThreadCount), 12);
    // A list is not a number, so the int read falls back to 63 while the text read still shows
    // what the user typed.
    EXPECT_EQ(store.intValue(Key::LengthMax), 63);
    EXPECT_EQ(store.textValue(Key::LengthMax), QStringLiteral("1,2"));
    EXPECT_EQ(store.intValue(Key::LengthMin), 1);
    // The whole value must parse: "12abc" gives the first-start 0, not a leading 12.
    EXPECT_EQ(store.intValue(Key::FilterMin), 0);
    EXPECT_EQ(store.textValue(Key::FilterMin), QStringLiteral("12abc"));
    // Any number other than 0 counts as set, here 5.
    EXPECT_TRUE(store.flagValue(Key::DoubleQuote));
    EXPECT_TRUE(store.kindFlag(1)); // google: not a number, the first-start value
    // The first-start value of "pr" is true, so false can only come from the 0 in the file.
    EXPECT_FALSE(store.kindFlag(6)); // pr
}

TEST(ServiceHostsStore, Defaults)
{
    const ServiceHosts d = ServiceHosts::defaults();
    EXPECT_EQ(ServiceHosts::keyNames().size(), 16);
    for (const QByteArray &v : fieldsOf(d))
        EXPECT_FALSE(v.isEmpty());
    EXPECT_EQ(d.yahooTrackingToken.size(), 24);
    for (const char ch : d.yahooTrackingToken)
        EXPECT_TRUE(QChar::fromLatin1(ch).isLetterOrNumber()) << ch;

    // An empty store gives the defaults.
    TempConfig config;
    SettingsStore store;
    store.open();
    EXPECT_EQ(fieldsOf(ServiceHosts::load(store)), fieldsOf(d));
}

// The live services are asked over https; a file of an earlier version that saved their bare
// names asks them so too, while a host of the user's own without a scheme stays on http.
TEST(ServiceHostsStore, LiveServicesAreAskedOverHttps)
{
    const ServiceHosts d = ServiceHosts::defaults();
    const struct
    {
        const char *key;
        QByteArray value;
    } live[] = {
        {"googleWebHost", "https://www.google.com.hk"},
        {"googleNewsHost", "https://news.google.com.hk"},
        {"baiduWebHost", "https://www.baidu.com"},
        {"baiduNewsHost", "https://news.baidu.com"},
        {"yahooWebHost", "https://search.yahoo.com"},
        {"sogouWebHost", "https://www.sogou.com"},
        {"sogouNewsHost", "https://news.sogou.com"},
        {"chinazOutlinkHost", "https://outlink.chinaz.com"},
    };
    for (const auto &l : live)
        EXPECT_EQ(d.value(l.key), l.value) << l.key;
    // The services that are gone keep the names they had.
    EXPECT_EQ(d.googleToolbarHost, QByteArray("toolbarqueries.google.com"));
    EXPECT_EQ(d.sosoNewsHost, QByteArray("news.soso.com"));

    TempConfig config;
    // Covers a bare live name, the same in capitals, a live name with its own scheme, a foreign
    // host, and a service whose default is bare. The capitals show that the match ignores case and
    // that the result takes the default's spelling.
    appendToFile(config.path(),
        "[hosts]\ngoogleWebHost=www.google.com.hk\nbaiduWebHost=WWW.BAIDU.COM\n"
        "sogouWebHost=http://www.sogou.com\nyahooWebHost=search.example.net\n"
        "googleToolbarHost=toolbarqueries.google.com\n");
    SettingsStore store;
    store.open();
    const ServiceHosts h = ServiceHosts::load(store);
    EXPECT_EQ(h.googleWebHost, QByteArray("https://www.google.com.hk"));
    EXPECT_EQ(h.baiduWebHost, QByteArray("https://www.baidu.com"));
    // A scheme the user wrote holds.
    EXPECT_EQ(h.sogouWebHost, QByteArray("http://www.sogou.com"));
    // The scheme is added by origin(), which puts http in front of a host that names none.
    EXPECT_EQ(ServiceHosts::origin(h.yahooWebHost), QByteArray("http://search.example.net"));
    EXPECT_EQ(h.googleToolbarHost, QByteArray("toolbarqueries.google.com"));
}

TEST(ServiceHostsStore, LoadTakesTheKeysThatAreSet)
{
    TempConfig config;
    // The quotes keep the outer spaces in the value QSettings returns, so the expected host
    // without them shows that load() trims.
    appendToFile(config.path(),
        "[hosts]\nbaiduWebHost=127.0.0.1:8080\nyahooTrackingToken=TOKEN\n"
        "sogouNewsHost=\nchinazOutlinkHost=\" 127.0.0.1:9 \"\n");
    SettingsStore store;
    store.open();
    const ServiceHosts h = ServiceHosts::load(store);
    // Starting from the defaults and replacing three fields lets the final comparison also prove
    // that the other 13 stayed untouched.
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
    // The token is not a host, so allAt() leaves it at its default.
    EXPECT_EQ(at.yahooTrackingToken, ServiceHosts::defaults().yahooTrackingToken);
    {
        SettingsStore store;
        store.open();
        // There is no sync() call here: the values must have reached the file by the time the
        // store is destroyed.
        at.save(store);
    }
    SettingsStore store;
    store.open();
    EXPECT_EQ(fieldsOf(ServiceHosts::load(store)), fieldsOf(at));
}

TEST(ServiceHostsStore, SavingOtherKeysKeepsTheHosts)
{
    TempConfig config;
    // The program's store is open while the host keys are written by someone else.
    SettingsStore program;
    program.open();
    program.setInt(Key::ThreadCount, 3);
    // Syncing before the other store writes means this one has already settled its state without
    // the host key.
    ASSERT_TRUE(program.sync());
    {
        SettingsStore other;
        other.open();
        other.setText(QStringLiteral("hosts/googleWebHost"), QStringLiteral("127.0.0.1:8080"));
        ASSERT_TRUE(other.sync());
    }
    // The second sync must add just these changes to the file. Writing back everything as it stood
    // at the first sync would lose the host saved in between.
    program.setInt(Key::ThreadCount, 9);
    program.setText(Key::SiteFile, QStringLiteral("/tmp/sites.txt"));
    ASSERT_TRUE(program.sync());

    SettingsStore reader;
    reader.open();
    EXPECT_EQ(ServiceHosts::load(reader).googleWebHost, QByteArray("127.0.0.1:8080"));
    EXPECT_EQ(reader.intValue(Key::ThreadCount), 9);
}

} // namespace
