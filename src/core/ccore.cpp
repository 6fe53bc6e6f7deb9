/*
 * Gives access to the settings file, cuts fields out of delimited text, and passes dialogs on to
 * the installed Prompter. autoFileConfig() must run before settings are used: until then the
 * getters return their fallbacks and the save methods do nothing. The dialog methods likewise do
 * nothing, or return an empty or false result, when no Prompter is set.
 */
#include "core/ccore.h"

#include "core/gbk.h"
#include "core/prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

CCore::CCore() = default;
CCore::~CCore() = default;

QString CCore::getAppPath() const
{
    return QCoreApplication::applicationDirPath();
}

QString CCore::configFilePath()
{
    // A path in the environment replaces the standard location entirely, file name included.
    const QString fromEnv = qEnvironmentVariable("REFSCOPE_CONFIG");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config/refscope");
    return dir + QStringLiteral("/refscope.ini");
}

void CCore::autoFileConfig()
{
    const QString path = configFilePath();
    // The directory is created first, so that the INI file can be written on a first start.
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

int CCore::getConfigInt(const QString &key, int fallback) const
{
    if (!m_settings || !m_settings->contains(key))
        return fallback;
    bool ok = false;
    // A value that is not a number, such as "abc", counts as missing and gives the fallback
    // instead of 0.
    const int v = m_settings->value(key).toInt(&ok);
    return ok ? v : fallback;
}

QString CCore::getConfigStr(const QString &key, const QString &fallback) const
{
    if (!m_settings || !m_settings->contains(key))
        return fallback;
    // A hand-written a,b comes back as the list "a", "b" and is joined to "a,b" again; spaces
    // around the comma may be lost.
    const QVariant value = m_settings->value(key);
    // A value written into the file by hand with a comma and without quotes reads as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int CCore::getConfigB(const QString &key, int fallback) const
{
    // The fallback is reduced to 0 or 1 too, so a fallback of 5 comes back as 1.
    return getConfigInt(key, fallback) != 0 ? 1 : 0;
}

bool CCore::hasConfig(const QString &key) const
{
    return m_settings && m_settings->contains(key);
}

void CCore::saveConfigInt(const QString &key, int value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

void CCore::saveConfigStr(const QString &key, const QString &value)
{
    if (m_settings)
        m_settings->setValue(key, value);
}

void CCore::saveConfigB(const QString &key, int value)
{
    if (m_settings)
        m_settings->setValue(key, value ? 1 : 0);
}

bool CCore::sync()
{
    if (!m_settings)
        return false;
    // Pending changes are written out now, so the status read next tells whether that worked.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString CCore::getStrInt(int value)
{
    return QString::number(value);
}

// Fields count from 0, and empty ones count too. In "a;b;c" field 1 starts at 2 and its end is
// found at 3, which gives "b". The last field has no separator after it and runs to the end; an
// index past it gives an empty text.
QString CCore::getFg(const QString &text, QChar sep, int index)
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

// The same steps as for QString, but on bytes, so positions and the separator are single bytes.
QByteArray CCore::getFg(const QByteArray &text, char sep, int index)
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

// Returns what lies between the first start and the first end after it: for "x[ab]y" with "[" and
// "]", from is 2 and e is 4, giving "ab". A missing or empty mark gives an empty result.
QByteArray CCore::getStrPart(const QByteArray &text, const QByteArray &start, const QByteArray &end)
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

void CCore::UTF8_ANSI(QByteArray &text)
{
    // The caller's bytes are replaced in place; they must be UTF-8 on entry.
    text = Gbk::fromUtf8(text);
}

int CCore::isFileExist(const QString &path)
{
    const QFileInfo info(path);
    // A directory of that name gives 0.
    return info.exists() && info.isFile() ? 1 : 0;
}

QString CCore::fileTxtSave(QObject *owner, const QString &proposedName)
{
    Prompter *p = Prompter::instance();
    if (!p)
        return {};
    return p->saveFileName(owner, proposedName,
        QStringLiteral("CSV 文件 (*.csv);;文本文件 (*.txt);;所有文件 (*)"), QStringLiteral("csv"),
        true);
}

bool CCore::openUrl(const QString &url)
{
    Prompter *p = Prompter::instance();
    return p && p->openUrl(url);
}

void CCore::msgboxWarning(QObject *owner, const QString &text)
{
    if (Prompter *p = Prompter::instance())
        p->messageBox(
            owner, QCoreApplication::applicationName(), text, Prompter::Icon::Warning, false);
}
