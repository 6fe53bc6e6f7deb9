#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// Small text helpers used across the engine, the table and the panel; most work on GBK bytes.
class TextUtil
{
public:
    // Field index (from 0) of text split at sep; empty when there is no such field. For QString
    // and QByteArray.
    template<typename Text>
    static Text field(const Text &text, typename Text::value_type sep, int index);
    // The text after the first start marker up to the first end marker after it; empty when
    // either marker is missing or empty.
    static QByteArray textBetween(
        const QByteArray &text, const QByteArray &startMarker, const QByteArray &endMarker);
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
    // Percent-encodes ("%XX", upper-case hex) every byte a URL cannot carry as data: control
    // bytes, space, bytes 0x80 and above and the characters "#<>\^`{|}. Everything else, "%",
    // "+", "?" and "&" included, is kept, so a site text can never change a request line, a
    // header or where the URL ends (a "#" would start a fragment) but is otherwise sent as the
    // user wrote it.
    static QByteArray encodeUrlUnsafe(const QByteArray &text);
};
