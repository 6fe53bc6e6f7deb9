#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

// A small HTTP proxy on 127.0.0.1 (ephemeral port) for tests, on threads of its own: forwards
// absolute-form requests ("GET http://127.0.0.1:PORT/path HTTP/1.1") and opens CONNECT tunnels,
// to 127.0.0.1 targets only (any other gets 403). It can ask for Basic credentials (407
// without them) and can refuse every connection (closed at once, as a proxy that is down). At
// most kMaxConnections at once; every wait is bounded; the destructor stops everything.
class LoopbackProxy
{
public:
    static constexpr int kMaxConnections = 64;

    LoopbackProxy();
    ~LoopbackProxy();
    LoopbackProxy(const LoopbackProxy &) = delete;
    LoopbackProxy &operator=(const LoopbackProxy &) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>"; with a user, "http://user:password@127.0.0.1:<port>" with both
    // percent-encoded.
    QByteArray url(const QByteArray &user = {}, const QByteArray &password = {}) const;

    // From now on every request needs "Proxy-Authorization: Basic" with these.
    void requireCredentials(const QByteArray &user, const QByteArray &password);
    // While on, every new connection is closed before a byte is read.
    void setRefusing(bool refusing) { m_refusing = refusing; }

    int forwardedRequests() const { return m_forwarded.load(); }
    int tunnels() const { return m_tunnels.load(); }
    int refusedConnections() const { return m_refused.load(); }
    int deniedRequests() const { return m_denied.load(); } // answered 403 or 407
    // Every request line received, in order ("GET http://... HTTP/1.1", "CONNECT h:p HTTP/1.1").
    QList<QByteArray> requestLines() const;

private:
    struct Request;

    void acceptLoop();
    void serve(int client);
    bool readHead(int fd, QByteArray &buffer, QByteArray *head);
    bool readSome(int fd, QByteArray &buffer);
    bool sendAll(int fd, const QByteArray &bytes);
    bool authorized(const Request &request) const;
    void tunnel(int client, QByteArray &clientBuffer, const Request &request);
    // Forwards one request and its response; false when the client connection must end.
    bool forward(int client, QByteArray &clientBuffer, const Request &request);
    bool relayResponse(int upstream, int client, const QByteArray &method);
    bool relayCount(int upstream, QByteArray &buffer, int client, qint64 bytes);
    bool relayChunked(int upstream, QByteArray &buffer, int client);
    bool relayLine(int upstream, QByteArray &buffer, int client, QByteArray *line);

    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stopping {false};
    std::atomic<bool> m_refusing {false};
    std::atomic<int> m_active {0};
    std::atomic<int> m_forwarded {0};
    std::atomic<int> m_tunnels {0};
    std::atomic<int> m_refused {0};
    std::atomic<int> m_denied {0};

    mutable std::mutex m_mutex;
    QByteArray m_expectedAuthorization; // "Basic ..."; empty: none needed
    QList<QByteArray> m_requestLines;
    std::vector<std::thread> m_threads;
    std::thread m_acceptThread;
};
