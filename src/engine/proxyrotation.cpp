/*
 * Chooses the proxy for each fetch and turns proxy texts and list files into URLs in one normal
 * form. The constructor takes such URLs, pick() hands them out in turn, and reportFailure() and
 * reportSuccess() feed results back, so that a proxy failing repeatedly drops out of the turn for
 * a while. Those calls share the entries' counters and the turn position, guarded by m_mutex. The
 * parsing half is static: readListFile() sends its lines through parseUrl(), and both give a
 * ProxyProblem on failure, which describe() puts into words with the password hidden.
 */
#include "engine/proxyrotation.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace {

// Compared with a scheme already in lower case, so an entry must be written in lower case to
// match.
const char *const kSchemes[] = {"http", "https", "socks5", "socks5h"};

// Where the user information of a proxy URL lies: between the scheme (if any) and the last
// "@". The last, not the first, so that a password written with a raw "@" or "/" is still
// taken for the password, never shown as part of the host.
struct UserInfo
{
    qsizetype start = 0; // first byte after "://", or 0
    qsizetype at = -1; // the "@" ending the user information; -1: none
    qsizetype colon = -1; // the ":" before the password; -1: no password
};

UserInfo userInfoOf(const QByteArray &url)
{
    UserInfo info;
    const qsizetype schemeEnd = url.indexOf("://");
    info.start = schemeEnd >= 0 ? schemeEnd + 3 : 0;
    const qsizetype at = url.lastIndexOf('@');
    // Covers a text without "@" too, as -1 is below any start.
    if (at < info.start)
        return info;
    info.at = at;
    const qsizetype colon = url.indexOf(':', info.start);
    if (colon >= 0 && colon < at)
        info.colon = colon;
    return info;
}

bool parsePort(const QString &text, int *port)
{
    // Five digits at most keep toInt() within range: 99999 still converts and then fails the limit
    // below.
    if (text.isEmpty() || text.size() > 5)
        return false;
    for (const QChar c : text) {
        // isDigit() also accepts the digits of other scripts; the second test leaves only 0 to 9.
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    }
    *port = text.toInt();
    return *port >= 1 && *port <= 65535;
}

// Splits "host:port" or "[v6]:port"; false, with the problem, when it is not such a text.
bool splitHostPort(const QString &text, QString *host, int *port, ProxyProblem *problem)
{
    using Code = ProxyProblem::Code;
    QString portText;
    // "[::1]:8080" has its "]" at 4, so the host is "::1" and the port text starts at 6. With
    // nothing after the bracket the port text is empty and ends as NoPort below.
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0) {
            problem->code = Code::NoClosingBracket;
            return false;
        }
        *host = text.mid(1, close - 1);
        if (close + 1 < text.size() && text.at(close + 1) != QLatin1Char(':')) {
            problem->code = Code::NoColonBeforePort;
            return false;
        }
        portText = text.mid(close + 2);
    } else {
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        *host = colon >= 0 ? text.left(colon) : text;
        portText = colon >= 0 ? text.mid(colon + 1) : QString();
    }
    // The host is tested first, so ":80" and an empty text both report NoHost.
    if (host->isEmpty()) {
        problem->code = Code::NoHost;
        return false;
    }
    if (portText.isEmpty()) {
        problem->code = Code::NoPort;
        return false;
    }
    if (!parsePort(portText, port)) {
        problem->code = Code::BadPort;
        problem->value = portText;
        return false;
    }
    return true;
}

} // namespace

// System and None keep no entries. The URLs should come from parseUrl(), since entries are found
// again by exact comparison of bytes.
ProxyRotation::ProxyRotation(Mode mode, const QList<QByteArray> &proxies)
    : m_mode(mode)
{
    if (mode != Mode::One && mode != Mode::List)
        return;
    Q_ASSERT(!proxies.isEmpty());
    for (const QByteArray &url : proxies) {
        // Reports name a proxy by its URL, so each URL stands once.
        if (find(url))
            continue;
        m_entries.push_back({url});
        if (mode == Mode::One)
            break;
    }
}

