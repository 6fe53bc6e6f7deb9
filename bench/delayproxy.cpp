/*
 * Accepts clients on a thread of its own and gives each a Relay, which holds that client's socket
 * and a second one to the target. Bytes read from one socket are queued with a due time, and a
 * single timer writes them to the other once they are due; a close travels through the same queue.
 * Relays and sockets live on the proxy's thread, so only the two counters, which are atomic, are
 * shared with the caller while it runs.
 */
#include "delayproxy.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace {

// One client's connection and its own to the target, each direction a queue of what is to be
// delivered when.
class Relay : public QObject
{
public:
    Relay(QTcpSocket *client, quint16 targetPort, int oneWayMs, std::atomic<qint64> *roundTrips,
        QObject *parent)
        : QObject(parent)
        , m_client(client)
        , m_target(new QTcpSocket(this))
        , m_oneWayNs(qint64(oneWayMs) * 1'000'000)
        , m_roundTrips(roundTrips)
    {
        // As a child of the relay, the client's socket ends with it.
        m_client->setParent(this);
        m_clock.start();
        m_timer.setSingleShot(true);
        // A coarse timer may be off by some 5 %, which would blur the delay.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { deliver(); });
        for (QTcpSocket *s : {m_client, m_target})
            s->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(m_client, &QTcpSocket::readyRead, this, [this] { take(true); });
        connect(m_target, &QTcpSocket::readyRead, this, [this] { take(false); });
        connect(m_client, &QTcpSocket::disconnected, this, [this] { ended(true); });
        connect(m_target, &QTcpSocket::disconnected, this, [this] { ended(false); });
        // A connect that is refused never emits disconnected, so the failure is turned into a
        // close here. If both signals come, ended() ignores the second.
        connect(m_target, &QTcpSocket::errorOccurred, this, [this] {
            if (m_target->state() == QAbstractSocket::UnconnectedState)
                ended(false);
        });
        // What the client sends before the target answers the connect is buffered by the socket.
        m_target->connectToHost(QHostAddress::LocalHost, targetPort);
    }

private:
    struct Chunk
    {
        qint64 dueNs = 0;
        QByteArray bytes; // empty: the sender closed
    };

    void take(bool fromClient)
    {
        QTcpSocket *from = fromClient ? m_client : m_target;
        const QByteArray bytes = from->readAll();
        // An empty chunk would be delivered as a close.
        if (bytes.isEmpty())
            return;
        // A request arriving in two pieces counts once: the first sets the flag, and only bytes
        // from the target clear it.
        if (fromClient && !m_clientsTurn) {
            m_clientsTurn = true;
            ++*m_roundTrips;
        } else if (!fromClient) {
            m_clientsTurn = false;
        }
        (fromClient ? m_toTarget : m_toClient)
            .push_back({m_clock.nsecsElapsed() + m_oneWayNs, bytes});
        schedule();
    }

    void ended(bool fromClient)
    {
        bool &closed = fromClient ? m_clientClosed : m_targetClosed;
        if (closed)
            return;
        // Bytes still unread are queued ahead of the close mark, so the other side gets them
        // first.
        take(fromClient);
        closed = true;
        (fromClient ? m_toTarget : m_toClient).push_back({m_clock.nsecsElapsed() + m_oneWayNs, {}});
        schedule();
    }

    // Sets the timer for the earlier of the two queue fronts. The delay is constant, so each queue
    // is already in order of due time.
    void schedule()
    {
        qint64 next = -1;
        for (const auto *queue : {&m_toTarget, &m_toClient}) {
            if (!queue->empty() && (next < 0 || queue->front().dueNs < next))
                next = queue->front().dueNs;
        }
        if (next < 0)
            return;
        const qint64 waitNs = next - m_clock.nsecsElapsed();
        // Rounded up so that the timer does not fire early: 2.3 ms left becomes 3 ms. A chunk
        // overdue gives 0.
        m_timer.start(int(qMax<qint64>(0, (waitNs + 999'999) / 1'000'000)));
    }

    void deliver()
    {
        const qint64 now = m_clock.nsecsElapsed();
        for (auto *queue : {&m_toTarget, &m_toClient}) {
            QTcpSocket *to = queue == &m_toTarget ? m_target : m_client;
            while (!queue->empty() && queue->front().dueNs <= now) {
                // The socket may report its end at once from here; ended() then adds to the other
                // queue, so the front popped below is still this chunk.
                if (queue->front().bytes.isEmpty())
                    to->disconnectFromHost();
                else
                    to->write(queue->front().bytes);
                queue->pop_front();
            }
        }
        // The relay goes only when both sides have closed and nothing waits for delivery.
        // deleteLater() is needed because this runs inside a signal of its own timer.
        if (m_clientClosed && m_targetClosed && m_toTarget.empty() && m_toClient.empty()) {
            deleteLater();
            return;
        }
        schedule();
    }

    QTcpSocket *m_client;
    QTcpSocket *m_target;
    qint64 m_oneWayNs;
    std::atomic<qint64> *m_roundTrips;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::deque<Chunk> m_toTarget;
    std::deque<Chunk> m_toClient;
    bool m_clientsTurn = false;
    bool m_clientClosed = false;
    bool m_targetClosed = false;
};

} // namespace

DelayProxy::DelayProxy(quint16 targetPort, int roundTripMs)
{
    m_thread.setObjectName(QStringLiteral("delay-proxy"));
    m_thread.start();
    m_server = new QTcpServer;
    m_server->moveToThread(&m_thread);
    // With m_server as context, the handler runs on the proxy's thread, where the relays must be
    // made. A round trip of 50 ms becomes 25 ms each way.
    QObject::connect(
        m_server, &QTcpServer::newConnection, m_server, [this, targetPort, roundTripMs] {
            while (QTcpSocket *client = m_server->nextPendingConnection()) {
                ++m_connections;
                new Relay(client, targetPort, roundTripMs / 2, &m_roundTrips, m_server);
            }
        });
    // The listening socket is made on the thread that serves it.
    QMetaObject::invokeMethod(
        m_server,
        [this] {
            // The constructor waits for this, so port() is settled when it returns; a failed
            // listen leaves it 0.
            if (m_server->listen(QHostAddress::LocalHost, 0))
                m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

DelayProxy::~DelayProxy()
{
    // The sockets end on the thread that made them.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    // Only now may the event loop stop: the blocking call above needs it to run the deletion,
    // which takes the relays along as children of the server.
    m_thread.quit();
    m_thread.wait();
}

void DelayProxy::resetStatistics()
{
    // Open relays keep their turn: a request already counted is not counted again after a reset.
    m_roundTrips = 0;
    m_connections = 0;
}
