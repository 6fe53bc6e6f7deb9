/*
 * Decides whether bytes are UTF-8, UTF-16 or GBK, from pieces given to feed() in file order. A
 * byte order mark comes first, then an encoding chosen by the caller; only in Auto mode is the
 * content judged. There scan() reads the bytes as GBK and as UTF-8 side by side, and each reading
 * notes what speaks against it. When both remain plausible, result() looks at whether accented
 * letters stand in words with ASCII letters, and asks uchardet last. State carries over between
 * pieces, so a character may be split across two calls.
 */
#include "core/encodingdetector.h"

#include <QChar>

#include <uchardet/uchardet.h>

#include <cstring>

namespace {

bool isGb2312(unsigned lead, unsigned trail)
{
    // Rows 0xAA to 0xAF and those above 0xF7 are unassigned in GB2312, so a pair there speaks
    // against ordinary Chinese text.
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

bool isAsciiLetter(unsigned char b)
{
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

// The letters of Latin-1, Latin Extended-A and B: what "é", "ü", "ø", "ß" are.
bool isLatinLetter(char32_t cp)
{
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the letters.
    return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

// uchardet's judgement needs no more than this; a bigger list would only cost time.
constexpr qint64 kUchardetBytes = 4 << 20;

} // namespace

void EncodingDetector::UchardetDeleter::operator()(uchardet *u) const
{
    uchardet_delete(u);
}

EncodingDetector::EncodingDetector(TextEncoding choice)
    : m_choice(choice)
{
    // A fixed choice never consults uchardet, so none is created.
    if (m_choice == TextEncoding::Auto)
        m_uchardet.reset(uchardet_new());
}

EncodingDetector::~EncodingDetector() = default;

TextEncoding EncodingDetector::detect(QByteArrayView bytes, TextEncoding choice)
{
    EncodingDetector detector(choice);
    detector.feed(bytes);
    return detector.result();
}

void EncodingDetector::feed(const char *data, qsizetype size)
{
    // Gathers three bytes, the length of the longest mark, even if they come in separate pieces.
    // It comes before the return below because a mark overrules a fixed choice too.
    if (m_head.size() < 3)
        m_head.append(data, qMin<qsizetype>(size, 3 - m_head.size()));
    if (m_choice != TextEncoding::Auto)
        return;
    // The same first bytes however the file is cut into pieces.
    const qint64 forUchardet = qMin<qint64>(size, kUchardetBytes - m_uchardetFed);
    // The limit is counted over all pieces: with 4 bytes left of it, a piece of 10 passes on only
    // its first 4.
    if (m_uchardet && !decided() && forUchardet > 0) {
        uchardet_handle_data(m_uchardet.get(), data, static_cast<size_t>(forUchardet));
        m_uchardetFed += forUchardet;
    }
    scan(reinterpret_cast<const unsigned char *>(data),
        reinterpret_cast<const unsigned char *>(data) + size);
}

void EncodingDetector::scan(const unsigned char *p, const unsigned char *end)
{
    while (p < end && !decided()) {
        // Runs of ASCII between characters, eight bytes at a time.
        if (m_gbkLead < 0 && m_utf8Due == 0) {
            // Skipping ahead is allowed only between characters of both readings: a byte below
            // 0x80 may be the second half of a GBK pair, or break off a UTF-8 sequence.
            const unsigned char *from = p;
            while (end - p >= 8) {
                quint64 word;
                std::memcpy(&word, p, 8);
                // The mask tests the top bit of eight bytes at once; one set bit means a non-ASCII
                // byte, which the loop below then finds.
                if (word & 0x8080808080808080ull)
                    break;
                p += 8;
            }
            while (p < end && *p < 0x80)
                ++p;
            asciiSpan(from, p);
            if (p == end)
                break;
        }
        // Once the GBK reading has failed it is not fed again. m_gbkLead is -1 by then, so it no
        // longer holds up the fast path.
        if (!m_gbkUncommon)
            readGbk(*p);
        readUtf8(*p);
        ++p;
    }
}

void EncodingDetector::readGbk(unsigned char b)
{
    if (m_gbkLead >= 0) {
        // 0xC4 0xE3 passes: the lead lies in 0xB0 to 0xF7 and the trail in 0xA1 to 0xFE. 0xC4 0x41
        // does not, and marks the reading as uncommon.
        if (!isGb2312(static_cast<unsigned>(m_gbkLead), b))
            m_gbkUncommon = true;
        m_gbkLead = -1;
    } else if (b >= 0x81 && b <= 0xFE) {
        m_gbkLead = b;
    } else if (b >= 0x80) {
        m_gbkUncommon = true; // 0x80 and 0xFF start no character
    }
}

void EncodingDetector::asciiSpan(const unsigned char *from, const unsigned char *to)
{
    if (from == to)
        return;
    if (isAsciiLetter(*from))
        m_wordHasAscii = true;
    // Only the word the span ends in matters after it; those before it were ASCII alone.
    const unsigned char *last = to;
    while (last > from && isAsciiLetter(last[-1]))
        --last;
    if (last == from && isAsciiLetter(*from))
        return; // letters only: the word goes on
    // For ", caf" after "é", last stops at the "c": the word "é" ends here and is judged, and the
    // new word starts with m_wordHasAscii set.
    endWord();
    m_wordHasAscii = last < to;
}

void EncodingDetector::endWord()
{
    // "café" has ASCII letters beside the accented one and passes; a word of accented letters
    // alone is more likely misread Chinese. One such word settles it, as m_latinWords is not set
    // back to true here.
    if (m_wordHasLatin && !m_wordHasAscii)
        m_latinWords = false;
    m_wordHasAscii = false;
    m_wordHasLatin = false;
}

void EncodingDetector::readUtf8(unsigned char b)
{
    if (m_utf8Due == 0) {
        if (b < 0x80) {
            // Reached when the byte is also the second half of a GBK pair, so scan() could not
            // skip it.
            asciiSpan(&b, &b + 1);
            return;
        }
        m_sawNonAscii = true;
        // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would exceed
        // 0x10FFFF, so they fall to the invalid branch. m_least is the smallest code point the
        // sequence length may encode.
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
    // For 0xC3 0xA9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9, "é".
    m_codePoint = (m_codePoint << 6) | (b & 0x3F);
    if (--m_utf8Due > 0)
        return;
    // Refuses overlong forms (0xE0 0x80 0x80 gives 0, below 0x800), values past Unicode's end, and
    // surrogates.
    if (m_codePoint < m_least || m_codePoint > 0x10FFFF
        || (m_codePoint >= 0xD800 && m_codePoint <= 0xDFFF))
        m_utf8Invalid = true;
    else if (!isCommonText(m_codePoint))
        m_utf8Uncommon = true;
    else if (isLatinLetter(m_codePoint))
        m_wordHasLatin = true;
    else
        m_latinWords = false;
}

bool EncodingDetector::uchardetSaysCjk() const
{
    if (!m_uchardet)
        return false;
    // This ends uchardet's input, so it belongs after the last feed().
    uchardet_data_end(m_uchardet.get());
    const QByteArray name = QByteArray(uchardet_get_charset(m_uchardet.get())).toUpper();
    // Prefixes are enough: "GB" covers GB2312 and GB18030, "EUC" covers EUC-JP and EUC-KR.
    for (const char *cjk :
        {"GB", "BIG5", "EUC", "HZ", "ISO-2022", "SHIFT_JIS", "CP9", "UHC", "JOHAB", "X-EUC"}) {
        if (name.startsWith(cjk))
            return true;
    }
    return false;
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
    // A mark found in the data wins even over the caller's choice.
    const TextEncoding marked = markedEncoding();
    if (marked != TextEncoding::Auto)
        return marked;
    if (m_choice != TextEncoding::Auto)
        return m_choice;
    // A character cut short at the end of the file counts as unreadable in both readings.
    const bool utf8Valid = !m_utf8Invalid && m_utf8Due == 0;
    // Plain ASCII ends here as well and is reported as Gbk, which reads those bytes the same way.
    if (!utf8Valid || m_utf8Uncommon || !m_sawNonAscii)
        return TextEncoding::Gbk;
    // UTF-8 holds up, while GBK met an unusual pair or a lead byte without its trail.
    if (m_gbkUncommon || m_gbkLead >= 0)
        return TextEncoding::Utf8;
    // Bytes that read both ways: the last word ends with the file.
    const bool latinWords = m_latinWords && !(m_wordHasLatin && !m_wordHasAscii);
    // "café" in UTF-8 gets this far, since 0xC3 0xA9 is also a GB2312 pair; it is Utf8 unless
    // uchardet names an East Asian charset.
    return latinWords && !uchardetSaysCjk() ? TextEncoding::Utf8 : TextEncoding::Gbk;
}
