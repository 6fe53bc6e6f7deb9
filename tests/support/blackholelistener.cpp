#include "support/blackholelistener.h"

#include "support/scriptedhttpserver.h"

#include <QStringBuilder>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int fillAttempts = 16;
constexpr int probeWaitMs = 200;

} // namespace

BlackHoleListener::BlackHoleListener()
{
    m_listenFd = ScriptedHttpServer::listenOnLoopback(0, 0, &m_port);
    if (m_listenFd < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(m_port);

    // Connect without accepting until one connect hangs: from then on the queue is full.
    for (int i = 0; i < fillAttempts && !m_ready; ++i) {
        const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (client < 0)
            break;
        m_fillers.push_back(client);
        if (::connect(client, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
            continue;
        pollfd p {client, POLLOUT, 0};
        m_ready = ::poll(&p, 1, probeWaitMs) == 0;
    }
}

BlackHoleListener::~BlackHoleListener()
{
    for (const int fd : m_fillers)
        ::close(fd);
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

QByteArray BlackHoleListener::url(const QByteArray &path) const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
}
