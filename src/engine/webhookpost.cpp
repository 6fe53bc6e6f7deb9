/*
 * Sends one JSON body over a libcurl handle made for the call and freed on return, so no
 * connection is kept between posts. While curl_easy_perform() blocks, it calls collect() to gather
 * the answer in the reply. A failed transfer ends with sent false and libcurl's reason; an HTTP
 * answer of any status, a 404 or 500 too, counts as sent, and the caller judges the status.
 */
#include "engine/webhookpost.h"

#include <QFile>

#include <curl/curl.h>

#include <memory>

namespace {

constexpr qsizetype kMaxReply = 64 * 1024;

size_t collect(char *data, size_t size, size_t count, void *target)
{
    auto *body = static_cast<QByteArray *>(target);
    const size_t n = size * count;
    // A longer answer is not read further: only its start tells anything.
    if (body->size() < kMaxReply)
        body->append(data, qsizetype(qMin<size_t>(n, size_t(kMaxReply - body->size()))));
    // All bytes are reported as taken, even the dropped ones: a smaller number would make libcurl
    // end the transfer with a write error.
    return n;
}

} // namespace

WebhookPost::Reply WebhookPost::post(
    const QByteArray &url, const QByteArray &body, int timeoutMs, const QString &caFile)
{
    Reply reply;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(
        curl_easy_init(), curl_easy_cleanup);
    // Not sent, and no reason of libcurl's to give.
    if (!curl)
        return reply;
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, "Content-Type: application/json; charset=utf-8");
    // A header without a value removes libcurl's own: no "Expect: 100-continue" is sent, and a
    // larger body does not wait for the server's go-ahead.
    headers = curl_slist_append(headers, "Expect:");
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(
        headers, curl_slist_free_all);
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Timeouts must not use signals, which are unsafe in a program with several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying, so body has to live until the transfer ends.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
    const QByteArray ca = QFile::encodeName(caFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    const CURLcode code = curl_easy_perform(c);
    if (code != CURLE_OK) {
        // curl_easy_strerror names the failure, never the URL and its token.
        reply.error = QString::fromUtf8(curl_easy_strerror(code));
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    reply.sent = true;
    reply.status = int(status);
    return reply;
}
