#include "support/loopbackproxy.h"

#include "support/loopbacksocket.h"

#include "support/scriptedhttpserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr qsizetype maxHeadBytes = 64 * 1024;
constexpr int connectTimeoutMs = 2000;

struct Target
{
    QByteArray host;
    quint16 port = 0;
};

// "127.0.0.1:8080" into its parts; false for anything else.
bool parseAuthority(const QByteArray &authority, Target *target)
{
    const qsizetype colon = authority.lastIndexOf(':');
    if (colon <= 0)
        return false;
    bool ok = false;
    const uint port = authority.mid(colon + 1).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return false;
    target->host = authority.left(colon);
    target->port = quint16(port);
    return true;
}

// A connection to 127.0.0.1:port, or -1.
int connectToLoopback(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        pollfd p {fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (errno != EINPROGRESS || ::poll(&p, 1, connectTimeoutMs) <= 0
            || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

QByteArray headerValue(const QList<QPair<QByteArray, QByteArray>> &headers, const char *name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QList<QPair<QByteArray, QByteArray>> parseHeaders(const QList<QByteArray> &lines)
{
    QList<QPair<QByteArray, QByteArray>> headers;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    return headers;
}

// The head's lines without their line ends.
QList<QByteArray> headLines(const QByteArray &head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray answer(int status, const char *reason, const QByteArray &extraHeaders = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n" + extraHeaders
        + "Content-Length: 0\r\n\r\n";
}

} // namespace

struct LoopbackProxy::Request
{
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
};

LoopbackProxy::LoopbackProxy()
{
    m_listenFd = ScriptedHttpServer::listenOnLoopback(0, 64, &m_port);
    if (m_listenFd < 0)
        return;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackProxy::~LoopbackProxy()
{
    m_stopping = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // No thread is added once the accept loop has ended.
    for (auto &thread : m_threads)
        thread.join();
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

QByteArray LoopbackProxy::url(const QByteArray &user, const QByteArray &password) const
{
    QByteArray userInfo;
    if (!user.isEmpty())
        userInfo = user.toPercentEncoding() + ':' + password.toPercentEncoding() + '@';
    return "http://" + userInfo + "127.0.0.1:" + QByteArray::number(m_port);
}

void LoopbackProxy::requireCredentials(const QByteArray &user, const QByteArray &password)
{
    std::lock_guard lock(m_mutex);
    m_expectedAuthorization = "Basic " + QByteArray(user + ':' + password).toBase64();
}

QList<QByteArray> LoopbackProxy::requestLines() const
{
    std::lock_guard lock(m_mutex);
    return m_requestLines;
}

void LoopbackProxy::acceptLoop()
{
    while (!m_stopping) {
        pollfd p {m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, LoopbackSocket::kSliceMs) <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        if (m_refusing || m_active.load() >= kMaxConnections) {
            ++m_refused;
            ::close(fd);
            continue;
        }
        ++m_active;
        std::lock_guard lock(m_mutex);
        m_threads.emplace_back([this, fd] {
            serve(fd);
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
            --m_active;
        });
    }
}

bool LoopbackProxy::readSome(int fd, QByteArray &buffer)
{
    return LoopbackSocket::readSome(fd, buffer, m_stopping);
}

bool LoopbackProxy::sendAll(int fd, const QByteArray &bytes)
{
    return LoopbackSocket::sendAll(fd, bytes, m_stopping);
}

bool LoopbackProxy::readHead(int fd, QByteArray &buffer, QByteArray *head)
{
    qsizetype end = -1;
    while ((end = buffer.indexOf("\r\n\r\n")) < 0) {
        if (buffer.size() > maxHeadBytes || !readSome(fd, buffer))
            return false;
    }
    *head = buffer.left(end + 4);
    buffer.remove(0, end + 4);
    return true;
}

bool LoopbackProxy::authorized(const Request &request) const
{
    std::lock_guard lock(m_mutex);
    return m_expectedAuthorization.isEmpty()
        || headerValue(request.headers, "Proxy-Authorization") == m_expectedAuthorization;
}

void LoopbackProxy::serve(int client)
{
    QByteArray buffer;
    while (!m_stopping) {
        QByteArray head;
        if (!readHead(client, buffer, &head))
            return;
        const QList<QByteArray> lines = headLines(head);
        const QList<QByteArray> parts = lines.value(0).split(' ');
        {
            std::lock_guard lock(m_mutex);
            m_requestLines.append(lines.value(0));
        }
        if (parts.size() != 3) {
            sendAll(client, answer(400, "Bad Request"));
            return;
        }
        const Request request {parts[0], parts[1], parseHeaders(lines)};
        if (!authorized(request)) {
            ++m_denied;
            // The client may try again with credentials on the same connection.
            if (!sendAll(client,
                    answer(407, "Proxy Authentication Required",
                        "Proxy-Authenticate: Basic realm=\"loopback\"\r\n")))
                return;
            continue;
        }
        if (request.method == "CONNECT") {
            tunnel(client, buffer, request);
            return;
        }
        if (!forward(client, buffer, request))
            return;
    }
}

void LoopbackProxy::tunnel(int client, QByteArray &clientBuffer, const Request &request)
{
    Target target;
    if (!parseAuthority(request.target, &target) || target.host != "127.0.0.1") {
        ++m_denied;
        sendAll(client, answer(403, "Forbidden"));
        return;
    }
    const int upstream = connectToLoopback(target.port);
    if (upstream < 0) {
        sendAll(client, answer(502, "Bad Gateway"));
        return;
    }
    ++m_tunnels;
    if (sendAll(client, "HTTP/1.1 200 Connection established\r\n\r\n")
        && sendAll(upstream, clientBuffer)) {
        // Bytes both ways until either side closes.
        pollfd p[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        while (!m_stopping) {
            const int ready = ::poll(p, 2, LoopbackSocket::kSliceMs);
            if (ready < 0)
                break;
            if (ready == 0)
                continue;
            bool open = true;
            for (int i = 0; i < 2 && open; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char chunk[16384];
                const ssize_t n = ::recv(p[i].fd, chunk, sizeof chunk, 0);
                open = n > 0 && sendAll(p[1 - i].fd, QByteArray(chunk, n));
            }
            if (!open)
                break;
        }
    }
    ::shutdown(upstream, SHUT_RDWR);
    ::close(upstream);
}

bool LoopbackProxy::forward(int client, QByteArray &clientBuffer, const Request &request)
{
    Target target;
    const QByteArray prefix = "http://";
    const QByteArray rest = request.target.mid(prefix.size());
    const qsizetype slash = rest.indexOf('/');
    const QByteArray path = slash >= 0 ? rest.mid(slash) : QByteArray("/");
    if (!request.target.startsWith(prefix) || !parseAuthority(rest.left(slash), &target)
        || target.host != "127.0.0.1") {
        ++m_denied;
        return sendAll(client, answer(403, "Forbidden"));
    }
    const qint64 bodyLength = headerValue(request.headers, "Content-Length").toLongLong();
    while (clientBuffer.size() < bodyLength) {
        if (!readSome(client, clientBuffer))
            return false;
    }
    const QByteArray body = clientBuffer.left(bodyLength);
    clientBuffer.remove(0, bodyLength);

    // One upstream connection per request, in origin form, without the proxy's own headers.
    QByteArray out = request.method + ' ' + path + " HTTP/1.1\r\n";
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Proxy-Authorization", Qt::CaseInsensitive) != 0
            && name.compare("Proxy-Connection", Qt::CaseInsensitive) != 0
            && name.compare("Connection", Qt::CaseInsensitive) != 0)
            out += name + ": " + value + "\r\n";
    }
    out += "Connection: close\r\n\r\n" + body;
    const int upstream = connectToLoopback(target.port);
    if (upstream < 0)
        return sendAll(client, answer(502, "Bad Gateway"));
    ++m_forwarded;
    const bool keepClient
        = sendAll(upstream, out) && relayResponse(upstream, client, request.method);
    ::shutdown(upstream, SHUT_RDWR);
    ::close(upstream);
    return keepClient;
}

bool LoopbackProxy::relayResponse(int upstream, int client, const QByteArray &method)
{
    QByteArray buffer;
    QByteArray head;
    if (!readHead(upstream, buffer, &head)) {
        // The target closed without a response: so does the proxy, as the target did.
        return false;
    }
    const QList<QByteArray> lines = headLines(head);
    const int status = lines.value(0).split(' ').value(1).toInt();
    const auto headers = parseHeaders(lines);
    if (!sendAll(client, head))
        return false;
    const bool closes
        = headerValue(headers, "Connection").compare("close", Qt::CaseInsensitive) == 0;
    if (method == "HEAD" || status / 100 == 1 || status == 204 || status == 304)
        return !closes;
    if (headerValue(headers, "Transfer-Encoding").toLower().contains("chunked"))
        return relayChunked(upstream, buffer, client) && !closes;
    const QByteArray length = headerValue(headers, "Content-Length");
    if (!length.isEmpty())
        return relayCount(upstream, buffer, client, length.toLongLong()) && !closes;
    // A body that ends where the connection ends ends the client's connection too.
    relayCount(upstream, buffer, client, -1);
    return false;
}

bool LoopbackProxy::relayCount(int upstream, QByteArray &buffer, int client, qint64 bytes)
{
    // bytes < 0: until the target closes.
    while (bytes != 0) {
        if (buffer.isEmpty() && !readSome(upstream, buffer))
            return bytes < 0;
        const qsizetype take
            = bytes < 0 ? buffer.size() : qsizetype(qMin<qint64>(bytes, buffer.size()));
        if (!sendAll(client, buffer.left(take)))
            return false;
        buffer.remove(0, take);
        if (bytes > 0)
            bytes -= take;
    }
    return true;
}

bool LoopbackProxy::relayLine(int upstream, QByteArray &buffer, int client, QByteArray *line)
{
    qsizetype end = -1;
    while ((end = buffer.indexOf("\r\n")) < 0) {
        if (buffer.size() > maxHeadBytes || !readSome(upstream, buffer))
            return false;
    }
    *line = buffer.left(end);
    const bool sent = sendAll(client, buffer.left(end + 2));
    buffer.remove(0, end + 2);
    return sent;
}

bool LoopbackProxy::relayChunked(int upstream, QByteArray &buffer, int client)
{
    for (;;) {
        QByteArray sizeLine;
        if (!relayLine(upstream, buffer, client, &sizeLine))
            return false;
        bool ok = false;
        const qint64 size = sizeLine.split(';').value(0).trimmed().toLongLong(&ok, 16);
        if (!ok || size < 0)
            return false;
        if (size == 0)
            break;
        if (!relayCount(upstream, buffer, client, size + 2)) // the data and its CR LF
            return false;
    }
    // Trailers, up to the empty line.
    for (;;) {
        QByteArray line;
        if (!relayLine(upstream, buffer, client, &line))
            return false;
        if (line.isEmpty())
            return true;
    }
}
