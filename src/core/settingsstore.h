#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QObject;
class QSettings;

// The configuration store and the string, file and shell utilities. The store is one INI file:
// $REFSCOPE_CONFIG when set, else refscope.ini in the per-user configuration folder.
// getStrPart and UTF8_ANSI keep no state: workers call them at the same time.
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    QString getAppPath() const;
    // Opens the store; no key is read before. Safe to call again (reopens the same file).
    void autoFileConfig();
    // The file the store reads and writes.
    static QString configFilePath();

    // The value last saved under key, or fallback when the key was never saved.
    int getConfigInt(const QString &key, int fallback = 0) const;
    QString getConfigStr(const QString &key, const QString &fallback = {}) const;
    int getConfigB(const QString &key, int fallback = 0) const;
    bool hasConfig(const QString &key) const;
    void saveConfigInt(const QString &key, int value);
    void saveConfigStr(const QString &key, const QString &value);
    void saveConfigB(const QString &key, int value);
    // Writes pending changes to the file; false when the file could not be written.
    bool sync();

    static QString getStrInt(int value);
    // Field index (from 0) of text split at sep; empty when there is no such field.
    static QString getFg(const QString &text, QChar sep, int index);
    static QByteArray getFg(const QByteArray &text, char sep, int index);
    // The text after the first start marker up to the first end marker after it; empty when
    // either marker is missing.
    static QByteArray getStrPart(
        const QByteArray &text, const QByteArray &start, const QByteArray &end);
    // UTF-8 to GBK, in place.
    static void UTF8_ANSI(QByteArray &text);
    static int isFileExist(const QString &path);

    // Through the process's Prompter.
    static QString fileTxtSave(QObject *owner, const QString &proposedName);
    static bool openUrl(const QString &url);
    static void msgboxWarning(QObject *owner, const QString &text);

private:
    std::unique_ptr<QSettings> m_settings;
};
