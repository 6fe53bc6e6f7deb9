#pragma once

#include <QByteArray>

#include <vector>

// A loopback address whose connects never complete: a listening socket with backlog 0 whose
// accept queue is filled and never drained, so the kernel drops every further SYN.
class BlackHoleListener
{
public:
    BlackHoleListener();
    ~BlackHoleListener();
    BlackHoleListener(const BlackHoleListener &) = delete;
    BlackHoleListener &operator=(const BlackHoleListener &) = delete;

    // True when a probe connect was seen to hang, so the address really swallows connects.
    bool isReady() const { return m_ready; }
    quint16 port() const { return m_port; }
    QByteArray url(const QByteArray &path) const;

private:
    int m_listenFd = -1;
    quint16 m_port = 0;
    bool m_ready = false;
    std::vector<int> m_fillers;
};
