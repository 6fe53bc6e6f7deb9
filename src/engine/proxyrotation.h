#pragma once

#include "engine/proxyproblem.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Which proxy each site goes through. The workers call pick() for every site and report how
// their fetches through it went, from many threads at once.
//
// A worker reports a failure when a fetch through the proxy fails as unreachable or timed out
// before any response arrived (FetchResult::Failure::Unreachable or TimeOut with status 0):
// that is the proxy's fault as far as we can tell. Any response at all, an HTTP error or a
// refusal of the service included, is a success of the proxy.
class ProxyRotation
{
public:
    enum class Mode {
        System, // the proxy the environment names (http_proxy, https_proxy, no_proxy, ...)
        None, // no proxy at all, whatever the environment says
        One, // one proxy for every site
        List, // a list of proxies, one after the other per site
    };
    // Failures in a row that set a proxy of a list aside.
    static constexpr int kFailureLimit = 3;

    // proxies: URLs as parseUrl gives them; One takes the first, List all of them (a proxy
    // named twice counts once). System and None take none. Only a list sets proxies aside: the
    // other modes have no other proxy to turn to, and take no reports.
    explicit ProxyRotation(Mode mode, const QList<QByteArray> &proxies = {});
    ProxyRotation(const ProxyRotation &) = delete;
    ProxyRotation &operator=(const ProxyRotation &) = delete;

    Mode mode() const { return m_mode; }
    QList<QByteArray> proxies() const;

    // The proxy of the next site, as PageSession::setProxy takes it: nothing for the
    // environment's proxy, an empty text for none, else the URL.
    std::optional<QByteArray> pick();
    void reportFailure(const QByteArray &proxy);
    void reportSuccess(const QByteArray &proxy);
    bool isSetAside(const QByteArray &proxy) const;
    // How each proxy of a list fared so far, in the list's order.
    struct State
    {
        QByteArray url;
        int failures = 0;
        int failuresInARow = 0;
        bool setAside = false;
    };
    std::vector<State> states() const;

    // A proxy URL as libcurl takes it: "scheme://[user[:password]@]host:port" with a scheme of
    // http, https, socks5 or socks5h; "host:port" alone means http. A non-empty password
    // replaces the URL's own and needs a user name. Nothing, with the reason in *error (the
    // password never in it), when the text is not such a URL.
    static std::optional<QByteArray> parseUrl(
        const QString &text, const QString &password, QString *error);
    static std::optional<QByteArray> parseUrl(
        const QString &text, const QString &password, ProxyProblem *problem);
    // A list file: one URL per line (UTF-8), blank lines and lines starting with "#" skipped.
    // Nothing, with "FILE:LINE: reason" or why the file cannot be read, when a line is not a
    // proxy URL or the file names none.
    static std::optional<QList<QByteArray>> readListFile(const QString &path, QString *error);
    static std::optional<QList<QByteArray>> readListFile(
        const QString &path, ProxyProblem *problem);
    // The problem in the words the batch command prints.
    static QString describe(const ProxyProblem &problem);

    // The URL to show: its password, if any, as "***". Every text that shows a proxy uses this.
    static QString displayUrl(const QByteArray &url);
    // The URL without its password (the user name stays); *password, when given, receives the
    // password decoded.
    static QByteArray withoutPassword(const QByteArray &url, QString *password = nullptr);

private:
    struct Entry
    {
        QByteArray url;
        int failuresInARow = 0;
        int failures = 0;
        bool setAside = false;
        std::uint64_t setAsideAt = 0; // order of setting aside, for bringing back the oldest
    };

    Entry *find(const QByteArray &proxy);
    const Entry *find(const QByteArray &proxy) const;

    const Mode m_mode;
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    std::uint64_t m_setAsideCount = 0;
};
