#pragma once

#include <QString>

#include <memory>

class QSettings;

// The configuration store: one INI file, $REFSCOPE_CONFIG when set, else refscope.ini in the
// per-user configuration folder.
class SettingsStore
{
public:
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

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

private:
    std::unique_ptr<QSettings> m_settings;
};
