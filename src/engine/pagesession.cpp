#include "engine/pagesession.h"

#include "engine/bodyassembler.h"
#include "engine/connectionshare.h"

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QTimeZone>

#include <curl/curl.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <vector>

namespace {

const char acceptHeader[]
    = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";

// The client headers: a current desktop browser's agent unless one is given, and the languages
// when given. Null when the list cannot be made.
curl_slist *clientHeaders(const QByteArray &userAgent, const QByteArray &acceptLanguage)
{
    const QByteArray agent = userAgent.isEmpty() ? PageSession::defaultUserAgent() : userAgent;
    QList<QByteArray> lines {acceptHeader, "User-Agent: " + agent};
    if (!acceptLanguage.isEmpty())
        lines << "Accept-Language: " + acceptLanguage;
    curl_slist *list = nullptr;
    for (const QByteArray &line : lines) {
        curl_slist *longer = curl_slist_append(list, line.constData());
        if (!longer) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = longer;
    }
    return list;
}

// Upper bound of one wait for socket activity. abort() wakes the wait at once, and libcurl's
// own timers (connect, low speed) and the stall watch shorten it.
constexpr int pollSliceMs = 10000;

// Retry-After is a number of seconds or an HTTP date; -1 when it is neither.
int retryAfterSeconds(const QByteArray &value)
{
    bool ok = false;
    const int seconds = value.toInt(&ok);
    if (ok)
        return seconds >= 0 ? seconds : -1;
    // The HTTP date form: "Wed, 21 Oct 2015 07:28:00 GMT".
    QDateTime when = QLocale::c().toDateTime(
        QString::fromLatin1(value), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    when.setTimeZone(QTimeZone::utc());
    if (!when.isValid())
        return -1;
    return int(qBound<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(when), qint64(24) * 3600));
}

// The socket calls of the kept-connection check, on POSIX and on Winsock.
curl_socket_t openSocket(int family, int type, int protocol)
{
#ifdef Q_OS_WIN
    return ::socket(family, type, protocol);
#else
    return ::socket(family, type | SOCK_CLOEXEC, protocol);
#endif
}

int closeSocket(curl_socket_t socket)
{
#ifdef Q_OS_WIN
    return ::closesocket(socket);
#else
    return ::close(socket);
#endif
}

bool isReadable(curl_socket_t socket)
{
#ifdef Q_OS_WIN
    WSAPOLLFD p {socket, POLLRDNORM, 0};
    return ::WSAPoll(&p, 1, 0) > 0;
#else
    pollfd p {socket, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
#endif
}

// The last socket call failed for want of a descriptor.
bool outOfDescriptors()
{
#ifdef Q_OS_WIN
    return ::WSAGetLastError() == WSAEMFILE;
#else
    return errno == EMFILE || errno == ENFILE;
#endif
}

} // namespace

struct PageSession::Impl
{
    explicit Impl(const Options &o)
        : options(o)
    { }

    bool open();
    void close();
    bool applyHeaders(const QByteArray &userAgent, const QByteArray &acceptLanguage);
    void applyProxy(CURL *e);
    void applyCaFile(CURL *e);
    CURLcode transfer();
    bool waitUnlessAborted(int ms);
    FetchResult fetch(const QByteArray &url);
    FetchResult fetch(const FetchRequest &request);

    static size_t onWrite(char *data, size_t size, size_t count, void *user);
    static size_t onHeader(char *data, size_t size, size_t count, void *user);
    static curl_socket_t onOpenSocket(void *user, curlsocktype purpose, curl_sockaddr *address);
    static int onSocketOption(void *user, curl_socket_t socket, curlsocktype purpose);
    static int onCloseSocket(void *user, curl_socket_t socket);
    static int onPrerequest(void *user, char *, char *, int, int localPort);
    bool hasUnreadBytes(int localPort);

    Options options;
    std::atomic<bool> aborted {false};
    // Guards the multi handle between abort() on another thread and close() on the worker.
    std::mutex handleMutex;
    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headers = nullptr;
    QByteArray userAgent; // of the header list in use; empty: the default
    QByteArray acceptLanguage;
    char errorText[CURL_ERROR_SIZE] = {};

