#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <memory>

class QTcpServer;

// A TCP relay on 127.0.0.1 that holds every byte for half a round trip in each direction, as a
// server that far away would: what a client sends reaches the target oneWayMs later, and the
// answer comes back oneWayMs after the target sent it. It runs on a thread of its own, so a
// benchmark may block its main thread. It also counts the turns of the conversations: a client
// that sends after the server has answered starts a new round trip.
class DelayProxy
{
public:
    DelayProxy(quint16 targetPort, int roundTripMs);
    ~DelayProxy();
    DelayProxy(const DelayProxy &) = delete;
    DelayProxy &operator=(const DelayProxy &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // Round trips of every connection so far, and the connections.
    qint64 roundTrips() const { return m_roundTrips; }
    qint64 connections() const { return m_connections; }
    void resetStatistics();

private:
    QThread m_thread;
    QTcpServer *m_server = nullptr;
    quint16 m_port = 0;
    std::atomic<qint64> m_roundTrips {0};
    std::atomic<qint64> m_connections {0};
};
