#pragma once

#include "emulatorreply.h"
#include "httprequestreader.h"

#include <QObject>
#include <QTimer>

class QTcpSocket;
class ServiceEmulator;

// One client connection: reads its requests one after another, asks the emulator for each
// reply and writes it, held back by a timer when the reply asks for a delay. Keeps the
// connection open between requests unless the client or a bad request closes it. Deletes
// itself when the client goes away.
class EmulatorConnection : public QObject
{
    Q_OBJECT
public:
    EmulatorConnection(QTcpSocket *socket, ServiceEmulator *emulator);
    ~EmulatorConnection() override;

private:
    void onReadyRead();
    void onDisconnected();
    void processNext();
    void sendPending();
    void write(const EmulatorReply &reply, bool keepAlive);
    void release();

    QTcpSocket *m_socket;
    ServiceEmulator *m_emulator;
    HttpRequestReader m_reader;
    QTimer m_delay;
    EmulatorReply m_pending;
    bool m_pendingKeepAlive = true;
    // A reply is being held back: further requests wait in the reader.
    bool m_busy = false;
    bool m_closing = false;
};
