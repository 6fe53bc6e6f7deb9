/*
 * Moves the run's options between the settings store and the fields the run reads, and checks them
 * before use. load() and save() handle the plain keys and leave the proxy to loadProxy() and
 * saveProxy(), because its password goes to a separate file beside the store, together with the
 * host, port and user it belongs to. validate() stops at the first bad field; if there is none, it
 * hands back the proxy rotation and CA path it obtained on the way. The overloads with a QString
 * error put the problem codes of the others into words.
 */
#include "run/runsettings.h"

#include "core/gbk.h"
#include "core/proxypasswordfile.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "table/sitelistimporter.h"
#include "table/sitetextencoder.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

using Key = SettingsStore::Key;

namespace {

// Who the password of a proxy URL belongs to: its host, port and user; nothing when the URL
// is not a proxy URL or names no user.
struct PasswordOwner
{
    QString host;
    int port = 0;
    QString user;
};

// The URL goes through ProxyRotation::parseUrl() first, so the owner is taken from the normalised
// form and not from the text as typed. The parse message is dropped: here a bad URL just means
// that there is no owner.
std::optional<PasswordOwner> passwordOwner(const QString &proxyUrl)
{
    QString ignored;
    const auto normal = ProxyRotation::parseUrl(proxyUrl, {}, &ignored);
    if (!normal)
        return std::nullopt;
    const QUrl url(QString::fromUtf8(*normal), QUrl::StrictMode);
    if (url.userName().isEmpty())
        return std::nullopt;
    return PasswordOwner {url.host(), url.port(), url.userName()};
}

// A store without a file name has no place beside it for a password file, so passwords are then
// neither read nor written.
std::optional<ProxyPasswordFile> passwordFileOf(const SettingsStore &store)
{
    if (store.fileName().isEmpty())
        return std::nullopt;
    return ProxyPasswordFile(ProxyPasswordFile::pathBeside(store.fileName()));
}

} // namespace

// Sets both forms of the list: ignoreWords keeps the characters, ignoreText the encoded bytes that
// the import rules get. Returns false when a word cannot be encoded; badWord, if given, then
// receives the first such word, and the remaining words are still processed.
bool RunSettings::setIgnoreWords(const QString &words, QString *badWord)
{
    // Kept lower-cased as the import compares them (ASCII letters only, as for the sites).
    ignoreWords = words;
    for (QChar &c : ignoreWords) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    // Word by word, as a site line is made GBK: a word like "ñ" becomes the "xn--ida" that a
    // site "ñ.com" is imported as, never "?".
    SiteTextEncoder encoder;
    QByteArray text;
    QByteArray piece;
    bool ok = true;
    qsizetype from = 0;
    // Goes one step past the end so that the last word is closed without a separator after it. In
    // "ab,cd" the words close at i = 2 and i = 5. Lower-casing replaced characters in place, so
    // positions in words and ignoreWords agree.
    for (qsizetype i = 0; i <= words.size(); ++i) {
        if (i < words.size() && words[i] != u' ' && words[i] != u',')
            continue;
        const QStringView word = QStringView(ignoreWords).sliced(from, i - from);
        if (!word.isEmpty()) {
            if (!encoder.encode(word, piece) && ok) {
                ok = false;
                if (badWord)
                    *badWord = word.toString();
            }
            text += piece;
        }
        // Only a space or a comma gets here, so the narrowing to char loses nothing. Two
        // separators in a row are both kept, with no word between them.
        if (i < words.size())
            text += char(ignoreWords[i].unicode());
        from = i + 1;
    }
    ignoreText = TextUtil::lowerAscii(text);
    return ok;
}

void RunSettings::load(const SettingsStore &store)
{
    // One stored number fills both. RunControl later caps or raises threadLimit during a run, and
    // uses threadCount as the step by which it grows.
    threadLimit = store.intValue(Key::ThreadCount);
    threadCount = threadLimit.load();
    intervalSeconds = store.intValue(Key::QueryInterval);
    lengthMin = store.intValue(Key::LengthMin);
    lengthMax = store.intValue(Key::LengthMax);
    filterItem = store.intValue(Key::FilterItem);
    filterMin = store.int64Value(Key::FilterMin);
    filterMax = store.int64Value(Key::FilterMax);
    urlFilePath = store.textValue(Key::SiteFile);
    setIgnoreWords(store.textValue(Key::IgnoreText));
    // Kinds are numbered from 1, so the upper bound is included; save() must use the same range.
    for (int k = 1; k <= kKindCount; ++k)
        setKind(k, store.kindFlag(k));
    withWww = store.flagValue(Key::WithWww) ? 1 : 0;
    doubleQuote = store.flagValue(Key::DoubleQuote) ? 1 : 0;
    deadlineSeconds = store.intValue(Key::Deadline);
    retries = store.intValue(Key::Retries);
    serviceGapMs = store.intValue(Key::ServiceGap);
    threadCeiling = store.intValue(Key::ThreadCeiling);
    const int encoding = store.intValue(Key::SiteFileEncoding);
    // Any other number in the store becomes Auto, so no value outside the enumeration gets into
    // the field.
    siteFileEncoding = encoding == static_cast<int>(TextEncoding::Gbk) ? TextEncoding::Gbk
        : encoding == static_cast<int>(TextEncoding::Utf8)             ? TextEncoding::Utf8
                                                                       : TextEncoding::Auto;
    caFile = store.textValue(Key::CaFile);
    userAgent = store.textValue(Key::UserAgent).trimmed();
    loadProxy(store);
}

