#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// One scripted answer of ScriptedHttpServer, sent byte for byte as described.
struct ScriptedResponse
{
    enum class Framing { ContentLength, Chunked, UntilClose };

    int status = 200;
    QByteArray reason; // empty: a standard phrase for the status
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    Framing framing = Framing::ContentLength;
    qsizetype chunkSize = 0; // body sent in pieces of this size (0: one piece)
    int delayBeforeHeadersMs = 0;
    int delayBetweenChunksMs = 0;
    qsizetype closeAfterBodyBytes = -1; // drop the connection after this many body bytes
    qsizetype stallAfterBodyBytes = -1; // send nothing more after this many, hold the connection
    bool stallBeforeHeaders = false; // read the request, then hold the connection silently
    bool closeWithoutResponse = false; // read the request, then close: no byte of an answer
    bool keepAlive = true;
    // Bytes sent unasked this long after the response (a stray reply, a 408 on an idle
    // connection), then the connection is closed when closeAfterUnasked, else kept.
    QByteArray unasked;
    int unaskedDelayMs = 0;
    bool closeAfterUnasked = false;

    static ScriptedResponse ok(const QByteArray &body);
    static ScriptedResponse withStatus(int status, const QByteArray &body = {});
    static ScriptedResponse redirect(int status, const QByteArray &location);
};

struct ReceivedRequest
{
    QByteArray requestLine; // "GET /path HTTP/1.1"
    QByteArray target; // "/path"
    QList<QPair<QByteArray, QByteArray>> headers; // in the order received, names as sent
    QByteArray raw; // the request head exactly as received, blank line included
    QByteArray body; // the body its Content-Length announced
    int connection = 0; // 1 for the first accepted connection, and so on

    // Every value of a header, names compared without regard to case.
    QList<QByteArray> values(const QByteArray &name) const;
};

struct ssl_ctx_st;
class ThrowawayCertificate;

// A scripted HTTP/1.1 server on 127.0.0.1 (ephemeral port) for transport tests: raw sockets, one
// thread per connection. Requests are answered from a queue first, then by path (query
// included), else with 404. Every wait is bounded; the destructor stops everything.
class ScriptedHttpServer
{
public:
    ScriptedHttpServer();
    // Listens on the given loopback port (0: any free port).
    explicit ScriptedHttpServer(quint16 port);
    // Speaks https (OpenSSL, blocking, the same script) with the certificate's files.
    explicit ScriptedHttpServer(const ThrowawayCertificate &certificate);
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer &) = delete;
    ScriptedHttpServer &operator=(const ScriptedHttpServer &) = delete;

    // A loopback port that nothing listens on at the moment of the call.
    static quint16 closedPort();
    // A listening socket on 127.0.0.1 (port 0: any free one); -1 on failure.
    static int listenOnLoopback(quint16 port, int backlog, quint16 *boundPort);

    bool isListening() const { return m_listenFd >= 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port><path>" ("https://" when it speaks TLS)
    QByteArray url(const QByteArray &path) const;

    void setResponse(const QByteArray &target, const ScriptedResponse &response);
    void enqueue(const ScriptedResponse &response);

    QList<ReceivedRequest> requests() const;
    int connectionCount() const { return m_connections.load(); }
    // True once the unasked bytes of n responses have gone out, false after timeoutMs.
    bool waitForUnaskedSent(int n, int timeoutMs) const;
    // True once at least n requests have arrived, false after timeoutMs.
    bool waitForRequests(int n, int timeoutMs) const;

private:
    struct Link;

    void start(quint16 port);
    void acceptLoop();
    void serve(int fd, int connection);
    void serveRequests(Link &link, int connection);
    bool readRequest(Link &link, QByteArray &buffer, ReceivedRequest &request);
    bool readSome(Link &link, QByteArray &buffer);
    ScriptedResponse responseFor(const QByteArray &target);
    bool sendAll(Link &link, const QByteArray &bytes);
    bool pause(int ms); // false when the server is stopping
    void holdUntilPeerCloses(Link &link);

    int m_listenFd = -1;
    quint16 m_port = 0;
    ssl_ctx_st *m_tls = nullptr;
    std::atomic<bool> m_stopping {false};
    std::atomic<int> m_connections {0};
    int m_unaskedSent = 0; // guarded by m_mutex

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::map<QByteArray, ScriptedResponse> m_byTarget;
    std::deque<ScriptedResponse> m_queue;
    QList<ReceivedRequest> m_requests;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};
