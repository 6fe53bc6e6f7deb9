#include "run/runsettings.h"

#include "core/gbk.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "table/sitelistimporter.h"

#include <QHash>

QString RunSettings::kindKey(int k)
{
    static const char *const fixed[]
        = {nullptr, "google", "baidu", "yahoocn", "sogoucn", "siteyahoo", "pr", "bdfl"};
    if (k >= 1 && k <= 7)
        return QString::fromLatin1(fixed[k]);
    if (k >= 8 && k <= 12)
        return QueryKinds::item(k).replace(QLatin1Char('.'), QLatin1Char('_'));
    if (k == 13)
        return QStringLiteral("seochinazfl");
    return {};
}

int RunSettings::defaultInt(const QString &key)
{
    static const QHash<QString, int> defaults = {
        {QStringLiteral("threadcount"), 5},
        {QStringLiteral("jgcx"), 0},
        {QStringLiteral("lmin"), 1},
        {QStringLiteral("lmax"), 63},
        {QStringLiteral("filtitem"), 0},
        {QStringLiteral("filt1"), 0},
        {QStringLiteral("filt2"), 0},
        {QStringLiteral("google"), 1},
        {QStringLiteral("baidu"), 1},
        {QStringLiteral("pr"), 1},
    };
    return defaults.value(key, 0);
}

QString RunSettings::defaultStr(const QString &key)
{
    if (key == QLatin1String("filt1") || key == QLatin1String("filt2"))
        return QString::number(defaultInt(key));
    return {};
}

void RunSettings::loadFromStore(const SettingsStore &core)
{
    auto readInt = [&](const char *key) {
        const QString k = QString::fromLatin1(key);
        return core.getConfigInt(k, defaultInt(k));
    };
    threadLimit = readInt("threadcount");
    threadCount = threadLimit.load();
    lengthMin = readInt("lmin");
    lengthMax = readInt("lmax");
    intervalSeconds = readInt("jgcx");
    filterItem = readInt("filtitem");
    filterMin = readInt("filt1");
    filterMax = readInt("filt2");
    urlFilePath = core.getConfigStr(QStringLiteral("fileurls"));
    ignoreText
        = TextUtil::lowerAscii(Gbk::fromUnicode(core.getConfigStr(QStringLiteral("keypass"))));
    for (int k = 1; k <= kKindCount; ++k) {
        const QString key = kindKey(k);
        setKind(k, core.getConfigB(key, defaultInt(key)) != 0);
    }
    withWww = core.getConfigB(QStringLiteral("withwww"), 0);
    doubleQuote = core.getConfigB(QStringLiteral("syh"), 0);
}

ImportRules RunSettings::importRules() const
{
    ImportRules rules;
    rules.ignoreText = ignoreText;
    rules.lengthMin = lengthMin;
    rules.lengthMax = lengthMax;
    rules.withWww = withWww != 0;
    return rules;
}
