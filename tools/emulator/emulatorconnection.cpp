/*
 * Serves one client socket of the emulator. Arriving bytes go into the request reader, and
 * processNext() takes out one request after another, gets its reply from the emulator and either
 * writes it at once or parks it in m_pending until the timer fires. While m_busy is set nothing
 * more is taken from the reader, which keeps replies in request order. Once m_closing is set no
 * further input is read and no reply is written.
 */
#include "emulatorconnection.h"

#include "serviceemulator.h"

#include <QTcpSocket>

namespace {

QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return QByteArrayLiteral("OK");
    case 302:
        return QByteArrayLiteral("Found");
    case 400:
        return QByteArrayLiteral("Bad Request");
    case 403:
        return QByteArrayLiteral("Forbidden");
    case 404:
        return QByteArrayLiteral("Not Found");
    case 429:
        return QByteArrayLiteral("Too Many Requests");
    case 500:
        return QByteArrayLiteral("Internal Server Error");
    case 503:
        return QByteArrayLiteral("Service Unavailable");
    default:
        return QByteArrayLiteral("Status");
    }
}

} // namespace

EmulatorConnection::EmulatorConnection(QTcpSocket *socket, ServiceEmulator *emulator)
    : QObject(emulator)
    , m_socket(socket)
    , m_emulator(emulator)
{
    // Ties the socket's lifetime to this object, which deletes it along with itself.
    m_socket->setParent(this);
    m_delay.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, and a reply would beat its latency.
    m_delay.setTimerType(Qt::PreciseTimer);
    connect(&m_delay, &QTimer::timeout, this, &EmulatorConnection::sendPending);
    connect(m_socket, &QTcpSocket::readyRead, this, &EmulatorConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &EmulatorConnection::onDisconnected);
    // Data may have arrived before the signals were connected.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &EmulatorConnection::onReadyRead, Qt::QueuedConnection);
}

// A reply still held is given back before the connection reports itself closed.
EmulatorConnection::~EmulatorConnection()
{
    release();
    m_emulator->connectionClosed();
}

void EmulatorConnection::onReadyRead()
{
    if (m_closing)
        return;
    m_reader.append(m_socket->readAll());
    processNext();
}

void EmulatorConnection::onDisconnected()
{
    // deleteLater() acts only when control is back in the event loop, so until then the timer must
    // not fire and m_closing has to block late calls.
    m_delay.stop();
    release();
    m_closing = true;
    deleteLater();
}

void EmulatorConnection::processNext()
{
    // Several requests may have arrived in one read, so the loop runs until the reader needs more
    // bytes, a reply is held or the connection closes. With two requests in the buffer and a delay
    // of 200 ms on each, the first sets m_busy and the second stays in the reader; its own 200 ms
    // start only when sendPending() calls back here, so it is answered after about 400 ms.
    while (!m_busy && !m_closing) {
        HttpRequest request;
        const HttpRequestReader::Result result = m_reader.next(request);
        if (result == HttpRequestReader::Result::NeedMore)
            return;
        if (result == HttpRequestReader::Result::Bad) {
            EmulatorReply bad;
            bad.status = 400;
            bad.contentType = QByteArrayLiteral("text/plain");
            bad.body = QByteArrayLiteral("bad request\n");
            // After a malformed request the start of the next one cannot be found reliably, so the
            // connection ends here.
            write(bad, false);
            return;
        }
        m_pending = m_emulator->respond(request);
        m_pendingKeepAlive = request.keepAlive;
        if (m_pending.delayMs > 0) {
            m_busy = true;
            m_emulator->replyHeld();
            m_delay.start(m_pending.delayMs);
            return;
        }
        write(m_pending, m_pendingKeepAlive);
    }
}

void EmulatorConnection::sendPending()
{
    // Must come before processNext(), whose loop does not run while m_busy is set.
    release();
    write(m_pending, m_pendingKeepAlive);
    processNext();
}

void EmulatorConnection::write(const EmulatorReply &reply, bool keepAlive)
{
    // The client may have gone while the reply was held.
    if (m_closing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    QByteArray head = QByteArrayLiteral("HTTP/1.1 ") + QByteArray::number(reply.status) + ' '
        + reasonOf(reply.status) + QByteArrayLiteral("\r\nServer: refscope-emulator\r\n");
    if (!reply.contentType.isEmpty())
        head += QByteArrayLiteral("Content-Type: ") + reply.contentType + QByteArrayLiteral("\r\n");
    if (!reply.location.isEmpty())
        head += QByteArrayLiteral("Location: ") + reply.location + QByteArrayLiteral("\r\n");
    if (!reply.retryAfter.isEmpty())
        head += QByteArrayLiteral("Retry-After: ") + reply.retryAfter + QByteArrayLiteral("\r\n");
    // The length counts the body's bytes. On a connection that stays open it is what tells the
    // client where this reply ends.
    head += QByteArrayLiteral("Content-Length: ") + QByteArray::number(reply.body.size())
        + QByteArrayLiteral("\r\nCache-Control: private\r\nConnection: ")
        + (keepAlive ? QByteArrayLiteral("keep-alive") : QByteArrayLiteral("close"))
        + QByteArrayLiteral("\r\n\r\n");
    m_socket->write(head + reply.body);
    if (!keepAlive) {
        // Stops the loop in processNext() from answering requests still in the buffer.
        // disconnectFromHost() itself waits until the written bytes have gone out.
        m_closing = true;
        m_socket->disconnectFromHost();
    }
}

// The held reply is sent or given up.
void EmulatorConnection::release()
{
    // The timer, the disconnect and the destructor all come through here; the flag makes sure that
    // each replyHeld() is matched by exactly one replyReleased().
    if (!m_busy)
        return;
    m_busy = false;
    m_emulator->replyReleased();
}
