/*
 * Runs a ServiceEmulator on a thread of its own and gives the owner plain blocking calls to it.
 * start() creates the emulator, moves it over and waits until it has tried to listen, so the port
 * is settled when the constructor returns. The destructor goes the opposite way: close, move back,
 * end the thread, delete. The setters and getters in between are direct calls from the caller's
 * thread.
 */
#include "emulator/emulatorthread.h"

#include "emulator/serviceemulator.h"

#include <QSslConfiguration>

EmulatorThread::EmulatorThread()
{
    start(nullptr);
}

EmulatorThread::EmulatorThread(const QSslConfiguration &tls)
    : m_tls(true)
{
    start(&tls);
}

void EmulatorThread::start(const QSslConfiguration *tls)
{
    m_thread.setObjectName(QStringLiteral("emulator"));
    m_thread.start();
    m_emulator = new ServiceEmulator;
    // Works only because the emulator has no parent: Qt refuses to move an object that has one.
    m_emulator->moveToThread(&m_thread);
    // The server's sockets must be made on the thread that serves them.
    QMetaObject::invokeMethod(
        m_emulator,
        [this, tls] {
            if (tls)
                m_emulator->serveTls(*tls);
            // If listening fails, m_port stays 0 and isListening() reports false. The blocking
            // call makes the port visible to the caller without a lock, and keeps the tls pointer
            // valid while the lambda uses it.
            if (m_emulator->listen(0))
                m_port = m_emulator->port();
        },
        Qt::BlockingQueuedConnection);
}

EmulatorThread::~EmulatorThread()
{
    // An object can be moved only from the thread it lives on, so the lambda pushes the emulator
    // back to the destroying thread. That thread must not be the emulator's own, or the blocking
    // call would deadlock.
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(
        m_emulator,
        [this, home] {
            m_emulator->close();
            m_emulator->moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    // Comes after the lambda, which needs a running event loop to be executed.
    m_thread.quit();
    m_thread.wait();
    delete m_emulator;
}

QByteArray EmulatorThread::hostAndPort() const
{
    return QByteArrayLiteral("127.0.0.1:") + QByteArray::number(m_port);
}

QByteArray EmulatorThread::url(const QByteArray &target) const
{
    return (m_tls ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://")) + hostAndPort()
        + target;
}

ServiceHosts EmulatorThread::hosts() const
{
    return ServiceHosts::allAt(
        m_tls ? QByteArrayLiteral("https://") + hostAndPort() : hostAndPort());
}

// Not queued to the emulator's thread, like the calls below, so the state they touch is shared
// between two threads.
void EmulatorThread::setOptions(const EmulatorOptions &options)
{
    m_emulator->setOptions(options);
}

void EmulatorThread::setStatusOverride(int status)
{
    m_emulator->setStatusOverride(status);
}

void EmulatorThread::setRedirectAll(bool on)
{
    m_emulator->setRedirectAll(on);
}

void EmulatorThread::setLatencyMs(int ms)
{
    m_emulator->setLatencyMs(ms);
}

void EmulatorThread::setNoMarkers(bool on)
{
    m_emulator->setNoMarkers(on);
}

void EmulatorThread::setLayout(const QByteArray &name)
{
    m_emulator->setLayout(name);
}

int EmulatorThread::requestCount(int kind) const
{
    return m_emulator->requestCount(kind);
}

int EmulatorThread::totalRequests() const
{
    return m_emulator->totalRequests();
}

int EmulatorThread::connectionCount() const
{
    return m_emulator->connectionCount();
}

int EmulatorThread::failedHandshakes() const
{
    return m_emulator->failedHandshakes();
}

int EmulatorThread::openConnections() const
{
    return m_emulator->openConnections();
}

int EmulatorThread::peakOpenConnections() const
{
    return m_emulator->peakOpenConnections();
}

QList<QByteArray> EmulatorThread::requestLog() const
{
    return m_emulator->requestLog();
}

QList<QByteArray> EmulatorThread::paths() const
{
    QList<QByteArray> out;
    // "GET /s?wd=a HTTP/1.1" yields "/s?wd=a". A line without a space yields an empty entry, which
    // keeps the list in step with the log.
    for (const QByteArray &line : m_emulator->requestLog())
        out.append(line.split(' ').value(1));
    return out;
}

void EmulatorThread::resetStatistics()
{
    m_emulator->resetStatistics();
}
