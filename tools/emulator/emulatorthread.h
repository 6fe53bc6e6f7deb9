#pragma once

#include "emulator/emulatoroptions.h"
#include "engine/servicehosts.h"

#include <QByteArray>
#include <QList>
#include <QThread>

class QSslConfiguration;
class ServiceEmulator;

// The search-service emulator on 127.0.0.1, on a free port, running on a thread of its own so
// a test or a benchmark may block its main thread in fetches or on a child process. Started by the
// constructor, stopped by the destructor. Use it as a member of a test fixture or as a local.
//
// Options and statistics may be set and read at any time from the test's thread. Given a TLS
// configuration it serves https instead (ServiceEmulator::serveTls).
class EmulatorThread
{
public:
    EmulatorThread();
    explicit EmulatorThread(const QSslConfiguration &tls);
    ~EmulatorThread();
    EmulatorThread(const EmulatorThread &) = delete;
    EmulatorThread &operator=(const EmulatorThread &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "127.0.0.1:PORT"
    QByteArray hostAndPort() const;
    // "http://127.0.0.1:PORT" ("https://" for TLS) followed by target.
    QByteArray url(const QByteArray &target) const;
    // Every service host pointed at the emulator (with "https://" for TLS); token and portal
    // domain keep their defaults.
    ServiceHosts hosts() const;

    void setOptions(const EmulatorOptions &options);
    void setStatusOverride(int status);
    void setRedirectAll(bool on);
    void setLatencyMs(int ms);
    void setNoMarkers(bool on);
    void setLayout(const QByteArray &name);

    // Requests of a kind that got their answer (302 legs not counted; 0 = browser pages).
    int requestCount(int kind) const;
    int totalRequests() const;
    int connectionCount() const;
    int failedHandshakes() const;
    int openConnections() const;
    int peakOpenConnections() const;
    // Request lines as received ("GET /s?wd=... HTTP/1.1"), and their targets.
    QList<QByteArray> requestLog() const;
    QList<QByteArray> paths() const;
    void resetStatistics();

    ServiceEmulator &emulator() const { return *m_emulator; }

private:
    void start(const QSslConfiguration *tls);

    QThread m_thread;
    ServiceEmulator *m_emulator = nullptr;
    quint16 m_port = 0;
    bool m_tls = false;
};
