#include "support/scriptedhttpserver.h"

#include "support/loopbacksocket.h"

#include "emulator/throwawaycertificate.h"

#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <chrono>
#include <cstring>

namespace {

QByteArray reasonFor(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// A TLS handshake or record that does not come within this ends the connection.
constexpr int tlsWaitSeconds = 5;

} // namespace

// One accepted connection: the socket, and its TLS session when the server speaks https.
struct ScriptedHttpServer::Link
{
    int fd = -1;
    SSL *ssl = nullptr;
};

ScriptedResponse ScriptedResponse::ok(const QByteArray &body)
{
    return withStatus(200, body);
}

ScriptedResponse ScriptedResponse::withStatus(int status, const QByteArray &body)
{
    ScriptedResponse response;
    response.status = status;
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::redirect(int status, const QByteArray &location)
{
    ScriptedResponse response = withStatus(status, "moved");
    response.headers.append({"Location", location});
    return response;
}

QList<QByteArray> ReceivedRequest::values(const QByteArray &name) const
{
    QList<QByteArray> out;
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            out.append(value);
    }
    return out;
}

ScriptedHttpServer::ScriptedHttpServer()
    : ScriptedHttpServer(0)
{ }

int ScriptedHttpServer::listenOnLoopback(quint16 port, int backlog, quint16 *boundPort)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof address;
    const int reuse = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, backlog) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *boundPort = ntohs(address.sin_port);
    return fd;
}

ScriptedHttpServer::ScriptedHttpServer(quint16 port)
{
    start(port);
}

ScriptedHttpServer::ScriptedHttpServer(const ThrowawayCertificate &certificate)
{
    SSL_CTX *context = SSL_CTX_new(TLS_server_method());
    const QByteArray certificateFile = QFile::encodeName(certificate.certificatePath());
    const QByteArray keyFile = QFile::encodeName(certificate.keyPath());
    if (!context || !certificate.isValid()
        || SSL_CTX_use_certificate_file(context, certificateFile.constData(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(context, keyFile.constData(), SSL_FILETYPE_PEM) != 1) {
        SSL_CTX_free(context);
        ERR_clear_error();
        return; // not listening
    }
    m_tls = context;
    start(0);
}

void ScriptedHttpServer::start(quint16 port)
{
    m_listenFd = listenOnLoopback(port, 64, &m_port);
    if (m_listenFd < 0)
        return;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // No thread is added once the accept loop has ended.
    for (auto &thread : m_threads)
        thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
    SSL_CTX_free(m_tls);
}

quint16 ScriptedHttpServer::closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    quint16 port = 0;
    // Bound but never listening, then closed: connects to it are refused.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

QByteArray ScriptedHttpServer::url(const QByteArray &path) const
{
    return (m_tls ? "https://127.0.0.1:" : "http://127.0.0.1:") + QByteArray::number(m_port) + path;
}

void ScriptedHttpServer::setResponse(const QByteArray &target, const ScriptedResponse &response)
{
    std::lock_guard lock(m_mutex);
    m_byTarget[target] = response;
}

void ScriptedHttpServer::enqueue(const ScriptedResponse &response)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(response);
}

QList<ReceivedRequest> ScriptedHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

bool ScriptedHttpServer::waitForRequests(int n, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return m_requests.size() >= n; });
}

bool ScriptedHttpServer::waitForUnaskedSent(int n, int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [&] { return m_unaskedSent >= n; });
}

void ScriptedHttpServer::acceptLoop()
{
    while (!m_stopping) {
        pollfd p {m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, LoopbackSocket::kSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int connection = ++m_connections;
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([this, fd, connection] { serve(fd, connection); });
    }
}

bool ScriptedHttpServer::pause(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_changed.wait_for(
        lock, std::chrono::milliseconds(ms), [&] { return m_stopping.load(); });
}

void ScriptedHttpServer::holdUntilPeerCloses(Link &link)
{
    // Raw reads are enough to see the peer go, TLS or not.
    const int fd = link.fd;
    char scratch[4096];
    while (!m_stopping) {
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, LoopbackSocket::kSliceMs);
        if (ready < 0)
            return;
        if (ready > 0 && ::recv(fd, scratch, sizeof scratch, 0) <= 0)
            return;
    }
}

bool ScriptedHttpServer::sendAll(Link &link, const QByteArray &bytes)
{
    if (!link.ssl)
        return LoopbackSocket::sendAll(link.fd, bytes, m_stopping);
    // Blocking, bounded by the socket's send time-out.
    return m_stopping ? false
                      : bytes.isEmpty()
            || SSL_write(link.ssl, bytes.constData(), int(bytes.size())) == int(bytes.size());
}

bool ScriptedHttpServer::readSome(Link &link, QByteArray &buffer)
{
    if (!link.ssl)
        return LoopbackSocket::readSome(link.fd, buffer, m_stopping);
    while (!m_stopping) {
        if (SSL_pending(link.ssl) == 0) {
            pollfd p {link.fd, POLLIN, 0};
            const int ready = ::poll(&p, 1, LoopbackSocket::kSliceMs);
            if (ready < 0)
                return false;
            if (ready == 0)
                continue;
        }
        char chunk[16384];
        const int n = SSL_read(link.ssl, chunk, int(sizeof chunk));
        if (n > 0) {
            buffer.append(chunk, n);
            return true;
        }
        // Readable but no whole record yet (or a session ticket only): look again.
        if (SSL_get_error(link.ssl, n) != SSL_ERROR_WANT_READ)
            return false;
    }
    return false;
}

