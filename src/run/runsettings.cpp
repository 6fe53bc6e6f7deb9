#include "run/runsettings.h"

#include "core/gbk.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "table/sitelistimporter.h"

using Key = SettingsStore::Key;

void RunSettings::load(const SettingsStore &store)
{
    threadLimit = store.intValue(Key::ThreadCount);
    threadCount = threadLimit.load();
    intervalSeconds = store.intValue(Key::QueryInterval);
    lengthMin = store.intValue(Key::LengthMin);
    lengthMax = store.intValue(Key::LengthMax);
    filterItem = store.intValue(Key::FilterItem);
    filterMin = store.intValue(Key::FilterMin);
    filterMax = store.intValue(Key::FilterMax);
    urlFilePath = store.textValue(Key::SiteFile);
    ignoreText = TextUtil::lowerAscii(Gbk::fromUnicode(store.textValue(Key::IgnoreText)));
    for (int k = 1; k <= kKindCount; ++k)
        setKind(k, store.flagValue(SettingsStore::kindKey(k)));
    withWww = store.flagValue(Key::WithWww) ? 1 : 0;
    doubleQuote = store.flagValue(Key::DoubleQuote) ? 1 : 0;
    deadlineSeconds = store.intValue(Key::Deadline);
    retries = store.intValue(Key::Retries);
    serviceGapMs = store.intValue(Key::ServiceGap);
    threadCeiling = store.intValue(Key::ThreadCeiling);
    const int encoding = store.intValue(Key::SiteFileEncoding);
    siteFileEncoding = encoding == static_cast<int>(TextEncoding::Gbk) ? TextEncoding::Gbk
        : encoding == static_cast<int>(TextEncoding::Utf8)             ? TextEncoding::Utf8
                                                                       : TextEncoding::Auto;
}

void RunSettings::save(SettingsStore &store) const
{
    store.setInt(Key::ThreadCount, threadLimit);
    store.setInt(Key::QueryInterval, intervalSeconds);
    store.setInt(Key::LengthMin, lengthMin);
    store.setInt(Key::LengthMax, lengthMax);
    store.setInt(Key::FilterItem, filterItem);
    store.setInt(Key::FilterMin, filterMin);
    store.setInt(Key::FilterMax, filterMax);
    store.setText(Key::SiteFile, urlFilePath);
    store.setText(Key::IgnoreText, Gbk::toUnicode(ignoreText));
    for (int k = 1; k <= kKindCount; ++k)
        store.setFlag(SettingsStore::kindKey(k), kind(k));
    store.setFlag(Key::WithWww, withWww != 0);
    store.setFlag(Key::DoubleQuote, doubleQuote != 0);
    store.setInt(Key::Deadline, deadlineSeconds);
    store.setInt(Key::Retries, retries);
    store.setInt(Key::ServiceGap, serviceGapMs);
    store.setInt(Key::ThreadCeiling, threadCeiling);
    store.setInt(Key::SiteFileEncoding, static_cast<int>(siteFileEncoding));
}

ImportRules RunSettings::importRules() const
{
    ImportRules rules;
    rules.ignoreText = ignoreText;
    rules.lengthMin = lengthMin;
    rules.lengthMax = lengthMax;
    rules.withWww = withWww != 0;
    rules.encoding = siteFileEncoding;
    return rules;
}
