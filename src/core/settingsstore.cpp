/*
 * Maps settings to named entries in an INI file through QSettings. Each Key indexes its row in
 * kKeys, which gives the name, type and first-start value; the kinds' flags take theirs from the
 * kind table instead. Number and flag reads go through storedNumber(), text reads through
 * textValue() by name. Until open() creates m_settings, reads fall back and setters do nothing.
 * Setters change the copy QSettings holds; sync() forces it to the file and reports the outcome.
 */
#include "core/settingsstore.h"

#include "core/querykind.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace {

enum class Type { Int, Flag, Text };

struct KeyEntry
{
    SettingsStore::Key key;
    const char *name;
    Type type;
    int firstStart; // number and flag keys; the text keys start empty
};

using Key = SettingsStore::Key;

// The names are those of existing users' files.
constexpr KeyEntry kKeys[] = {
    {Key::ThreadCount, "threadcount", Type::Int, 5},
    {Key::QueryInterval, "jgcx", Type::Int, 0},
    {Key::LengthMin, "lmin", Type::Int, 1},
    {Key::LengthMax, "lmax", Type::Int, 63},
    {Key::FilterItem, "filtitem", Type::Int, 0},
    {Key::FilterMin, "filt1", Type::Int, 0},
    {Key::FilterMax, "filt2", Type::Int, 0},
    {Key::SiteFile, "fileurls", Type::Text, 0},
    {Key::IgnoreText, "keypass", Type::Text, 0},
    {Key::WithWww, "withwww", Type::Flag, 0},
    {Key::DoubleQuote, "syh", Type::Flag, 0},
    {Key::Deadline, "deadline", Type::Int, 30},
    {Key::Retries, "retries", Type::Int, 0},
    {Key::ServiceGap, "servicegap", Type::Int, 0},
    {Key::ThreadCeiling, "threadceiling", Type::Int, 60},
    {Key::SiteFileEncoding, "fileencoding", Type::Int, 0},
    {Key::ProxyMode, "proxymode", Type::Int, 0},
    {Key::ProxyUrl, "proxyurl", Type::Text, 0},
    {Key::ProxyListFile, "proxylist", Type::Text, 0},
    {Key::CaFile, "cafile", Type::Text, 0},
    {Key::UserAgent, "useragent", Type::Text, 0},
};

// Compares each row's key with its position, as entry() indexes the table by key; the final count
// also catches rows missing at the end.
constexpr bool entriesInKeyOrder()
{
    int i = 0;
    for (const KeyEntry &e : kKeys) {
        if (static_cast<int>(e.key) != i++)
            return false;
    }
    return i == SettingsStore::kKeyCount;
}
static_assert(entriesInKeyOrder(), "one entry per key, in the order of the enum");

const KeyEntry &entry(Key key)
{
    return kKeys[static_cast<int>(key)];
}

// The key's number, or its first-start value when it holds none within [low, high].
qint64 storedNumber(const QSettings *settings, const QString &name, qint64 firstStart,
    qint64 low = std::numeric_limits<int>::min(), qint64 high = std::numeric_limits<int>::max())
{
    if (settings && settings->contains(name)) {
        bool ok = false;
        const qint64 v = settings->value(name).toLongLong(&ok);
        // Read through intValue(), an lmax of "abc" fails to convert and 3000000000 is over the
        // int limit; both give the first-start 63.
        if (ok && low <= v && v <= high)
            return v;
    }
    return firstStart;
}

qint64 storedNumber(const QSettings *settings, Key key,
    qint64 low = std::numeric_limits<int>::min(), qint64 high = std::numeric_limits<int>::max())
{
    return storedNumber(settings, SettingsStore::keyName(key), entry(key).firstStart, low, high);
}

} // namespace

QString SettingsStore::keyName(Key key)
{
    return QString::fromLatin1(entry(key).name);
}

QString SettingsStore::kindKeyName(int k)
{
    // info() would index outside the table for any other number.
    Q_ASSERT(QueryKinds::isKind(k));
    return QString::fromLatin1(QueryKinds::info(k).settingsKey);
}

SettingsStore::SettingsStore() = default;
// Defined here, where QSettings is a complete type, as the unique_ptr needs that to delete it.
SettingsStore::~SettingsStore() = default;

QString SettingsStore::filePath()
{
    const QString fromEnv = qEnvironmentVariable("REFSCOPE_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/refscope");
    return dir + QStringLiteral("/refscope.ini");
}

void SettingsStore::open()
{
    const QString path = filePath();
    // Creates missing parent folders too, so a first start has somewhere to write.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Opening again replaces the object, and the old one's destructor writes its pending changes.
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

QString SettingsStore::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

int SettingsStore::intValue(Key key) const
{
    Q_ASSERT(entry(key).type == Type::Int);
    // The cast loses nothing, since the default limits are those of int.
    return static_cast<int>(storedNumber(m_settings.get(), key));
}

qint64 SettingsStore::int64Value(Key key) const
{
    Q_ASSERT(entry(key).type == Type::Int);
    // Lifts the int limits, so a stored 3000000000 comes back whole here while intValue() gives
    // the first-start value.
    return storedNumber(m_settings.get(), key, std::numeric_limits<qint64>::min(),
        std::numeric_limits<qint64>::max());
}

bool SettingsStore::flagValue(Key key) const
{
    Q_ASSERT(entry(key).type == Type::Flag);
    return storedNumber(m_settings.get(), key) != 0;
}

QString SettingsStore::textValue(Key key) const
{
    const KeyEntry &e = entry(key);
    // An unsaved number key gives its first-start value as text, "5" for threadcount.
    return textValue(
        keyName(key), e.type == Type::Text ? QString() : QString::number(e.firstStart));
}

void SettingsStore::setInt(Key key, int value)
{
    Q_ASSERT(entry(key).type == Type::Int);
    if (m_settings)
        m_settings->setValue(keyName(key), value);
}

void SettingsStore::setInt64(Key key, qint64 value)
{
    Q_ASSERT(entry(key).type == Type::Int);
    if (m_settings)
        m_settings->setValue(keyName(key), value);
}

void SettingsStore::setFlag(Key key, bool on)
{
    Q_ASSERT(entry(key).type == Type::Flag);
    // Stored as a number: a bool would go into the file as "true", which storedNumber() could not
    // read back.
    if (m_settings)
        m_settings->setValue(keyName(key), on ? 1 : 0);
}

void SettingsStore::setText(Key key, const QString &value)
{
    Q_ASSERT(entry(key).type == Type::Text);
    setText(keyName(key), value);
}

bool SettingsStore::kindFlag(int k) const
{
    // The table's bool becomes 1 or 0 so that it can stand in for a stored number.
    return storedNumber(m_settings.get(), kindKeyName(k), QueryKinds::info(k).firstStart ? 1 : 0)
        != 0;
}

void SettingsStore::setKindFlag(int k, bool on)
{
    if (m_settings)
        m_settings->setValue(kindKeyName(k), on ? 1 : 0);
}

QString SettingsStore::textValue(const QString &key, const QString &fallback) const
{
    // A key saved with an empty text is still contained, so it gives that text and not the
    // fallback.
    if (!m_settings || !m_settings->contains(key))
        return fallback;
    const QVariant value = m_settings->value(key);
    // A value written into the file by hand with a comma and without quotes reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

void SettingsStore::setText(const QString &key, const QString &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

bool SettingsStore::sync()
{
    if (!m_settings)
        return false;
    // status() is asked only after sync(), as a setter merely changes memory and a write error
    // shows up here.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
