#pragma once

#include <QByteArray>
#include <QString>

// One POST of a JSON body to a webhook (libcurl, blocking: run it off the window's thread).
// Redirects are not followed: a robot's endpoint answers where it is asked.
class WebhookPost
{
public:
    struct Reply
    {
        bool sent = false; // an HTTP answer came back
        int status = 0;
        QByteArray body;
        QString
            error; // when not sent: libcurl's reason, never the URL; empty when it could not start
    };

    // Posts body as application/json to url within timeoutMs; caFile (PEM) in place of
    // libcurl's bundle when given.
    static Reply post(
        const QByteArray &url, const QByteArray &body, int timeoutMs, const QString &caFile = {});
};
