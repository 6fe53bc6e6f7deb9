#include "core/gbk.h"
#include "core/settingsstore.h"
#include "run/runsettings.h"
#include "support/tempconfig.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <initializer_list>

namespace {

// The record as "field=value" lines, so a failed comparison names the field.
QStringList fieldsOf(const RunSettings &s)
{
    QStringList kinds;
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        kinds << QString::number(s.kind(k) ? 1 : 0);
    return {
        QStringLiteral("threadLimit=%1").arg(s.threadLimit.load()),
        QStringLiteral("threadCount=%1").arg(s.threadCount.load()),
        QStringLiteral("intervalSeconds=%1").arg(s.intervalSeconds.load()),
        QStringLiteral("lengthMin=%1").arg(s.lengthMin.load()),
        QStringLiteral("lengthMax=%1").arg(s.lengthMax.load()),
        QStringLiteral("filterItem=%1").arg(s.filterItem.load()),
        QStringLiteral("filterMin=%1").arg(s.filterMin.load()),
        QStringLiteral("filterMax=%1").arg(s.filterMax.load()),
        QStringLiteral("urlFilePath=") + s.urlFilePath,
        QStringLiteral("ignoreText=") + Gbk::toUnicode(s.ignoreText),
        QStringLiteral("kinds=") + kinds.join(QLatin1Char(' ')),
        QStringLiteral("withWww=%1").arg(s.withWww.load()),
        QStringLiteral("doubleQuote=%1").arg(s.doubleQuote.load()),
        QStringLiteral("proxyMode=%1").arg(static_cast<int>(s.proxyMode)),
        QStringLiteral("proxyUrl=") + s.proxyUrl,
        QStringLiteral("proxyPassword=") + s.proxyPassword,
        QStringLiteral("proxyListFile=") + s.proxyListFile,
        QStringLiteral("caFile=") + s.caFile,
    };
}

QStringList lines(std::initializer_list<const char *> utf8)
{
    QStringList out;
    for (const char *line : utf8)
        out << QString::fromUtf8(line);
    return out;
}

RunSettings &loadFrom(RunSettings &record)
{
    SettingsStore store;
    store.open();
    record.load(store);
    return record;
}

TEST(RunSettings, AFreshFileGivesTheFirstStartRecord)
{
    TempConfig config;
    RunSettings record;
    EXPECT_EQ(fieldsOf(loadFrom(record)),
        lines({"threadLimit=5", "threadCount=5", "intervalSeconds=0", "lengthMin=1", "lengthMax=63",
            "filterItem=0", "filterMin=0", "filterMax=0", "urlFilePath=", "ignoreText=",
            "kinds=1 1 0 0 0 1 0 0 0 0 0 0 0", "withWww=0", "doubleQuote=0", "proxyMode=0",
            "proxyUrl=", "proxyPassword=", "proxyListFile=", "caFile="}));
}

// A file as existing users have it, every value apart from its neighbours: each key must land
// in its own field.
TEST(RunSettings, LoadPutsEveryKeyInItsField)
{
    TempConfig config;
    QFile ini(config.path());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\n"
              "threadcount=11\njgcx=3\nlmin=4\nlmax=40\nfiltitem=7\nfilt1=20\nfilt2=900\n"
              "fileurls=/data/sites,2.txt\nkeypass=BBS,Forum \xe5\xb9\xbf\xe5\x91\x8a\n"
              "google=0\nbaidu=0\nyahoocn=1\nsogoucn=0\nsiteyahoo=1\npr=0\nbdfl=1\n"
              "news_baidu_com=1\nnews_google_com_hk=0\nnews_sogou_com=1\nnews_soso_com=0\n"
              "news_cn_yahoo_com=1\nseochinazfl=1\nwithwww=1\nsyh=1\n"
              "proxymode=3\nproxyurl=http://127.0.0.1:3128\nproxylist=/etc/proxies.txt\n"
              "cafile=/etc/ssl/own-ca.pem\n");
    ini.close();

    RunSettings record;
    EXPECT_EQ(fieldsOf(loadFrom(record)),
        lines(
            {"threadLimit=11", "threadCount=11", "intervalSeconds=3", "lengthMin=4", "lengthMax=40",
                "filterItem=7", "filterMin=20", "filterMax=900", "urlFilePath=/data/sites,2.txt",
                // Lower-cased as the import compares it; the comma stays.
                "ignoreText=bbs,forum 广告", "kinds=0 0 1 0 1 0 1 1 0 1 0 1 1", "withWww=1",
                "doubleQuote=1", "proxyMode=3", "proxyUrl=http://127.0.0.1:3128",
                "proxyPassword=", "proxyListFile=/etc/proxies.txt", "caFile=/etc/ssl/own-ca.pem"}));
}

