#include "support/emulatorfixture.h"

#include "emulator/serviceemulator.h"

EmulatorFixture::EmulatorFixture()
{
    m_thread.setObjectName(QStringLiteral("emulator"));
    m_thread.start();
    m_emulator = new ServiceEmulator;
    m_emulator->moveToThread(&m_thread);
    // The server's sockets must be made on the thread that serves them.
    QMetaObject::invokeMethod(
        m_emulator,
        [this] {
            if (m_emulator->listen(0))
                m_port = m_emulator->port();
        },
        Qt::BlockingQueuedConnection);
}

EmulatorFixture::~EmulatorFixture()
{
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(
        m_emulator,
        [this, home] {
            m_emulator->close();
            m_emulator->moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_emulator;
}

QByteArray EmulatorFixture::hostAndPort() const
{
    return QByteArrayLiteral("127.0.0.1:") + QByteArray::number(m_port);
}

QByteArray EmulatorFixture::url(const QByteArray &target) const
{
    return QByteArrayLiteral("http://") + hostAndPort() + target;
}

ServiceHosts EmulatorFixture::hosts() const
{
    return ServiceHosts::allAt(hostAndPort());
}

void EmulatorFixture::setOptions(const EmulatorOptions &options)
{
    m_emulator->setOptions(options);
}

void EmulatorFixture::setStatusOverride(int status)
{
    m_emulator->setStatusOverride(status);
}

void EmulatorFixture::setRedirectAll(bool on)
{
    m_emulator->setRedirectAll(on);
}

void EmulatorFixture::setLatencyMs(int ms)
{
    m_emulator->setLatencyMs(ms);
}

void EmulatorFixture::setNoMarkers(bool on)
{
    m_emulator->setNoMarkers(on);
}

int EmulatorFixture::requestCount(int kind) const
{
    return m_emulator->requestCount(kind);
}

int EmulatorFixture::totalRequests() const
{
    return m_emulator->totalRequests();
}

int EmulatorFixture::connectionCount() const
{
    return m_emulator->connectionCount();
}

int EmulatorFixture::openConnections() const
{
    return m_emulator->openConnections();
}

int EmulatorFixture::peakOpenConnections() const
{
    return m_emulator->peakOpenConnections();
}

QList<QByteArray> EmulatorFixture::requestLog() const
{
    return m_emulator->requestLog();
}

QList<QByteArray> EmulatorFixture::paths() const
{
    QList<QByteArray> out;
    for (const QByteArray &line : m_emulator->requestLog())
        out.append(line.split(' ').value(1));
    return out;
}

void EmulatorFixture::resetStatistics()
{
    m_emulator->resetStatistics();
}