void RunSettings::loadProxy(const SettingsStore &store)
{
    const int mode = store.intValue(Key::ProxyMode);
    // A number below 0 or above List falls back to System instead of being cast to a mode that
    // does not exist.
    proxyMode = mode >= 0 && mode <= static_cast<int>(ProxyRotation::Mode::List)
        ? static_cast<ProxyRotation::Mode>(mode)
        : ProxyRotation::Mode::System;
    proxyListFile = store.textValue(Key::ProxyListFile);
    // A password written into the file by hand leaves it at the next save.
    proxyUrl = QString::fromUtf8(
        ProxyRotation::withoutPassword(store.textValue(Key::ProxyUrl).toUtf8(), &proxyPassword));
    // A password found in the URL wins, and the password file is not asked.
    if (!proxyPassword.isEmpty())
        return;
    const auto owner = passwordOwner(proxyUrl);
    const auto file = passwordFileOf(store);
    // The lookup needs a user name in the URL and a store with a file name. A problem with the
    // password file is only logged, and loading goes on.
    if (owner && file) {
        QString why;
        proxyPassword = file->password(owner->host, owner->port, owner->user, &why);
        if (!why.isEmpty())
            qWarning("refscope: %s", qUtf8Printable(why));
    }
}

void RunSettings::save(SettingsStore &store) const
{
    store.setInt(Key::ThreadCount, threadLimit);
    store.setInt(Key::QueryInterval, intervalSeconds);
    store.setInt(Key::LengthMin, lengthMin);
    store.setInt(Key::LengthMax, lengthMax);
    store.setInt(Key::FilterItem, filterItem);
    store.setInt64(Key::FilterMin, filterMin);
    store.setInt64(Key::FilterMax, filterMax);
    store.setText(Key::SiteFile, urlFilePath);
    store.setText(Key::IgnoreText, ignoreWords);
    for (int k = 1; k <= kKindCount; ++k)
        store.setKindFlag(k, kind(k));
    store.setFlag(Key::WithWww, withWww != 0);
    store.setFlag(Key::DoubleQuote, doubleQuote != 0);
    store.setInt(Key::Deadline, deadlineSeconds);
    store.setInt(Key::Retries, retries);
    store.setInt(Key::ServiceGap, serviceGapMs);
    store.setInt(Key::ThreadCeiling, threadCeiling);
    store.setInt(Key::SiteFileEncoding, static_cast<int>(siteFileEncoding));
    store.setText(Key::CaFile, caFile);
    store.setText(Key::UserAgent, userAgent);
    // The password file's error is dropped here; a caller that has to report it uses saveProxy()
    // directly.
    QString ignored;
    saveProxy(store, &ignored);
}

bool RunSettings::saveProxy(SettingsStore &store, QString *error) const
{
    store.setInt(Key::ProxyMode, static_cast<int>(proxyMode));
    QString passwordInUrl;
    // The URL is stored without its password, which is held back for the password file below.
    const QByteArray bare = ProxyRotation::withoutPassword(proxyUrl.toUtf8(), &passwordInUrl);
    store.setText(Key::ProxyUrl, QString::fromUtf8(bare));
    store.setText(Key::ProxyListFile, proxyListFile);
    auto file = passwordFileOf(store);
    // With no password file to write to, the plain keys are all there is to save, and that counts
    // as success.
    if (!file)
        return true;
    // The separate password field takes precedence over one typed into the URL.
    const QString password = proxyPassword.isEmpty() ? passwordInUrl : proxyPassword;
    const auto owner = passwordOwner(QString::fromUtf8(bare));
    // Without an owner the call passes blanks, so a password still held in proxyPassword is not
    // stored for a URL that names no user.
    if (!owner)
        return file->store({}, 0, {}, {}, error);
    return file->store(owner->host, owner->port, owner->user, password, error);
}

// The check below with its result in words. error is written only on failure and must not be null.
std::optional<QByteArray> RunSettings::checkCaFile(const QString &caFile, QString *error)
{
    CaFileProblem problem = CaFileProblem::Unreadable;
    QString systemText;
    const auto path = checkCaFile(caFile, &problem, &systemText);
    if (!path)
        *error = describe(caFile, problem, systemText);
    return path;
}

QString RunSettings::describe(
    const QString &caFile, CaFileProblem problem, const QString &systemText)
{
    switch (problem) {
    case CaFileProblem::Folder:
        return QStringLiteral("cannot read the CA file %1: a folder").arg(caFile);
    case CaFileProblem::Unreadable:
        return QStringLiteral("cannot read the CA file %1: %2").arg(caFile, systemText);
    case CaFileProblem::NoCertificate:
        break;
    }
    return QStringLiteral("the CA file %1 holds no PEM certificate").arg(caFile);
}