// Takes no lock: it reads only the URLs, which the methods here leave alone after construction.
QList<QByteArray> ProxyRotation::proxies() const
{
    QList<QByteArray> out;
    for (const Entry &e : m_entries)
        out.append(e.url);
    return out;
}

// Takes no lock itself; the methods that read or change counters through the result hold m_mutex
// for as long as they use the pointer.
ProxyRotation::Entry *ProxyRotation::find(const QByteArray &proxy)
{
    const auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.url == proxy; });
    return it == m_entries.end() ? nullptr : &*it;
}

const ProxyRotation::Entry *ProxyRotation::find(const QByteArray &proxy) const
{
    return const_cast<ProxyRotation *>(this)->find(proxy);
}

// The answer is in the form PageSession::setProxy() takes: nothing for the environment's proxy, an
// empty text for none, else a URL.
std::optional<QByteArray> ProxyRotation::pick()
{
    switch (m_mode) {
    case Mode::System:
        return std::nullopt;
    case Mode::None:
        return QByteArray("");
    case Mode::One:
    case Mode::List:
        break;
    }
    std::lock_guard lock(m_mutex);
    if (m_entries.empty())
        return QByteArray("");
    const std::size_t count = m_entries.size();
    // One round at most, starting at m_next. With three entries, m_next 2 and entry 2 set aside,
    // step 1 reaches entry 0, returns it and leaves m_next at 1.
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (m_next + step) % count;
        if (!m_entries[i].setAside) {
            m_next = (i + 1) % count;
            return m_entries[i].url;
        }
    }
    // Every proxy is set aside: the one set aside longest ago comes back with a clean record,
    // so a list whose proxies all failed keeps trying each in turn instead of giving up.
    Entry &oldest = *std::min_element(m_entries.begin(), m_entries.end(),
        [](const Entry &a, const Entry &b) { return a.setAsideAt < b.setAsideAt; });
    // Until another proxy is cleared by a success, this one alone is in the turn. When it reaches
    // the limit again it gets the highest number, and the next oldest follows.
    oldest.setAside = false;
    oldest.failuresInARow = 0;
    m_next = std::size_t(&oldest - m_entries.data() + 1) % count;
    return oldest.url;
}

// Counts in List mode only, so a single proxy is never set aside. A URL that is not in the list is
// ignored.
void ProxyRotation::reportFailure(const QByteArray &proxy)
{
    if (m_mode != Mode::List)
        return;
    std::lock_guard lock(m_mutex);
    Entry *e = find(proxy);
    if (!e)
        return;
    ++e->failures;
    // Late failures of fetches begun earlier add to the total, but must not renew setAsideAt, or
    // the proxy would lose its place as the oldest.
    if (e->setAside)
        return;
    if (++e->failuresInARow >= kFailureLimit) {
        e->setAside = true;
        // A running number instead of a clock time: no two are equal, so the oldest is always
        // clear.
        e->setAsideAt = ++m_setAsideCount;
    }
}

void ProxyRotation::reportSuccess(const QByteArray &proxy)
{
    if (m_mode != Mode::List)
        return;
    std::lock_guard lock(m_mutex);
    // A fetch that started before the proxy was set aside may still prove it works.
    if (Entry *e = find(proxy)) {
        e->failuresInARow = 0;
        // setAsideAt may keep its old number: pick() compares the numbers only when every entry is
        // set aside, and each setting aside writes a new one.
        e->setAside = false;
    }
}

std::vector<ProxyRotation::State> ProxyRotation::states() const
{
    std::lock_guard lock(m_mutex);
    std::vector<State> out;
    out.reserve(m_entries.size());
    for (const Entry &e : m_entries)
        out.push_back({e.url, e.failures, e.failuresInARow, e.setAside});
    return out;
}

