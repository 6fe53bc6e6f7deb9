/*
 * Cuts a byte stream into reads and appends the text of each to m_text. The length and skip flag
 * of an unfinished read last between feed() calls, so it makes no difference where a chunk ends.
 * takeText() hands the text over and starts afresh.
 */
#include "engine/bodyassembler.h"

#include <algorithm>
#include <cstring>

void BodyAssembler::feed(const char *data, qsizetype size)
{
    while (size > 0) {
        // At least 1 byte, as m_readLength goes back to 0 on reaching the limit; with 4000 taken,
        // 94 remain.
        qsizetype take = std::min(size, longestRead - m_readLength);
        const auto *lineFeed = static_cast<const char *>(std::memchr(data, '\n', size_t(take)));
        if (lineFeed)
            take = lineFeed - data + 1;
        if (!m_skipToReadEnd) {
            const qsizetype textLength = lineFeed ? take - 1 : take;
            const auto *zero = static_cast<const char *>(std::memchr(data, 0, size_t(textLength)));
            m_text.append(data, zero ? zero - data : textLength);
            if (zero) {
                // The rest of the read still counts but is dropped, its line feed too.
                m_skipToReadEnd = true;
            } else if (lineFeed) {
                // A CR LF line end stays as it is, even when the CR ended the previous piece.
                if (!m_text.endsWith('\r'))
                    m_text.append('\r');
                m_text.append('\n');
            }
        }
        m_readLength += take;
        if (lineFeed || m_readLength == longestRead) {
            m_readLength = 0;
            m_skipToReadEnd = false;
        }
        data += take;
        size -= take;
    }
}

QByteArray BodyAssembler::takeText()
{
    QByteArray text = std::move(m_text);
    reset();
    return text;
}

void BodyAssembler::reset()
{
    m_text = QByteArray();
    m_readLength = 0;
    m_skipToReadEnd = false;
}
