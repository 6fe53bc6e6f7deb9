#include "support/loopbacksocket.h"

#include <poll.h>
#include <sys/socket.h>

bool LoopbackSocket::sendAll(int fd, const QByteArray &bytes, const std::atomic<bool> &stopping)
{
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (stopping)
            return false;
        pollfd p {fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, kSliceMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        const ssize_t n
            = ::send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

bool LoopbackSocket::readSome(int fd, QByteArray &buffer, const std::atomic<bool> &stopping)
{
    while (!stopping) {
        pollfd p {fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, kSliceMs);
        if (ready < 0)
            return false;
        if (ready == 0)
            continue;
        char chunk[16384];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer.append(chunk, n);
        return true;
    }
    return false;
}
