#pragma once

#include "core/textencoding.h"
#include "engine/proxyrotation.h"
#include "engine/queryselection.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

struct ImportRules;
class SettingsStore;

// The process-wide record of the user's settings. Written on the main thread only. Every
// number and flag is an atomic word; the texts and the proxy fields are read on the main thread
// only. The workers see the query selection part of it.
class RunSettings : public QuerySelection
{
public:
    std::atomic<int> withWww {0};
    std::atomic<int> threadLimit {0};
    std::atomic<int> threadCount {0};
    // Stall growth never takes the thread limit above this.
    std::atomic<int> threadCeiling {60};
    std::atomic<int> intervalSeconds {0};
    std::atomic<int> lengthMin {0};
    std::atomic<int> lengthMax {0};
    std::atomic<int> filterItem {0};
    std::atomic<qint64> filterMin {0};
    std::atomic<qint64> filterMax {0};
    // The ignore words as the user wrote them, and as the import compares them: GBK, lower
    // case, a word GBK cannot hold in the xn-- form a site takes (setIgnoreWords).
    QString ignoreWords;
    QByteArray ignoreText;
    QString urlFilePath;
    TextEncoding siteFileEncoding = TextEncoding::Auto; // Auto, Gbk or Utf8; main thread only
    // The proxies; a run's ProxyRotation is built from these when it starts.
    ProxyRotation::Mode proxyMode = ProxyRotation::Mode::System;
    QString proxyUrl; // One: the proxy (the settings file keeps it without a password)
    QString proxyPassword; // One: the password, when not in proxyUrl; kept in ProxyPasswordFile
    QString proxyListFile; // List: one proxy URL per line
    // Certificate authorities (PEM) that https services and proxies must be signed by, in
    // place of libcurl's bundle; empty: libcurl's.
    QString caFile;
    // The User-Agent of every request in place of the service definitions'; empty: theirs.
    QString userAgent;

    // Takes the words and their compared form; false, with the word that cannot be part of a
    // site in badWord, when one cannot (the others are taken all the same).
    bool setIgnoreWords(const QString &words, QString *badWord = nullptr);
    // Every field from the store; a key never saved gives its first-start value. Thread limit
    // and count both take the thread count, and the ignore text is lower-cased. An encoding
    // number that names no choice reads as Auto.
    void load(const SettingsStore &store);
    // Every key from the record; the thread limit is saved as the thread count.
    void save(SettingsStore &store) const;
    // The proxy fields alone. Load takes a password in proxyUrl out into proxyPassword, else
    // finds it in the password file beside the settings file. Save writes the URL without its
    // password and the password (proxyPassword, else the one in proxyUrl) to that file, or
    // removes the file when there is none; false, with the reason, when it cannot.
    void loadProxy(const SettingsStore &store);
    bool saveProxy(SettingsStore &store, QString *error) const;

    // The proxy rotation these settings describe; nothing, with the reason, when the proxy URL
    // or the list file cannot be used. The reason never holds a password.
    std::shared_ptr<ProxyRotation> proxyRotation(QString *error) const;
    // The same with why as a value, for the window to word (NoUrl, NoListFile: nothing set).
    std::shared_ptr<ProxyRotation> proxyRotation(ProxyProblem *problem) const;

    // The CA file as PageSession::setCaFile takes it: the file's absolute path, or empty for
    // libcurl's bundle; nothing, with the reason, when the file cannot be read or holds no
    // certificate, so a run does not start only to fail every https query.
    std::optional<QByteArray> caFilePath(QString *error) const
    {
        return checkCaFile(caFile, error);
    }
    static std::optional<QByteArray> checkCaFile(const QString &caFile, QString *error);
    // The same with why as a value, for the window to word: the file is a folder, cannot be
    // read (systemText says why) or holds no certificate.
    enum class CaFileProblem { Folder, Unreadable, NoCertificate };
    static std::optional<QByteArray> checkCaFile(
        const QString &caFile, CaFileProblem *problem, QString *systemText);
    // The problem in the words the batch command prints.
    static QString describe(
        const QString &caFile, CaFileProblem problem, const QString &systemText);

    // The rules a site file is read with, from these settings.
    ImportRules importRules() const;

    // The field that keeps a run from starting; the window and the batch word it.
    enum class Field { None, Interval, LengthRange, ThreadCount, Proxy, CaFile };
    struct Validation
    {
        Field field = Field::None;
        // Why the proxies or the CA file cannot be used, as values for the window to word and in
        // the batch's words (reason); never a password.
        ProxyProblem proxyProblem;
        CaFileProblem caProblem = CaFileProblem::Unreadable;
        QString caSystemText;
        QString reason;
        // When valid: the proxy rotation and the CA file (as caFilePath gives it) to run with.
        std::shared_ptr<ProxyRotation> proxies;
        QByteArray caFile;
        bool ok() const { return field == Field::None; }
    };
    // The Start check of the window and the batch alike: a negative interval, an empty length
    // range, no thread, then the proxies and the CA file; the first field at fault.
    Validation validate() const;
};
