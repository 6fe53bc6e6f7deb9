#include "core/encodingdetector.h"

#include <QChar>

#include <cstring>

namespace {

bool isGb2312(unsigned lead, unsigned trail)
{
    const bool row = (lead >= 0xA1 && lead <= 0xA9) || (lead >= 0xB0 && lead <= 0xF7);
    return row && trail >= 0xA1 && trail <= 0xFE;
}

// Letters, marks, digits, punctuation and spaces: what a list of names is made of. Controls,
// symbols, private-use and unassigned code points are not.
bool isCommonText(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

} // namespace

EncodingDetector::EncodingDetector(TextEncoding choice)
    : m_choice(choice)
{ }

TextEncoding EncodingDetector::detect(QByteArrayView bytes, TextEncoding choice)
{
    EncodingDetector detector(choice);
    detector.feed(bytes);
    return detector.result();
}

void EncodingDetector::feed(const char *data, qsizetype size)
{
    if (m_head.size() < 3)
        m_head.append(data, qMin<qsizetype>(size, 3 - m_head.size()));
    if (m_choice == TextEncoding::Auto)
        scan(reinterpret_cast<const unsigned char *>(data),
            reinterpret_cast<const unsigned char *>(data) + size);
}

void EncodingDetector::scan(const unsigned char *p, const unsigned char *end)
{
    while (p < end && !decided()) {
        // Runs of ASCII between characters, eight bytes at a time.
        if (m_gbkLead < 0 && m_utf8Due == 0) {
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                if (word & 0x8080808080808080ull)
                    break;
                p += 8;
            }
            while (p < end && *p < 0x80)
                ++p;
            if (p == end)
                break;
        }
        if (!m_gbkUncommon)
            readGbk(*p);
        readUtf8(*p);
        ++p;
    }
}

void EncodingDetector::readGbk(unsigned char b)
{
    if (m_gbkLead >= 0) {
        if (!isGb2312(static_cast<unsigned>(m_gbkLead), b))
            m_gbkUncommon = true;
        m_gbkLead = -1;
    } else if (b >= 0x81 && b <= 0xFE) {
        m_gbkLead = b;
    } else if (b >= 0x80) {
        m_gbkUncommon = true; // 0x80 and 0xFF start no character
    }
}

void EncodingDetector::readUtf8(unsigned char b)
{
    if (m_utf8Due == 0) {
        if (b < 0x80)
            return;
        if (b >= 0xC2 && b <= 0xDF) {
            m_utf8Due = 1;
            m_codePoint = b & 0x1F;
            m_least = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            m_utf8Due = 2;
            m_codePoint = b & 0x0F;
            m_least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            m_utf8Due = 3;
            m_codePoint = b & 0x07;
            m_least = 0x10000;
        } else {
            m_utf8Invalid = true;
        }
        return;
    }
    if ((b & 0xC0) != 0x80) {
        m_utf8Invalid = true;
        return;
    }
    m_codePoint = (m_codePoint << 6) | (b & 0x3F);
    if (--m_utf8Due > 0)
        return;
    if (m_codePoint < m_least || m_codePoint > 0x10FFFF
        || (m_codePoint >= 0xD800 && m_codePoint <= 0xDFFF))
        m_utf8Invalid = true;
    else if (!isCommonText(m_codePoint))
        m_utf8Uncommon = true;
}

TextEncoding EncodingDetector::markedEncoding() const
{
    for (const TextEncoding e :
        {TextEncoding::Utf8, TextEncoding::Utf16Le, TextEncoding::Utf16Be}) {
        if (QByteArrayView(m_head).startsWith(TextEncodings::byteOrderMark(e)))
            return e;
    }
    return TextEncoding::Auto;
}

qsizetype EncodingDetector::byteOrderMarkLength() const
{
    return TextEncodings::byteOrderMark(markedEncoding()).size();
}

TextEncoding EncodingDetector::result() const
{
    const TextEncoding marked = markedEncoding();
    if (marked != TextEncoding::Auto)
        return marked;
    if (m_choice != TextEncoding::Auto)
        return m_choice;
    // A character cut short at the end of the file counts as unreadable in both readings.
    const bool utf8Valid = !m_utf8Invalid && m_utf8Due == 0;
    const bool gbkUncommon = m_gbkUncommon || m_gbkLead >= 0;
    return utf8Valid && gbkUncommon && !m_utf8Uncommon ? TextEncoding::Utf8 : TextEncoding::Gbk;
}
