/*
 * Cuts, reads, compares and escapes texts without keeping any state. Lower-casing and comparing
 * walk GBK text alike: a lead byte takes the next byte along with it, and one at the very end
 * counts as a single byte. The inputs are not changed; results are new values.
 */
#include "core/textutil.h"

#include "core/gbk.h"

#include <limits>

template<typename Text>
Text TextUtil::field(const Text &text, typename Text::value_type sep, int index)
{
    if (index < 0)
        return {};
    qsizetype from = 0;
    for (int i = 0; i < index; ++i) {
        const qsizetype at = text.indexOf(sep, from);
        if (at < 0)
            return {};
        from = at + 1;
    }
    const qsizetype to = text.indexOf(sep, from);
    // A length of -1 takes the rest, so the last field needs no separator after it: field 1 of
    // "a,b" starts at 2 and gives "b".
    return text.mid(from, to < 0 ? -1 : to - from);
}

// The template body is seen only in this file, so another text type needs its own line here to
// link.
template QString TextUtil::field(const QString &, QChar, int);
template QByteArray TextUtil::field(const QByteArray &, char, int);

QByteArray TextUtil::textBetween(
    const QByteArray &text, const QByteArray &startMarker, const QByteArray &endMarker)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return {};
    const qsizetype s = text.indexOf(startMarker);
    if (s < 0)
        return {};
    const qsizetype from = s + startMarker.size();
    // Searching from the end of the start marker keeps the two from overlapping, even when both
    // are the same text.
    const qsizetype e = text.indexOf(endMarker, from);
    if (e < 0)
        return {};
    return text.mid(from, e - from);
}

int32_t TextUtil::readDecimal(const char *data, qsizetype size)
{
    qsizetype i = 0;
    while (i < size && (data[i] == ' ' || (data[i] >= '\t' && data[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < size && (data[i] == '+' || data[i] == '-')) {
        negative = data[i] == '-';
        ++i;
    }
    int64_t value = 0;
    // One above the largest result, which is the size of the smallest: "2147483648" reaches it and
    // reads as 2147483647, or with a minus as -2147483648.
    constexpr int64_t limit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    while (i < size && data[i] >= '0' && data[i] <= '9') {
        // Digits past the limit are skipped but not added, so value cannot overflow however long
        // the number is.
        if (value < limit)
            value = value * 10 + (data[i] - '0');
        ++i;
    }
    if (value > limit)
        value = limit;
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value >= limit ? limit - 1 : value);
}

QByteArray TextUtil::lowerAscii(const QByteArray &gbk)
{
    QByteArray out = gbk;
    char *p = out.data();
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(p[i]);
        if (Gbk::isLeadByte(c) && i + 1 < n) {
            ++i;
            continue;
        }
        if (c >= 'A' && c <= 'Z')
            p[i] = static_cast<char>(c + 32);
    }
    return out;
}

int TextUtil::compareNoCase(const char *a, qsizetype aSize, const char *b, qsizetype bSize)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < aSize && j < bSize) {
        auto ca = static_cast<unsigned char>(a[i]);
        auto cb = static_cast<unsigned char>(b[j]);
        const bool leadA = Gbk::isLeadByte(ca) && i + 1 < aSize;
        const bool leadB = Gbk::isLeadByte(cb) && j + 1 < bSize;
        // A double-byte code is larger than any single byte, so when only one side has a pair the
        // two differ and the call returns here.
        if (leadA || leadB) {
            const unsigned va = leadA ? (ca << 8 | static_cast<unsigned char>(a[i + 1])) : ca;
            const unsigned vb = leadB ? (cb << 8 | static_cast<unsigned char>(b[j + 1])) : cb;
            if (va != vb)
                return va < vb ? -1 : 1;
            i += leadA ? 2 : 1;
            j += leadB ? 2 : 1;
            continue;
        }
        if (ca >= 'A' && ca <= 'Z')
            ca += 32;
        if (cb >= 'A' && cb <= 'Z')
            cb += 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < aSize)
        return 1;
    if (j < bSize)
        return -1;
    return 0;
}

QByteArray TextUtil::encodeUrlUnsafe(const QByteArray &text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    auto unsafe = [](unsigned char c) {
        if (c <= 0x20 || c >= 0x7F)
            return true;
        switch (c) {
        case '"':
        case '#':
        case '<':
        case '>':
        case '\\':
        case '^':
        case '`':
        case '{':
        case '|':
        case '}':
            return true;
        default:
            return false;
        }
    };
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Unsigned, so bytes from 0x80 up pass the range test and the table index stays within 0
        // to 15; "a b" becomes "a%20b".
        const auto c = static_cast<unsigned char>(ch);
        if (unsafe(c)) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}
