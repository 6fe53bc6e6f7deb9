#include "core/settingsstore.h"

#include "core/gbk.h"
#include "core/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

SettingsStore::SettingsStore() = default;
SettingsStore::~SettingsStore() = default;

QString SettingsStore::getAppPath() const
{
    return QCoreApplication::applicationDirPath();
}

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

QString SettingsStore::getStrInt(int value)
{
    return QString::number(value);
}

QString SettingsStore::getFg(const QString &text, QChar sep, int index)
{
    if (index < 0)
        return {};
    qsizetype from = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0)
            return {};
        from = at + 1;
    }
    const qsizetype to = text.indexOf(sep, from);
    return text.mid(from, to < 0 ? -1 : to - from);
}

QByteArray SettingsStore::getFg(const QByteArray &text, char sep, int index)
{
    if (index < 0)
        return {};
    qsizetype from = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0)
            return {};
        from = at + 1;
    }
    const qsizetype to = text.indexOf(sep, from);
    return text.mid(from, to < 0 ? -1 : to - from);
}

QByteArray SettingsStore::getStrPart(
    const QByteArray &text, const QByteArray &start, const QByteArray &end)
{
    if (start.isEmpty() || end.isEmpty())
        return {};
    const qsizetype s = text.indexOf(start);
    if (s < 0)
        return {};
    const qsizetype from = s + start.size();
    const qsizetype e = text.indexOf(end, from);
    if (e < 0)
        return {};
    return text.mid(from, e - from);
}

void SettingsStore::UTF8_ANSI(QByteArray &text)
{
    text = Gbk::fromUtf8(text);
}

int SettingsStore::isFileExist(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? 1 : 0;
}

QString SettingsStore::fileTxtSave(QObject *owner, const QString &proposedName)
{
    Prompter *p = Prompter::instance();
    if (!p)
        return {};
    return p->saveFileName(owner, proposedName,
        QStringLiteral("CSV 文件 (*.csv);;文本文件 (*.txt);;所有文件 (*)"), QStringLiteral("csv"),
        true);
}

bool SettingsStore::openUrl(const QString &url)
{
    Prompter *p = Prompter::instance();
    return p && p->openUrl(url);
}

void SettingsStore::msgboxWarning(QObject *owner, const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(
            owner, QCoreApplication::applicationName(), text, Prompter::Icon::Warning, false);
}