    // State of the attempt in progress.
    BodyAssembler assembler;
    qsizetype rawBytes = 0;
    bool tooLarge = false;
    bool connecting = false; // a socket was opened and no request has gone out on it yet
    // libcurl's low-speed check averages over a sliding window, so a stall after some bytes
    // would take up to twice the stall time; this measures the time since the last byte.
    bool awaitingBytes = false; // a request is out and its response is not complete
    bool stalled = false;
    int retryAfter = -1;
    std::chrono::steady_clock::time_point lastByte;
    bool staleConnection = false; // the request was not sent: its kept connection had bytes
    bool noDescriptors = false; // a socket could not be made: the open-file limit

    // Every socket libcurl holds open, and whether a request has gone out on it.
    struct OpenSocket
    {
        curl_socket_t fd;
        bool asked;
    };
    std::vector<OpenSocket> sockets;
    std::optional<QByteArray> proxy; // kept alive for libcurl, which holds only the pointer
    QByteArray caFile; // empty: libcurl's bundle
    QByteArray defaultCaFile; // libcurl's bundle, read at open; empty when it has none
    bool keepErrorBody = false; // of the fetch in progress
};

bool PageSession::Impl::open()
{
    if (easy)
        return true;
    CURLM *newMulti = curl_multi_init();
    CURL *newEasy = curl_easy_init();
    curl_slist *list = clientHeaders(userAgent, acceptLanguage);
    if (!newMulti || !newEasy || !list) {
        curl_slist_free_all(list);
        curl_easy_cleanup(newEasy);
        curl_multi_cleanup(newMulti);
        return false;
    }
    headers = list;

    curl_multi_setopt(newMulti, CURLMOPT_MAXCONNECTS, long(options.keptConnections));
    CURL *e = newEasy;
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(options.stallSeconds));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Replaces libcurl's own Accept; no User-Agent of libcurl's is added.
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, headers);
    // Every encoding libcurl can undo is offered, and the page arrives decoded.
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    // A cookie jar in memory for the session's life: a consent or verification cookie a
    // service sets is sent back on the next request.
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::onWrite);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &Impl::onSocketOption);
    curl_easy_setopt(e, CURLOPT_SOCKOPTDATA, this);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Impl::onOpenSocket);
    curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETFUNCTION, &Impl::onCloseSocket);
    curl_easy_setopt(e, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, &Impl::onPrerequest);
    curl_easy_setopt(e, CURLOPT_PREREQDATA, this);
    if (options.share)
        curl_easy_setopt(e, CURLOPT_SHARE, options.share->handle());
    // Setting no file would trust no bundle at all, so going back to the default needs its name.
    char *bundle = nullptr;
    if (curl_easy_getinfo(e, CURLINFO_CAINFO, &bundle) == CURLE_OK && bundle)
        defaultCaFile = bundle;
    applyProxy(e);
    applyCaFile(e);

    std::lock_guard lock(handleMutex);
    multi = newMulti;
    easy = newEasy;
    return true;
}

bool PageSession::Impl::applyHeaders(const QByteArray &agent, const QByteArray &languages)
{
    if (agent == userAgent && languages == acceptLanguage)
        return true;
    userAgent = agent;
    acceptLanguage = languages;
    // Before open() there is no list yet: open() makes it from these.
    if (!easy)
        return true;
    curl_slist *list = clientHeaders(agent, languages);
    if (!list)
        return false;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    curl_slist_free_all(headers);
    headers = list;
    return true;
}

void PageSession::Impl::applyProxy(CURL *e)
{
    // A null text gives libcurl's default: the proxy the environment names.
    curl_easy_setopt(e, CURLOPT_PROXY, proxy ? proxy->constData() : nullptr);
    // libcurl reads no_proxy from the environment even for a proxy set here; a proxy chosen
    // by the user carries every request.
    const bool chosen = proxy && !proxy->isEmpty();
    curl_easy_setopt(e, CURLOPT_NOPROXY, chosen ? "" : nullptr);
}

void PageSession::Impl::applyCaFile(CURL *e)
{
    const QByteArray &file = caFile.isEmpty() ? defaultCaFile : caFile;
    const char *path = file.isEmpty() ? nullptr : file.constData();
    curl_easy_setopt(e, CURLOPT_CAINFO, path);
    curl_easy_setopt(e, CURLOPT_PROXY_CAINFO, path);
}

