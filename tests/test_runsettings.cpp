#include "core/gbk.h"
#include "core/settingsstore.h"
#include "run/runsettings.h"
#include "support/tempconfig.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// The record as "field=value" lines, so a failed comparison names the field.
QStringList fieldsOf(const RunSettings &s)
{
    QStringList kinds;
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        kinds << QString::number(s.kindEnabled[k].load());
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
            "kinds=1 1 0 0 0 1 0 0 0 0 0 0 0", "withWww=0", "doubleQuote=0"}));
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
              "news_cn_yahoo_com=1\nseochinazfl=1\nwithwww=1\nsyh=1\n");
    ini.close();

    RunSettings record;
    EXPECT_EQ(fieldsOf(loadFrom(record)),
        lines(
            {"threadLimit=11", "threadCount=11", "intervalSeconds=3", "lengthMin=4", "lengthMax=40",
                "filterItem=7", "filterMin=20", "filterMax=900", "urlFilePath=/data/sites,2.txt",
                // Lower-cased as the import compares it; the comma stays.
                "ignoreText=bbs,forum 广告", "kinds=0 0 1 0 1 0 1 1 0 1 0 1 1", "withWww=1",
                "doubleQuote=1"}));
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
    saved.filterMax = 5000;
    saved.urlFilePath = QStringLiteral("/数据/sites.txt");
    saved.ignoreText = Gbk::fromUnicode(QStringLiteral("casino, 博彩"));
    for (int k = 1; k <= RunSettings::kKindCount; ++k)
        saved.setKind(k, k % 3 == 0 || k == 13);
    saved.withWww = 1;
    saved.doubleQuote = 0;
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
    EXPECT_EQ(stored("filt2"), QStringLiteral("5000"));
    EXPECT_EQ(stored("fileurls"), QStringLiteral("/数据/sites.txt"));
    EXPECT_EQ(stored("keypass"), QStringLiteral("casino, 博彩"));
    EXPECT_EQ(stored("yahoocn"), QStringLiteral("1"));
    EXPECT_EQ(stored("pr"), QStringLiteral("1"));
    EXPECT_EQ(stored("news_google_com_hk"), QStringLiteral("1"));
    EXPECT_EQ(stored("news_cn_yahoo_com"), QStringLiteral("1"));
    EXPECT_EQ(stored("seochinazfl"), QStringLiteral("1"));
    EXPECT_EQ(stored("google"), QStringLiteral("0"));
    EXPECT_EQ(stored("withwww"), QStringLiteral("1"));
    EXPECT_EQ(stored("syh"), QStringLiteral("0"));
    EXPECT_EQ(file.childKeys().size(), SettingsStore::kKeyCount);

    RunSettings loaded;
    saved.threadCount = saved.threadLimit.load();
    EXPECT_EQ(fieldsOf(loadFrom(loaded)), fieldsOf(saved));
}

} // namespace
