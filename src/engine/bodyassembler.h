#pragma once

#include <QByteArray>

// Builds the page text from the raw body line by line, as the markers expect it to be laid out:
// each read takes up to and including a line feed, or at most 4094 bytes; the piece of a read
// ends at its first zero byte; a line feed is written as CR LF unless a CR was written just
// before it. Fed in chunks of any size, so the text grows while the body arrives.
class BodyAssembler
{
public:
    static constexpr qsizetype longestRead = 4094;

    void feed(const char *data, qsizetype size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    const QByteArray &text() const { return m_text; }
    QByteArray takeText();
    void reset();

private:
    QByteArray m_text;
    qsizetype m_readLength = 0; // bytes taken by the read in progress
    bool m_skipToReadEnd = false; // a zero byte ended the piece of the read in progress
};