void PageSession::Impl::close()
{
    CURLM *oldMulti = nullptr;
    {
        std::lock_guard lock(handleMutex);
        oldMulti = multi;
        multi = nullptr;
    }
    // The easy handle is never left in the multi handle between fetches.
    curl_multi_cleanup(oldMulti);
    curl_easy_cleanup(easy);
    easy = nullptr;
    curl_slist_free_all(headers);
    headers = nullptr;
}

size_t PageSession::Impl::onWrite(char *data, size_t size, size_t count, void *user)
{
    auto *self = static_cast<Impl *>(user);
    const auto bytes = qsizetype(size * count);
    if (self->aborted.load())
        return 0;
    if (bytes > self->options.maxBodyBytes - self->rawBytes) {
        self->tooLarge = true;
        return 0;
    }
    self->rawBytes += bytes;
    self->lastByte = std::chrono::steady_clock::now();
    self->assembler.feed(data, bytes);
    return size_t(bytes);
}

size_t PageSession::Impl::onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *self = static_cast<Impl *>(user);
    const size_t bytes = size * count;
    self->lastByte = std::chrono::steady_clock::now();
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/"))
        self->retryAfter = -1; // a new response of the chain
    else if (line.toLower().startsWith("retry-after:"))
        self->retryAfter = retryAfterSeconds(line.mid(12).trimmed());
    const bool blockEnds = (bytes == 2 && data[0] == '\r') || (bytes == 1 && data[0] == '\n');
    if (blockEnds) {
        long status = 0;
        curl_easy_getinfo(self->easy, CURLINFO_RESPONSE_CODE, &status);
        // A redirect is followed next: name look-up and connect have their own limits.
        if (status >= 300 && status < 400)
            self->awaitingBytes = false;
    }
    return bytes;
}

curl_socket_t PageSession::Impl::onOpenSocket(void *user, curlsocktype, curl_sockaddr *address)
{
    auto *self = static_cast<Impl *>(user);
    const curl_socket_t fd = openSocket(address->family, address->socktype, address->protocol);
    if (fd == CURL_SOCKET_BAD && outOfDescriptors())
        self->noDescriptors = true;
    return fd;
}

int PageSession::Impl::onSocketOption(void *user, curl_socket_t socket, curlsocktype purpose)
{
    auto *self = static_cast<Impl *>(user);
    self->connecting = true;
    self->awaitingBytes = false;
    if (purpose == CURLSOCKTYPE_IPCXN)
        self->sockets.push_back({socket, false});
    return CURL_SOCKOPT_OK;
}

int PageSession::Impl::onCloseSocket(void *user, curl_socket_t socket)
{
    auto *self = static_cast<Impl *>(user);
    std::erase_if(self->sockets, [socket](const OpenSocket &s) { return s.fd == socket; });
    return closeSocket(socket);
}

// A kept connection is reused only when nothing arrived on it since its last response. libcurl
// takes such a connection for alive (its check only sees a closed socket), and the bytes waiting
// there (a reply sent unasked, a 408 before the server's close) would then be read as the answer
// to the request about to go out. A fresh connection is not looked at: what a TLS server sends
// after the handshake is no answer to anything.
bool PageSession::Impl::hasUnreadBytes(int localPort)
{
    for (OpenSocket &open : sockets) {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (::getsockname(open.fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            continue;
        int port = -1;
        if (address.ss_family == AF_INET)
            port = ntohs(reinterpret_cast<const sockaddr_in &>(address).sin_port);
        else if (address.ss_family == AF_INET6)
            port = ntohs(reinterpret_cast<const sockaddr_in6 &>(address).sin6_port);
        if (port != localPort)
            continue;
        const bool used = open.asked;
        open.asked = true;
        return used && isReadable(open.fd);
    }
    return false;
}

int PageSession::Impl::onPrerequest(void *user, char *, char *, int, int localPort)
{
    auto *self = static_cast<Impl *>(user);
    if (self->hasUnreadBytes(localPort)) {
        // Not sent; the fetch goes again on a new connection.
        self->staleConnection = true;
        return CURL_PREREQFUNC_ABORT;
    }
    self->connecting = false;
    self->awaitingBytes = true;
    self->lastByte = std::chrono::steady_clock::now();
    return CURL_PREREQFUNC_OK;
}

CURLcode PageSession::Impl::transfer()
{
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        bool done = false;
        int queued = 0;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                result = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        int waitMs = pollSliceMs;
        if (awaitingBytes) {
            const auto idle = std::chrono::steady_clock::now() - lastByte;
            const auto left = std::chrono::seconds(options.stallSeconds) - idle;
            if (left.count() <= 0) {
                stalled = true;
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            const auto leftMs = std::chrono::ceil<std::chrono::milliseconds>(left).count();
            waitMs = int(std::min<qint64>(waitMs, leftMs));
        }
        if (aborted.load() || curl_multi_poll(multi, nullptr, 0, waitMs, nullptr) != CURLM_OK
            || aborted.load()) {
            result = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
    }
    // Removing a transfer in flight drops its connection; a finished one stays in the cache.
    curl_multi_remove_handle(multi, easy);
    return result;
}

bool PageSession::Impl::waitUnlessAborted(int ms)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!aborted.load()) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return true;
        // With no transfer added this only waits: for the time, or for abort()'s wakeup.
        curl_multi_poll(
            multi, nullptr, 0, int(std::min<qint64>(left.count(), pollSliceMs)), nullptr);
    }
    return false;
}