bool ProxyRotation::isSetAside(const QByteArray &proxy) const
{
    std::lock_guard lock(m_mutex);
    const Entry *e = find(proxy);
    return e && e->setAside;
}

// Writes to error only on failure.
std::optional<QByteArray> ProxyRotation::parseUrl(
    const QString &text, const QString &password, QString *error)
{
    ProxyProblem problem;
    const auto url = parseUrl(text, password, &problem);
    if (!url)
        *error = describe(problem);
    return url;
}

std::optional<QByteArray> ProxyRotation::parseUrl(
    const QString &text, const QString &password, ProxyProblem *problem)
{
    using Code = ProxyProblem::Code;
    const QString trimmed = text.trimmed();
    const QByteArray raw = trimmed.toUtf8();
    *problem = ProxyProblem();
    // Filled before the first check, so every failure below can show the URL with its password
    // masked.
    problem->url = displayUrl(raw);
    const auto fail = [&](Code code, const QString &value = {}) -> std::optional<QByteArray> {
        problem->code = code;
        problem->value = value;
        return std::nullopt;
    };
    if (trimmed.isEmpty())
        return fail(Code::NoUrl);

    const qsizetype schemeEnd = trimmed.indexOf(QLatin1String("://"));
    const QString scheme
        = schemeEnd >= 0 ? trimmed.left(schemeEnd).toLower() : QStringLiteral("http");
    if (std::none_of(std::begin(kSchemes), std::end(kSchemes),
            [&](const char *s) { return scheme == QLatin1String(s); }))
        return fail(Code::BadScheme, scheme);

    const UserInfo info = userInfoOf(raw);
    QString hostPort = QString::fromUtf8(raw.mid(info.at >= 0 ? info.at + 1 : info.start));
    if (hostPort.endsWith(QLatin1Char('/')))
        hostPort.chop(1);
    if (hostPort.contains(QLatin1Char('/')) || hostPort.contains(QLatin1Char('?'))
        || hostPort.contains(QLatin1Char('#')))
        return fail(Code::HasPath);
    QString host;
    int port = 0;
    if (!splitHostPort(hostPort, &host, &port, problem))
        return std::nullopt;

    QUrl url;
    url.setScheme(scheme);
    url.setHost(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fail(Code::BadHost, host);
    url.setPort(port);

    QString user;
    QString pass = password;
    if (info.at >= 0) {
        const qsizetype userEnd = info.colon >= 0 ? info.colon : info.at;
        user = QString::fromUtf8(
            QByteArray::fromPercentEncoding(raw.mid(info.start, userEnd - info.start)));
        if (pass.isEmpty() && info.colon >= 0)
            pass = QString::fromUtf8(
                QByteArray::fromPercentEncoding(raw.mid(info.colon + 1, info.at - info.colon - 1)));
    }
    if (!pass.isEmpty() && user.isEmpty())
        return fail(Code::PasswordWithoutUser);
    // Every byte of the user information that could end it is percent-encoded; libcurl decodes.
    QByteArray out = scheme.toLatin1() + "://";
    if (!user.isEmpty()) {
        // Decoded above and encoded again here, so "p@ss" and "p%40ss" both come out as "p%40ss"
        // and the constructor sees one proxy.
        out += user.toUtf8().toPercentEncoding();
        if (!pass.isEmpty())
            out += ':' + pass.toUtf8().toPercentEncoding();
        out += '@';
    }
    out += url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveUserInfo | QUrl::RemovePath)
               .mid(2); // "//host:port"
    return out;
}

std::optional<QList<QByteArray>> ProxyRotation::readListFile(const QString &path, QString *error)
{
    ProxyProblem problem;
    const auto proxies = readListFile(path, &problem);
    if (!proxies)
        *error = describe(problem);
    return proxies;
}

