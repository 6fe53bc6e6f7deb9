/*
 * Sets up one libcurl share handle for look-ups and TLS sessions, and guards the shared data with
 * mutexes picked by the kind of data.
 */
#include "engine/connectionshare.h"

#include <curl/curl.h>

ConnectionShare::ConnectionShare()
    : m_share(curl_share_init())
{
    curl_share_setopt(m_share, CURLSHOPT_LOCKFUNC, &ConnectionShare::lock);
    curl_share_setopt(m_share, CURLSHOPT_UNLOCKFUNC, &ConnectionShare::unlock);
    // The callbacks are static, so libcurl hands this pointer back to them to reach the mutexes.
    curl_share_setopt(m_share, CURLSHOPT_USERDATA, this);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    curl_share_setopt(m_share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
}

ConnectionShare::~ConnectionShare()
{
    curl_share_cleanup(m_share);
}

void ConnectionShare::lock(void *, int data, int, void *user)
{
    auto *self = static_cast<ConnectionShare *>(user);
    self->m_locks[size_t(data) % self->m_locks.size()].lock();
}

void ConnectionShare::unlock(void *, int data, void *user)
{
    auto *self = static_cast<ConnectionShare *>(user);
    self->m_locks[size_t(data) % self->m_locks.size()].unlock();
}