TEST(RunSettings, SaveWritesEveryKeyAndLoadsBackTheSameRecord)
{
    TempConfig config;
    RunSettings saved;
    saved.threadLimit = 17;
    saved.threadCount = 2; // the running count is not a setting
    saved.intervalSeconds = 9;
    saved.lengthMin = 6;
    saved.lengthMax = 30;
    saved.filterItem = 13;
    saved.filterMin = -1;
    saved.filterMax = 99999999999;
    saved.urlFilePath = QStringLiteral("/数据/sites.txt");
    // A word GBK cannot hold is compared as the site it is part of is imported: xn--.
    EXPECT_TRUE(saved.setIgnoreWords(QStringLiteral("Casino, 博彩 ñ")));
    EXPECT_EQ(saved.ignoreText, Gbk::fromUnicode(QStringLiteral("casino, 博彩 xn--ida")));
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        saved.setKind(k, k % 3 == 0 || k == 13);
    saved.withWww = 1;
    saved.doubleQuote = 0;
    saved.proxyMode = ProxyRotation::Mode::One;
    saved.proxyUrl = QStringLiteral("socks5://127.0.0.1:1080");
    saved.proxyListFile = QStringLiteral("/数据/proxies.txt");
    saved.caFile = QStringLiteral("/数据/ca.pem");
    {
        SettingsStore store;
        store.open();
        saved.save(store);
        ASSERT_TRUE(store.sync());
    }

    const QSettings file(config.path(), QSettings::IniFormat);
    auto stored = [&](const char *key) { return file.value(QLatin1String(key)).toString(); };
    EXPECT_EQ(stored("threadcount"), QStringLiteral("17"));
    EXPECT_EQ(stored("jgcx"), QStringLiteral("9"));
    EXPECT_EQ(stored("lmin"), QStringLiteral("6"));
    EXPECT_EQ(stored("lmax"), QStringLiteral("30"));
    EXPECT_EQ(stored("filtitem"), QStringLiteral("13"));
    EXPECT_EQ(stored("filt1"), QStringLiteral("-1"));
    EXPECT_EQ(stored("filt2"), QStringLiteral("99999999999"));
    EXPECT_EQ(stored("fileurls"), QStringLiteral("/数据/sites.txt"));
    // The words as the user wrote them, lower-cased as the sites are.
    EXPECT_EQ(stored("keypass"), QStringLiteral("casino, 博彩 ñ"));
    EXPECT_EQ(stored("yahoocn"), QStringLiteral("1"));
    EXPECT_EQ(stored("pr"), QStringLiteral("1"));
    EXPECT_EQ(stored("news_google_com_hk"), QStringLiteral("1"));
    EXPECT_EQ(stored("news_cn_yahoo_com"), QStringLiteral("1"));
    EXPECT_EQ(stored("seochinazfl"), QStringLiteral("1"));
    EXPECT_EQ(stored("google"), QStringLiteral("0"));
    EXPECT_EQ(stored("withwww"), QStringLiteral("1"));
    EXPECT_EQ(stored("syh"), QStringLiteral("0"));
    EXPECT_EQ(stored("proxymode"), QStringLiteral("2"));
    EXPECT_EQ(stored("proxyurl"), QStringLiteral("socks5://127.0.0.1:1080"));
    EXPECT_EQ(stored("proxylist"), QStringLiteral("/数据/proxies.txt"));
    EXPECT_EQ(stored("cafile"), QStringLiteral("/数据/ca.pem"));
    EXPECT_EQ(file.childKeys().size(), SettingsStore::kKeyCount + QueryKinds::kCount);

    RunSettings loaded;
    saved.threadCount = saved.threadLimit.load();
    EXPECT_EQ(fieldsOf(loadFrom(loaded)), fieldsOf(saved));
    EXPECT_EQ(loaded.ignoreWords, saved.ignoreWords);
}

// --- the proxy's password ----------------------------------------------------------------

class ProxyPasswordTest : public ::testing::Test
{
protected:
    void save(RunSettings &record)
    {
        SettingsStore store;
        store.open();
        SecretFileProblem error;
        EXPECT_TRUE(record.saveProxy(store, &error)) << error.path.toStdString();
        ASSERT_TRUE(store.sync());
    }
    void setStored(const char *key, const QString &value)
    {
        QSettings file(config.path(), QSettings::IniFormat);
        file.setValue(QLatin1String(key), value);
    }
    QString passwordPath() const { return config.dir() + QStringLiteral("/proxy-password"); }
    int passwordFileMode() const
    {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(passwordPath()).constData(), &info) == 0
            ? int(info.st_mode & 0777)
            : -1;
    }

    TempConfig config;
};

