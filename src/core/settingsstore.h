#pragma once

#include <QString>

#include <memory>

class QSettings;

// The settings file: $REFSCOPE_CONFIG when set, else refscope.ini in the per-user configuration
// folder. The run settings are read and written through one key table (name, type, first-start
// value); other groups (the service hosts) read and write texts by name.
class SettingsStore
{
public:
    // Every run setting but the query kinds' flags (the kind table names those; see kindFlag).
    enum class Key {
        ThreadCount,
        QueryInterval,
        LengthMin,
        LengthMax,
        FilterItem,
        FilterMin,
        FilterMax,
        SiteFile,
        IgnoreText,
        WithWww,
        DoubleQuote,
        Deadline,
        Retries,
        ServiceGap,
        ThreadCeiling,
        SiteFileEncoding, // a TextEncoding: 0 automatic, 1 GBK, 2 UTF-8
        ProxyMode, // ProxyRotation::Mode as its number: 0 system, 1 none, 2 one, 3 list
        ProxyUrl, // never with a password: that is kept in ProxyPasswordFile
        ProxyListFile,
        CaFile, // certificate authorities (PEM) trusted for https; empty: libcurl's bundle
        UserAgent, // the User-Agent of every request in place of the definitions'; empty: theirs
    };
    static constexpr int kKeyCount = static_cast<int>(Key::UserAgent) + 1;

    // The name of key in the file.
    static QString keyName(Key key);
    // The name of query kind k's flag (1..13).
    static QString kindKeyName(int k);

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // Opens the file; until then every read gives the first-start value and writes are dropped.
    // Safe to call again (reopens the same file).
    void open();
    static QString filePath();
    // The file opened; empty before open().
    QString fileName() const;

    // The value last saved; the first-start value when the key was never saved, or when a
    // number or flag key holds no number. intValue reads the number keys, flagValue the flags
    // (any number but 0 is on), textValue any key (a number key as the text the file holds).
    int intValue(Key key) const;
    // A number key read or written whole, past 32 bits (the filter range).
    qint64 int64Value(Key key) const;
    bool flagValue(Key key) const;
    QString textValue(Key key) const;
    void setInt(Key key, int value);
    void setInt64(Key key, qint64 value);
    void setFlag(Key key, bool on);
    void setText(Key key, const QString &value);
    // Whether query kind k (1..13) is ticked; the kind table's first-start value when the file
    // holds no number for it.
    bool kindFlag(int k) const;
    void setKindFlag(int k, bool on);

    // Keys outside the table, by name ("hosts/baiduWebHost").
    QString textValue(const QString &key, const QString &fallback = {}) const;
    void setText(const QString &key, const QString &value);

    // Writes pending changes to the file; false when the file could not be written.
    bool sync();

private:
    std::unique_ptr<QSettings> m_settings;
};
