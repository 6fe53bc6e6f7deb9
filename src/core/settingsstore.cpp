#include "core/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

QString SettingsStore::configFilePath()
{
    const QString fromEnv = qEnvironmentVariable("REFSCOPE_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/refscope");
    return dir + QStringLiteral("/refscope.ini");
}

void SettingsStore::autoFileConfig()
{
    const QString path = configFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

int SettingsStore::getConfigInt(const QString &key, int fallback) const
{
    if (!m_settings || !m_settings->contains(key))
        return fallback;
    bool ok = false;
    const int v = m_settings->value(key).toInt(&ok);
    return ok ? v : fallback;
}

QString SettingsStore::getConfigStr(const QString &key, const QString &fallback) const
{
    if (!m_settings || !m_settings->contains(key))
        return fallback;
    const QVariant value = m_settings->value(key);
    // A value written into the file by hand with a comma and without quotes reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int SettingsStore::getConfigB(const QString &key, int fallback) const
{
    return getConfigInt(key, fallback) != 0 ? 1 : 0;
}

bool SettingsStore::hasConfig(const QString &key) const
{
    return m_settings && m_settings->contains(key);
}

void SettingsStore::saveConfigInt(const QString &key, int value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

void SettingsStore::saveConfigStr(const QString &key, const QString &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

void SettingsStore::saveConfigB(const QString &key, int value)
{
    if (m_settings)
        m_settings->setValue(key, value ? 1 : 0);
}

bool SettingsStore::sync()
{
    if (!m_settings)
        return false;
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