FetchResult PageSession::Impl::fetch(const QByteArray &url)
{
    FetchResult out;
    if (aborted.load()) {
        out.failure = FetchResult::Failure::Aborted;
        out.error = QStringLiteral("aborted");
        return out;
    }
    if (!easy) {
        out.failure = FetchResult::Failure::Unreachable;
        out.error = QStringLiteral("session not open");
        return out;
    }
    curl_easy_setopt(easy, CURLOPT_URL, url.constData());

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::seconds(options.deadlineSeconds);
    const auto msLeft = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
            .count();
    };
    CURLcode result = CURLE_OK;
    bool pastDeadline = false;
    bool freshConnection = false;
    for (int attempt = 0;;) {
        assembler.reset();
        rawBytes = 0;
        tooLarge = false;
        connecting = false;
        awaitingBytes = false;
        stalled = false;
        staleConnection = false;
        noDescriptors = false;
        retryAfter = -1;
        errorText[0] = 0;
        // A server that drips a byte now and then never stalls; the deadline ends it.
        if (options.deadlineSeconds > 0)
            curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(qMax<qint64>(1, msLeft())));
        result = transfer();
        if (staleConnection && !freshConnection && !aborted.load()) {
            // Its kept connection is closed with the transfer; a new one answers this request.
            freshConnection = true;
            curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 1L);
            continue;
        }
        pastDeadline = options.deadlineSeconds > 0 && result == CURLE_OPERATION_TIMEDOUT && !stalled
            && msLeft() <= 0;
        const bool connectFailed
            = result == CURLE_COULDNT_CONNECT || (result == CURLE_OPERATION_TIMEDOUT && connecting);
        if (pastDeadline || !connectFailed || attempt++ >= options.connectRetries
            || (options.deadlineSeconds > 0 && msLeft() <= options.connectRetryDelayMs)
            || !waitUnlessAborted(options.connectRetryDelayMs))
            break;
    }
    if (freshConnection)
        curl_easy_setopt(easy, CURLOPT_FRESH_CONNECT, 0L);

    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    out.status = status;
    out.retryAfterSeconds = retryAfter;
    out.noResponse = result == CURLE_GOT_NOTHING;
    char *finalUrl = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &finalUrl) == CURLE_OK && finalUrl)
        out.finalUrl = finalUrl;
    using Failure = FetchResult::Failure;
    // A look-up fails, too, when its thread cannot get its descriptors.
    const bool localLimit = noDescriptors
        || (result == CURLE_COULDNT_RESOLVE_HOST && PageSession::descriptorsExhausted());
    if (aborted.load()) {
        out.failure = Failure::Aborted;
        out.error = QStringLiteral("aborted");
    } else if (localLimit && result != CURLE_OK) {
        out.failure = Failure::NoDescriptors;
        out.error = QStringLiteral("too many open files");
    } else if (stalled) {
        out.failure = Failure::TimeOut;
        out.error = QStringLiteral("no data for %1 s").arg(options.stallSeconds);
    } else if (pastDeadline) {
        out.failure = Failure::TimeOut;
        out.error = QStringLiteral("no whole page within %1 s").arg(options.deadlineSeconds);
    } else if (tooLarge) {
        out.failure = Failure::TooLarge;
        out.error = QStringLiteral("body over %1 bytes").arg(options.maxBodyBytes);
    } else if (result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE
        || result == CURLE_SSL_ISSUER_ERROR) {
        out.failure = Failure::Certificate;
        out.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
    } else if (result != CURLE_OK) {
        // A response that came to an end without a status is the server's answer, not ours.
        out.failure = result == CURLE_OPERATION_TIMEDOUT ? Failure::TimeOut
            : status >= 300 && status < 400              ? Failure::HttpStatus
                                                         : Failure::Unreachable;
        out.error = QString::fromLocal8Bit(errorText[0] ? errorText : curl_easy_strerror(result));
    } else if (status != 200) {
        out.failure = Failure::HttpStatus;
        out.error = QStringLiteral("HTTP status %1").arg(status);
    } else {
        out.ok = true;
    }
    if (out.ok || (keepErrorBody && status != 0 && !tooLarge && !aborted.load()))
        out.body = assembler.takeText();
    else
        assembler.reset();
    return out;
}