bool ScriptedHttpServer::readRequest(Link &link, QByteArray &buffer, ReceivedRequest &request)
{
    qsizetype end = -1;
    while ((end = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!readSome(link, buffer))
            return false;
    }
    request.raw = buffer.left(end + 4);
    buffer.remove(0, end + 4);

    const QList<QByteArray> lines = request.raw.left(end).split('\n');
    request.requestLine = lines.value(0).trimmed();
    request.target = request.requestLine.split(' ').value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    // A request body, if any, is kept with the request.
    const qsizetype bodyLength = request.values("Content-Length").value(0).toLongLong();
    while (buffer.size() < bodyLength) {
        if (!readSome(link, buffer))
            return false;
    }
    request.body = buffer.left(bodyLength);
    buffer.remove(0, bodyLength);
    return true;
}

ScriptedResponse ScriptedHttpServer::responseFor(const QByteArray &target)
{
    std::lock_guard lock(m_mutex);
    if (!m_queue.empty()) {
        ScriptedResponse response = m_queue.front();
        m_queue.pop_front();
        return response;
    }
    const auto found = m_byTarget.find(target);
    if (found != m_byTarget.end())
        return found->second;
    return ScriptedResponse::withStatus(404, "not found");
}

void ScriptedHttpServer::serve(int fd, int connection)
{
    Link link {fd, nullptr};
    if (m_tls) {
        // The handshake and every TLS record wait at most this long.
        const timeval limit {tlsWaitSeconds, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        link.ssl = SSL_new(m_tls);
        if (link.ssl && SSL_set_fd(link.ssl, fd) == 1 && SSL_accept(link.ssl) == 1)
            serveRequests(link, connection);
        if (link.ssl)
            SSL_shutdown(link.ssl);
        SSL_free(link.ssl);
        ERR_clear_error();
    } else {
        serveRequests(link, connection);
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

void ScriptedHttpServer::serveRequests(Link &link, int connection)
{
    using Framing = ScriptedResponse::Framing;
    QByteArray buffer;
    while (!m_stopping) {
        ReceivedRequest request;
        if (!readRequest(link, buffer, request))
            break;
        request.connection = connection;
        const ScriptedResponse r = responseFor(request.target);
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        m_changed.notify_all();

        if (r.stallBeforeHeaders) {
            holdUntilPeerCloses(link);
            break;
        }
        if (r.closeWithoutResponse)
            break;
        if (r.delayBeforeHeadersMs > 0 && !pause(r.delayBeforeHeadersMs))
            break;

        const bool closeAfter = !r.keepAlive || r.framing == Framing::UntilClose;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.status) + ' '
            + (r.reason.isEmpty() ? reasonFor(r.status) : r.reason) + "\r\n";
        for (const auto &[name, value] : r.headers)
            head += name + ": " + value + "\r\n";
        if (r.framing == Framing::ContentLength)
            head += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
        else if (r.framing == Framing::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        if (closeAfter)
            head += "Connection: close\r\n";
        head += "\r\n";
        if (!sendAll(link, head))
            break;

        // Body bytes go out piece by piece; a stall or close point ends the body early.
        const bool stalls = r.stallAfterBodyBytes >= 0;
        const bool cuts = stalls || r.closeAfterBodyBytes >= 0;
        const qsizetype cutAt = cuts
            ? qMin(r.body.size(), stalls ? r.stallAfterBodyBytes : r.closeAfterBodyBytes)
            : r.body.size();
        const qsizetype pieceSize
            = r.chunkSize > 0 ? r.chunkSize : qMax<qsizetype>(1, r.body.size());
        bool failed = false;
        for (qsizetype at = 0; at < cutAt && !failed; at += pieceSize) {
            if (at > 0 && r.delayBetweenChunksMs > 0 && !pause(r.delayBetweenChunksMs)) {
                failed = true;
                break;
            }
            const QByteArray piece = r.body.mid(at, pieceSize);
            const qsizetype allowed = qMin(piece.size(), cutAt - at);
            QByteArray wire;
            if (r.framing == Framing::Chunked)
                wire = QByteArray::number(piece.size(), 16) + "\r\n";
            wire += piece.left(allowed);
            if (r.framing == Framing::Chunked && allowed == piece.size())
                wire += "\r\n";
            failed = !sendAll(link, wire);
        }
        if (failed)
            break;
        if (cuts) {
            if (stalls)
                holdUntilPeerCloses(link);
            break;
        }
        if (r.framing == Framing::Chunked && !sendAll(link, "0\r\n\r\n"))
            break;
        if (closeAfter)
            break;
        if (!r.unasked.isEmpty()) {
            if (!pause(r.unaskedDelayMs) || !sendAll(link, r.unasked))
                break;
            {
                std::lock_guard lock(m_mutex);
                ++m_unaskedSent;
            }
            m_changed.notify_all();
            if (r.closeAfterUnasked)
                break;
        }
    }
}