// All or nothing: the first bad line fails the whole file. Duplicates stay in the result; the
// constructor drops them.
std::optional<QList<QByteArray>> ProxyRotation::readListFile(
    const QString &path, ProxyProblem *problem)
{
    *problem = ProxyProblem();
    problem->path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        problem->code = ProxyProblem::Code::ListUnreadable;
        problem->systemText = file.errorString();
        return std::nullopt;
    }
    QList<QByteArray> proxies;
    int lineNumber = 0;
    while (!file.atEnd()) {
        // Counted before blank lines and "#" comments are skipped, so the number matches the line
        // in the file.
        ++lineNumber;
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const auto url = parseUrl(QString::fromUtf8(line), {}, problem);
        if (!url) {
            // parseUrl() starts by clearing the problem, so the path has to be set again.
            problem->path = path;
            problem->line = lineNumber;
            return std::nullopt;
        }
        proxies.append(*url);
    }
    // Empty here means no line reached parseUrl(), so the path set at the start still stands.
    if (proxies.isEmpty()) {
        problem->code = ProxyProblem::Code::ListEmpty;
        return std::nullopt;
    }
    return proxies;
}

// Built from the inside out: the reason, then the URL in front, then file and line, as in:
// list.txt:3: host:abc: "abc" is not a port 1..65535. The list's own problems return early, as
// their texts need neither URL nor line.
QString ProxyRotation::describe(const ProxyProblem &problem)
{
    using Code = ProxyProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NoUrl:
        why = QStringLiteral("no proxy URL");
        break;
    case Code::BadScheme:
        why = QStringLiteral("the scheme \"%1\" is not http, https, socks5 or socks5h")
                  .arg(problem.value);
        break;
    case Code::HasPath:
        why = QStringLiteral("a proxy URL has no path");
        break;
    case Code::NoClosingBracket:
        why = QStringLiteral("no closing \"]\" after the IPv6 address");
        break;
    case Code::NoColonBeforePort:
        why = QStringLiteral("no \":\" before the port");
        break;
    case Code::NoHost:
        why = QStringLiteral("no host");
        break;
    case Code::NoPort:
        why = QStringLiteral("no port (host:port)");
        break;
    case Code::BadPort:
        why = QStringLiteral("\"%1\" is not a port 1..65535").arg(problem.value);
        break;
    case Code::BadHost:
        why = QStringLiteral("\"%1\" is not a host name or address").arg(problem.value);
        break;
    case Code::PasswordWithoutUser:
        why = QStringLiteral("a password needs a user name (scheme://user@host:port)");
        break;
    case Code::ListUnreadable:
        return QStringLiteral("cannot read the proxy list %1: %2")
            .arg(problem.path, problem.systemText);
    case Code::ListEmpty:
        return QStringLiteral("%1: no proxy in the file").arg(problem.path);
    case Code::NoListFile:
        return QStringLiteral("no proxy list file is set");
    }
    // Both texts go into one arg() call, so a percent escape in the URL is not taken for a place
    // marker.
    if (!problem.url.isEmpty())
        why = QStringLiteral("%1: %2").arg(problem.url, why);
    if (problem.line > 0)
        why = QStringLiteral("%1:%2: %3").arg(problem.path).arg(problem.line).arg(why);
    return why;
}

QString ProxyRotation::displayUrl(const QByteArray &url)
{
    const UserInfo info = userInfoOf(url);
    if (info.colon < 0)
        return QString::fromUtf8(url);
    return QString::fromUtf8(url.left(info.colon + 1) + "***" + url.mid(info.at));
}

QByteArray ProxyRotation::withoutPassword(const QByteArray &url, QString *password)
{
    const UserInfo info = userInfoOf(url);
    if (password)
        *password = info.colon < 0 ? QString()
                                   : QString::fromUtf8(QByteArray::fromPercentEncoding(
                                       url.mid(info.colon + 1, info.at - info.colon - 1)));
    if (info.colon < 0)
        return url;
    return url.left(info.colon) + url.mid(info.at);
}
