#pragma once

#include <QByteArray>

#include <cstdint>

// Small byte-string helpers used across the engine and the table.
class TextUtil
{
public:
    // The standard decimal reader: leading white space skipped, an optional sign, the digits up
    // to the first other character; 0 when there are no digits. Clamped to the 32-bit range.
    static int32_t readDecimal(const char *data, qsizetype size);
    static int32_t readDecimal(const QByteArray &text)
    {
        return readDecimal(text.constData(), text.size());
    }
    // ASCII A-Z to a-z. The trail byte of a double-byte GBK character is left alone, so a
    // character is never changed into another one.
    static QByteArray lowerAscii(const QByteArray &gbk);
    // Case-insensitive comparison of two GBK texts: single-byte letters without case,
    // double-byte characters by code. Negative, zero or positive.
    static int compareNoCase(const char *a, qsizetype aSize, const char *b, qsizetype bSize);
    // Percent-encodes ("%XX", upper-case hex) every byte a URL cannot carry as it stands:
    // control bytes, space, bytes 0x80 and above and the characters "<>\^`{|}. Everything else,
    // "%", "+", "#", "?" and "&" included, is kept, so a site text can never change a request
    // line or a header but is otherwise sent as the user wrote it.
    static QByteArray encodeUrlUnsafe(const QByteArray &text);
};
