#include "support/blackholelistener.h"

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
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, 0) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);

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
