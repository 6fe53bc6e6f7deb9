#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// One request of a connection: its request line, target and what the headers say about the
// connection.
struct HttpRequest
{
    QByteArray requestLine;
    QByteArray method;
    QByteArray target;
    QByteArray version;
    QByteArray host;
    bool keepAlive = true;
    // Every header line: the name lower-cased, the value trimmed.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray header(const QByteArray &lowerName) const
    {
        for (const auto &[name, value] : headers) {
            if (name == lowerName)
                return value;
        }
        return {};
    }
};

// Cuts the requests of one connection out of the bytes as they arrive. Lines may end with
// CR LF or a bare LF. A request body announced by Content-Length is skipped.
class HttpRequestReader
{
public:
    enum class Result { NeedMore, Ready, Bad };

    // Header blocks longer than this are refused.
    static constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

    void append(const QByteArray &bytes);
    // Takes the next complete request off the buffer.
    Result next(HttpRequest &request);

private:
    QByteArray m_buffer;
    qsizetype m_bodyToSkip = 0;
};
