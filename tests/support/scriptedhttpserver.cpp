#include "support/scriptedhttpserver.h"

#include "support/loopbacksocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

} // namespace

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
    return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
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

void ScriptedHttpServer::holdUntilPeerCloses(int fd)
{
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

bool ScriptedHttpServer::sendAll(int fd, const QByteArray &bytes)
{
    return LoopbackSocket::sendAll(fd, bytes, m_stopping);
}

bool ScriptedHttpServer::readRequest(int fd, QByteArray &buffer, ReceivedRequest &request)
{
    qsizetype end = -1;
    while ((end = buffer.indexOf("\r\n\r\n")) < 0) {
        if (!LoopbackSocket::readSome(fd, buffer, m_stopping))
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
    // A request body, if any, is read and dropped.
    const qsizetype bodyLength = request.values("Content-Length").value(0).toLongLong();
    while (buffer.size() < bodyLength) {
        if (!LoopbackSocket::readSome(fd, buffer, m_stopping))
            return false;
    }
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
    using Framing = ScriptedResponse::Framing;
    QByteArray buffer;
    while (!m_stopping) {
        ReceivedRequest request;
        if (!readRequest(fd, buffer, request))
            break;
        request.connection = connection;
        const ScriptedResponse r = responseFor(request.target);
        {
            std::lock_guard lock(m_mutex);
            m_requests.append(request);
        }
        m_changed.notify_all();

        if (r.stallBeforeHeaders) {
            holdUntilPeerCloses(fd);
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
        if (!sendAll(fd, head))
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
            failed = !sendAll(fd, wire);
        }
        if (failed)
            break;
        if (cuts) {
            if (stalls)
                holdUntilPeerCloses(fd);
            break;
        }
        if (r.framing == Framing::Chunked && !sendAll(fd, "0\r\n\r\n"))
            break;
        if (closeAfter)
            break;
    }
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}