std::optional<QByteArray> RunSettings::checkCaFile(
    const QString &caFile, CaFileProblem *problem, QString *systemText)
{
    // A blank path means that no CA file is set, which is a success: the result holds an empty
    // byte array. Callers must test the optional, not the bytes, to detect a failure.
    if (caFile.trimmed().isEmpty())
        return QByteArray();
    const QFileInfo info(caFile);
    // Tested before opening, so that a folder gets its own problem code instead of a system
    // message.
    if (info.isDir()) {
        *problem = CaFileProblem::Folder;
        return std::nullopt;
    }
    QFile file(caFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = CaFileProblem::Unreadable;
        *systemText = file.errorString();
        return std::nullopt;
    }
    // libcurl would take any file and then fail every https query.
    const QByteArray text = file.read(qint64(64) << 20);
    // Looks for either PEM heading in the first 64 MiB (64 << 20 bytes); the certificate itself is
    // not parsed.
    if (!text.contains("-----BEGIN CERTIFICATE-----")
        && !text.contains("-----BEGIN TRUSTED CERTIFICATE-----")) {
        *problem = CaFileProblem::NoCertificate;
        return std::nullopt;
    }
    // Made absolute so that a later change of working folder does not affect it, and encoded as
    // the 8-bit file name the system uses.
    return QFile::encodeName(info.absoluteFilePath());
}

namespace {

// A problem in the batch's words; a URL the settings do not give is "not set".
QString proxyReason(const RunSettings &settings, const ProxyProblem &problem)
{
    if (problem.code == ProxyProblem::Code::NoUrl && settings.proxyUrl.trimmed().isEmpty())
        return QStringLiteral("no proxy URL is set");
    return ProxyRotation::describe(problem);
}

} // namespace

std::shared_ptr<ProxyRotation> RunSettings::proxyRotation(QString *error) const
{
    ProxyProblem problem;
    auto rotation = proxyRotation(&problem);
    if (!rotation)
        *error = proxyReason(*this, problem);
    return rotation;
}

// Null means failure, with the reason in problem. System and None need no further data, so they
// succeed without looking at the URL or the list file.
std::shared_ptr<ProxyRotation> RunSettings::proxyRotation(ProxyProblem *problem) const
{
    using Mode = ProxyRotation::Mode;
    switch (proxyMode) {
    case Mode::System:
    case Mode::None:
        return std::make_shared<ProxyRotation>(proxyMode);
    case Mode::One: {
        // Caught before parsing so that an empty URL is reported as NoUrl, with details left from
        // an earlier check cleared.
        if (proxyUrl.trimmed().isEmpty()) {
            *problem = {};
            problem->code = ProxyProblem::Code::NoUrl;
            return nullptr;
        }
        const auto url = ProxyRotation::parseUrl(proxyUrl, proxyPassword, problem);
        return url ? std::make_shared<ProxyRotation>(Mode::One, QList<QByteArray> {*url}) : nullptr;
    }
    case Mode::List: {
        if (proxyListFile.isEmpty()) {
            *problem = {};
            problem->code = ProxyProblem::Code::NoListFile;
            return nullptr;
        }
        const auto proxies = ProxyRotation::readListFile(proxyListFile, problem);
        return proxies ? std::make_shared<ProxyRotation>(Mode::List, *proxies) : nullptr;
    }
    }
    return nullptr;
}

ImportRules RunSettings::importRules() const
{
    ImportRules rules;
    // The encoded words are passed, not ignoreWords, because site lines are compared after the
    // same encoding.
    rules.ignoreText = ignoreText;
    rules.lengthMin = lengthMin;
    rules.lengthMax = lengthMax;
    rules.withWww = withWww != 0;
    rules.encoding = siteFileEncoding;
    return rules;
}

// The checks run in a fixed order and the first failure returns, so a result names one field even
// when several are wrong.
RunSettings::Validation RunSettings::validate() const
{
    Validation v;
    if (intervalSeconds < 0) {
        v.field = Field::Interval;
        return v;
    }
    // Equal bounds pass: 4 to 4 is a valid range, 5 to 4 is not.
    if (lengthMin > lengthMax) {
        v.field = Field::LengthRange;
        return v;
    }
    if (threadLimit < 1) {
        v.field = Field::ThreadCount;
        return v;
    }
    // Building the rotation is the check itself; in List mode this reads the list file.
    v.proxies = proxyRotation(&v.proxyProblem);
    if (!v.proxies) {
        v.field = Field::Proxy;
        v.reason = proxyReason(*this, v.proxyProblem);
        return v;
    }
    const auto ca = checkCaFile(caFile, &v.caProblem, &v.caSystemText);
    if (!ca) {
        v.reason = describe(caFile, v.caProblem, v.caSystemText);
        // The rotation was already built at this point; it is dropped so that a failed result
        // carries none.
        v.proxies.reset();
        v.field = Field::CaFile;
        return v;
    }
    v.caFile = *ca;
    return v;
}
