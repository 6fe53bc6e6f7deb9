/*
 * Incremental parser for HTTP/1.x requests. append() collects bytes in whatever pieces they
 * arrive, and next() is called repeatedly until it asks for more. Only the header block is parsed;
 * a body is dropped, across several calls if need be, with m_bodyToSkip remembering what is left.
 * After Bad the buffer is at no defined position, so the caller should stop reading, as
 * EmulatorConnection does.
 */
#include "httprequestreader.h"

#include <QList>

namespace {

QByteArray stripCr(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

} // namespace

void HttpRequestReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

HttpRequestReader::Result HttpRequestReader::next(HttpRequest &request)
{
    // The rest of the previous request's body must go first, or it would be parsed as a request
    // line.
    if (m_bodyToSkip > 0) {
        const qsizetype n = qMin(m_bodyToSkip, m_buffer.size());
        m_buffer.remove(0, n);
        m_bodyToSkip -= n;
        if (m_bodyToSkip > 0)
            return Result::NeedMore;
    }
    // Blank lines ahead of a request line are allowed.
    while (m_buffer.startsWith("\r\n") || m_buffer.startsWith('\n'))
        m_buffer.remove(0, m_buffer.startsWith('\n') ? 1 : 2);

    // Finds the blank line that ends the headers. In "GET / HTTP/1.1\r\n\r\n" the first LF is at
    // 15 and CR LF follows, so end is 15, endLength is 3 and all 18 bytes are removed.
    qsizetype end = -1;
    qsizetype endLength = 0;
    for (qsizetype i = m_buffer.indexOf('\n'); i >= 0; i = m_buffer.indexOf('\n', i + 1)) {
        if (i + 1 < m_buffer.size() && m_buffer[i + 1] == '\n') {
            end = i;
            endLength = 2;
            break;
        }
        if (i + 2 < m_buffer.size() && m_buffer[i + 1] == '\r' && m_buffer[i + 2] == '\n') {
            end = i;
            endLength = 3;
            break;
        }
    }
    // A block that is still incomplete is refused too once it passes the limit, so the buffer
    // cannot grow without end.
    if (end < 0)
        return m_buffer.size() > kMaxHeaderBytes ? Result::Bad : Result::NeedMore;
    if (end > kMaxHeaderBytes)
        return Result::Bad;

    const QByteArray head = m_buffer.left(end);
    m_buffer.remove(0, end + endLength);

    const QList<QByteArray> lines = head.split('\n');
    // Clears what an earlier request left in the caller's object.
    request = HttpRequest();
    request.requestLine = stripCr(lines.first());
    const QList<QByteArray> parts = request.requestLine.split(' ');
    // Exactly three parts, so a target containing a space is refused, as is one given as a full
    // URL.
    if (parts.size() != 3 || parts[0].isEmpty() || !parts[1].startsWith('/')
        || !parts[2].startsWith("HTTP/1."))
        return Result::Bad;
    request.method = parts[0];
    request.target = parts[1];
    request.version = parts[2];
    // The default of the protocol version; a Connection header below may override it.
    request.keepAlive = request.version != "HTTP/1.0";

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = stripCr(lines[i]);
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon (-1) and one with an empty name (0).
        if (colon <= 0)
            return Result::Bad;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "host") {
            request.host = value;
        } else if (name == "connection") {
            const QByteArray v = value.toLower();
            if (v.contains("close"))
                request.keepAlive = false;
            else if (v.contains("keep-alive"))
                request.keepAlive = true;
        } else if (name == "content-length") {
            bool ok = false;
            const qlonglong length = value.toLongLong(&ok);
            if (!ok || length < 0)
                return Result::Bad;
            m_bodyToSkip = qsizetype(length);
        } else if (name == "transfer-encoding") {
            // No client of ours sends a request body in chunks.
            return Result::Bad;
        }
    }
    // Ready does not wait for the body. With Content-Length 10 and 4 bytes here, 6 remain for the
    // next call to skip.
    const qsizetype n = qMin(m_bodyToSkip, m_buffer.size());
    m_buffer.remove(0, n);
    m_bodyToSkip -= n;
    return Result::Ready;
}
