#pragma once

#include <array>
#include <mutex>

using CURLSH = void;

// Name look-ups and TLS sessions shared among the sessions of many worker threads, so a host
// is looked up once and a TLS handshake is resumed rather than made anew. Thread-safe; it must
// outlive every session that uses it.
class ConnectionShare
{
public:
    ConnectionShare();
    ~ConnectionShare();
    ConnectionShare(const ConnectionShare &) = delete;
    ConnectionShare &operator=(const ConnectionShare &) = delete;

    CURLSH *handle() const { return m_share; }

private:
    static void lock(void *, int data, int, void *user);
    static void unlock(void *, int data, void *user);

    CURLSH *m_share;
    std::array<std::mutex, 8> m_locks;
};