TEST_F(ProxyPasswordTest, ThePasswordIsKeptBesideTheSettingsFileForItsOwnerOnly)
{
    const QString password = QStringLiteral("s3cr:et\\x 密码");
    RunSettings saved;
    saved.proxyMode = ProxyRotation::Mode::One;
    saved.proxyUrl = QStringLiteral("http://alice@127.0.0.1:3128");
    saved.proxyPassword = password;
    save(saved);

    EXPECT_FALSE(TempConfig::readFile(config.path()).contains("s3cr"));
    EXPECT_EQ(QSettings(config.path(), QSettings::IniFormat).value(QStringLiteral("proxyurl")),
        QStringLiteral("http://alice@127.0.0.1:3128"));
    EXPECT_EQ(passwordFileMode(), 0600);
    RunSettings loaded;
    EXPECT_EQ(loadFrom(loaded).proxyPassword, password);
    EXPECT_EQ(loaded.proxyUrl, saved.proxyUrl);

    // The password belongs to the user at that host and port, and to no other proxy.
    for (const char *other : {"http://alice@127.0.0.2:3128", "http://alice@127.0.0.1:3129",
             "http://bob@127.0.0.1:3128", "http://127.0.0.1:3128"}) {
        setStored("proxyurl", QString::fromLatin1(other));
        RunSettings moved;
        EXPECT_EQ(loadFrom(moved).proxyPassword, QString()) << other;
    }

    // A file that others may read is not used.
    setStored("proxyurl", saved.proxyUrl);
    ASSERT_TRUE(QFile::setPermissions(
        passwordPath(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    RunSettings exposed;
    EXPECT_EQ(loadFrom(exposed).proxyPassword, QString());
    // Saving again writes it owner-only.
    save(saved);
    EXPECT_EQ(passwordFileMode(), 0600);
    RunSettings again;
    EXPECT_EQ(loadFrom(again).proxyPassword, password);
}

TEST_F(ProxyPasswordTest, APasswordInTheUrlLeavesTheSettingsFile)
{
    // As a hand-edited file, or the batch command's --proxy, has it.
    setStored("proxyurl", QStringLiteral("http://bob:hunter2@proxy.example:8080"));
    RunSettings record;
    loadFrom(record);
    EXPECT_EQ(record.proxyUrl, QStringLiteral("http://bob@proxy.example:8080"));
    EXPECT_EQ(record.proxyPassword, QStringLiteral("hunter2"));

    RunSettings given;
    given.proxyUrl = QStringLiteral("http://bob:hunter2@proxy.example:8080");
    save(given);
    EXPECT_FALSE(TempConfig::readFile(config.path()).contains("hunter2"));
    EXPECT_TRUE(TempConfig::readFile(passwordPath()).contains("hunter2"));
    RunSettings loaded;
    EXPECT_EQ(loadFrom(loaded).proxyPassword, QStringLiteral("hunter2"));

    // No password any more: no password file either.
    loaded.proxyPassword.clear();
    save(loaded);
    EXPECT_FALSE(QFile::exists(passwordPath()));
}

TEST(RunSettingsProxy, TheRotationFollowsTheFields)
{
    TempConfig dir;
    const QString list = dir.writeFile(
        QStringLiteral("proxies.txt"), "# two\n127.0.0.1:3128\nsocks5://127.0.0.1:1080\n");
    const QString badList
        = dir.writeFile(QStringLiteral("bad.txt"), "127.0.0.1:3128\nhttp://u:hunter2@h\n");
    using Mode = ProxyRotation::Mode;
    const struct
    {
        Mode mode;
        QString url;
        QString password;
        QString listFile;
        QList<QByteArray> proxies;
        QString error;
    } cases[] = {
        {Mode::System, {}, {}, {}, {}, {}},
        {Mode::None, QStringLiteral("ftp://ignored"), {}, {}, {}, {}},
        {Mode::One, QStringLiteral("127.0.0.1:3128"), {}, list, {"http://127.0.0.1:3128"}, {}},
        {Mode::One, QStringLiteral("http://alice@127.0.0.1:3128"), QStringLiteral("pw"), {},
            {"http://alice:pw@127.0.0.1:3128"}, {}},
        {Mode::One, QStringLiteral(" "), {}, list, {}, QStringLiteral("no proxy URL is set")},
        {Mode::One, QStringLiteral("ftp://h:21"), {}, {}, {},
            QStringLiteral("ftp://h:21: the scheme \"ftp\"")},
        {Mode::List, QStringLiteral("127.0.0.1:9"), {}, list,
            {"http://127.0.0.1:3128", "socks5://127.0.0.1:1080"}, {}},
        {Mode::List, {}, {}, {}, {}, QStringLiteral("no proxy list file is set")},
        {Mode::List, {}, {}, badList, {}, badList + QStringLiteral(":2: http://u:***@h: no port")},
        {Mode::List, {}, {}, dir.dir() + QStringLiteral("/none.txt"), {},
            QStringLiteral("cannot read the proxy list ") + dir.dir()
                + QStringLiteral("/none.txt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.mode) << " " << c.url.toStdString()
                                        << " " << c.listFile.toStdString());
        RunSettings record;
        record.proxyMode = c.mode;
        record.proxyUrl = c.url;
        record.proxyPassword = c.password;
        record.proxyListFile = c.listFile;
        QString error;
        const auto rotation = record.proxyRotation(&error);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(rotation, nullptr);
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
            continue;
        }
        ASSERT_NE(rotation, nullptr) << error.toStdString();
        EXPECT_EQ(rotation->mode(), c.mode);
        EXPECT_EQ(rotation->proxies(), c.proxies);
    }
    // A mode number the program does not know is the environment's proxy.
    QSettings(dir.path(), QSettings::IniFormat).setValue(QStringLiteral("proxymode"), 9);
    RunSettings record;
    EXPECT_EQ(loadFrom(record).proxyMode, Mode::System);
}

// A CA file that cannot serve stops the run before it starts; none means libcurl's bundle.
TEST(RunSettingsCaFile, TheFileMustHoldACertificate)
{
    TempConfig dir;
    const QByteArray pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const QString good = dir.writeFile(QStringLiteral("ca.pem"), "# ours\n" + pem);
    const QString key
        = dir.writeFile(QStringLiteral("key.pem"), "-----BEGIN PRIVATE KEY-----\nMIG\n");
    const QString missing = dir.dir() + QStringLiteral("/none.pem");
    const struct
    {
        QString caFile;
        QByteArray path;
        QString error;
    } cases[] = {
        {{}, {}, {}},
        {QStringLiteral("  "), {}, {}},
        {good, QFile::encodeName(good), {}},
        {missing, {}, QStringLiteral("cannot read the CA file ") + missing},
        {dir.dir(), {}, QStringLiteral("cannot read the CA file ") + dir.dir()},
        {key, {},
            QStringLiteral("the CA file ") + key + QStringLiteral(" holds no PEM certificate")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caFile.toStdString());
        RunSettings record;
        record.caFile = c.caFile;
        QString error;
        const auto path = record.caFilePath(&error);
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(path.has_value());
            EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
            continue;
        }
        ASSERT_TRUE(path.has_value()) << error.toStdString();
        EXPECT_EQ(*path, c.path);
    }
}

} // namespace

namespace {

// The Start check of the window and the batch: the first field at fault, and why for the
// proxies and the CA file; a valid record carries the proxies and the CA file it runs with.
TEST(RunSettingsValidate, TheFirstFieldAtFaultStopsTheRun)
{
    TempConfig dir;
    const QByteArray pem = "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n";
    const QString ca = dir.writeFile(QStringLiteral("ca.pem"), pem);
    using Field = RunSettings::Field;
    const struct
    {
        const char *name;
        std::function<void(RunSettings &)> change;
        Field field;
        QString reason;
    } cases[] = {
        {"valid", [](RunSettings &) {}, Field::None, {}},
        {"negative interval",
            [](RunSettings &s) {
                s.intervalSeconds = -1;
                s.threadLimit = 0; // the interval is told first
            },
            Field::Interval, {}},
        {"empty length range",
            [](RunSettings &s) {
                s.lengthMin = 5;
                s.lengthMax = 4;
            },
            Field::LengthRange, {}},
        {"no thread", [](RunSettings &s) { s.threadLimit = 0; }, Field::ThreadCount, {}},
        {"no proxy URL",
            [](RunSettings &s) {
                s.proxyMode = ProxyRotation::Mode::One;
                s.caFile = QStringLiteral("/none.pem");
            },
            Field::Proxy, QStringLiteral("no proxy URL is set")},
        {"missing CA file", [](RunSettings &s) { s.caFile = QStringLiteral("/none.pem"); },
            Field::CaFile, QStringLiteral("cannot read the CA file /none.pem")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RunSettings record;
        record.threadLimit = 3;
        record.lengthMin = 1;
        record.lengthMax = 63;
        record.proxyMode = ProxyRotation::Mode::None;
        record.caFile = ca;
        c.change(record);
        const RunSettings::Validation v = record.validate();
        EXPECT_EQ(v.field, c.field);
        EXPECT_EQ(v.ok(), c.field == Field::None);
        EXPECT_TRUE(v.reason.startsWith(c.reason)) << v.reason.toStdString();
        if (v.ok()) {
            ASSERT_NE(v.proxies, nullptr);
            EXPECT_EQ(v.proxies->mode(), ProxyRotation::Mode::None);
            EXPECT_EQ(v.caFile, QFile::encodeName(ca));
        } else {
            EXPECT_EQ(v.proxies, nullptr);
        }
    }
}

} // namespace
