#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One worker's internet session on libcurl: one easy handle reused for every fetch of its site,
// so a connection to the same server is reused. Requests look like a desktop browser's:
// compressed replies are accepted (and arrive decoded), and cookies the servers set are kept in
// memory for the session's life and sent back. Every call but abort() runs on the worker's
// thread and blocks.
struct FetchResult
{
    // Why a fetch gave no page.
    // Certificate: the server's certificate could not be verified (or the CA file read).
    // NoDescriptors: this process could not open a socket (its open-file limit): nothing was
    // asked, and the server is not to blame.
    enum class Failure {
        None,
        Unreachable,
        TimeOut,
        HttpStatus,
        TooLarge,
        Aborted,
        Certificate,
        NoDescriptors
    };

    QByteArray
        body; // the assembled page; empty when ok is false (FetchRequest::keepErrorBody aside)
    bool ok = false; // true when the last response of the chain had status 200
    long status = 0; // status of the last response, 0 when none arrived
    Failure failure = Failure::None;
    QString error; // short reason when ok is false
    QByteArray finalUrl; // where the redirects, if any, ended
    int retryAfterSeconds = -1; // the last response's Retry-After; -1: none
    bool noResponse = false; // the server closed the connection without answering
};

// A request other than a plain GET: an API's method, its own header lines and body.
struct FetchRequest
{
    QByteArray url;
    QByteArray method = "GET"; // GET or POST
    QList<QByteArray> headers; // "Name: value" lines, over the session's own
    QByteArray body; // POST only
    // The body of a reply with another status than 200 is kept (an API says why it refused).
    bool keepErrorBody = false;
};

class ConnectionShare;

class PageSession
{
public:
    struct Options
    {
        int connectTimeoutMs = 5000;
        int connectRetryDelayMs = 500;
        int connectRetries = 1;
        int stallSeconds = 5; // a send or receive without a byte for this long fails
        int maxRedirects = 10;
        qsizetype maxBodyBytes = qsizetype(16) << 20;
        int deadlineSeconds = 30; // a whole fetch, redirects and retry included; 0: none
        // Idle connections kept for reuse: one to every service host of a site, with room for
        // redirect targets. libcurl's own limit, 4 per easy handle, would drop a connection
        // before its host came round again.
        int keptConnections = 32;
        // Name look-ups and TLS sessions shared with other sessions; null: this session's own.
        ConnectionShare *share = nullptr;
    };

    // Once per process, in main before any thread: libcurl's global state, and SIGPIPE ignored
    // so a peer that goes away mid-send cannot end the process.
    static void globalInit();

    PageSession();
    explicit PageSession(const Options &options);
    ~PageSession();
    PageSession(const PageSession &) = delete;
    PageSession &operator=(const PageSession &) = delete;

    // Creates the session; false when it cannot be created (or the session was aborted).
    bool open();
    // True when this process cannot open one more file descriptor now (its open-file limit).
    static bool descriptorsExhausted();
    // One GET. The body comes back as assembleBody() makes it; an empty body on any failure.
    FetchResult fetch(const QByteArray &url);
    // The same for a request with its own method, headers and body.
    FetchResult fetch(const FetchRequest &request);
    // The proxy of the fetches from now on: nothing for the environment's (http_proxy,
    // no_proxy, ...), an empty text for none at all, else a URL (http://, https://, socks5://),
    // which then carries every request, whatever no_proxy says. ProxyRotation::pick gives it.
    void setProxy(const std::optional<QByteArray> &proxy);
    // The certificate authorities (a PEM file) that https servers and an https proxy must be
    // signed by from now on, in place of libcurl's CA bundle; libcurl's CA folder, where it has
    // one, is still read. Empty: libcurl's bundle again. Verification is never turned off.
    void setCaFile(const QByteArray &path);
    // What the fetches from now on say of their client: the User-Agent (empty: the default, a
    // current desktop browser's) and the Accept-Language (empty: none). Values are one header
    // line each (printable ASCII).
    void setClientHeaders(const QByteArray &userAgent, const QByteArray &acceptLanguage);
    static QByteArray defaultUserAgent();
    // The whole-fetch time limit of the fetches from now on (0: none).
    void setDeadlineSeconds(int seconds);
    // Ends the session; a second call finds nothing and returns true.
    bool close();
    bool isOpen() const;

    // From any thread: a transfer in flight ends at once, and every later open or fetch of this
    // session fails at once.
    void abort();
    bool isAborted() const;

    // A raw body as the page text: every line feed written as carriage return and line feed
    // (a line end that already is CR LF stays CR LF), a zero byte ends the piece of its line,
    // long lines arrive in pieces of at most 4094 bytes that are joined unchanged.
    static QByteArray assembleBody(const QByteArray &raw);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