FetchResult PageSession::Impl::fetch(const FetchRequest &request)
{
    if (!easy || (request.headers.isEmpty() && request.method != "POST" && !request.keepErrorBody))
        return fetch(request.url);
    // The request's own lines go after the session's, so a name given twice is the request's.
    curl_slist *list = nullptr;
    for (curl_slist *h = headers; h; h = h->next)
        list = curl_slist_append(list, h->data);
    for (const QByteArray &line : request.headers)
        list = curl_slist_append(list, line.constData());
    const bool post = request.method == "POST";
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
    if (post) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
    }
    keepErrorBody = request.keepErrorBody;
    FetchResult out = fetch(request.url);
    keepErrorBody = false;
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (post)
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_slist_free_all(list);
    return out;
}

void PageSession::globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_IGN);
#endif
    });
}

PageSession::PageSession()
    : PageSession(Options())
{ }

PageSession::PageSession(const Options &options)
    : d(std::make_unique<Impl>(options))
{ }

PageSession::~PageSession()
{
    d->close();
}

bool PageSession::descriptorsExhausted()
{
#ifdef Q_OS_WIN
    return false; // no per-process descriptor limit of this kind
#else
    const int probe = ::fcntl(0, F_DUPFD_CLOEXEC, 0);
    if (probe >= 0) {
        ::close(probe);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
#endif
}

bool PageSession::open()
{
    return !d->aborted.load() && d->open();
}

FetchResult PageSession::fetch(const QByteArray &url)
{
    return d->fetch(url);
}

FetchResult PageSession::fetch(const FetchRequest &request)
{
    return d->fetch(request);
}

bool PageSession::close()
{
    d->close();
    return true;
}

void PageSession::setDeadlineSeconds(int seconds)
{
    d->options.deadlineSeconds = qMax(0, seconds);
}

QByteArray PageSession::defaultUserAgent()
{
    return QByteArrayLiteral("Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                             "(KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36");
}

void PageSession::setClientHeaders(const QByteArray &userAgent, const QByteArray &acceptLanguage)
{
    d->applyHeaders(userAgent, acceptLanguage);
}

void PageSession::setCaFile(const QByteArray &path)
{
    d->caFile = path;
    if (d->easy)
        d->applyCaFile(d->easy);
}

void PageSession::setProxy(const std::optional<QByteArray> &proxy)
{
    d->proxy = proxy;
    if (d->easy)
        d->applyProxy(d->easy);
}

bool PageSession::isOpen() const
{
    return d->easy != nullptr;
}

void PageSession::abort()
{
    d->aborted.store(true);
    std::lock_guard lock(d->handleMutex);
    if (d->multi)
        curl_multi_wakeup(d->multi);
}

bool PageSession::isAborted() const
{
    return d->aborted.load();
}

QByteArray PageSession::assembleBody(const QByteArray &raw)
{
    BodyAssembler assembler;
    assembler.feed(raw);
    return assembler.takeText();
}
