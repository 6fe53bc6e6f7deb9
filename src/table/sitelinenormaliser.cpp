#include "table/sitelinenormaliser.h"

#include "core/gbk.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLead(const char *p, qsizetype i, qsizetype end)
{
    return Gbk::isLeadByte(static_cast<unsigned char>(p[i])) && i + 1 < end;
}

bool isHttpScheme(const char *p)
{
    return (p[0] | 0x20) == 'h' && (p[1] | 0x20) == 't' && (p[2] | 0x20) == 't'
        && (p[3] | 0x20) == 'p' && p[4] == ':' && p[5] == '/' && p[6] == '/';
}

// The boundary only moves forward over the hits, so the string is walked at most once. For a
// two-byte character whose trail byte is "w", followed by "ww.", the hit at 1 is passed over
// because the boundary goes from 0 to 2.
bool containsAtCharStart(std::string_view s, std::string_view needle)
{
    const char *p = s.data();
    const auto n = static_cast<qsizetype>(s.size());
    qsizetype boundary = 0;
    for (size_t at = s.find(needle); at != std::string_view::npos; at = s.find(needle, at + 1)) {
        const auto target = static_cast<qsizetype>(at);
        while (boundary < target)
            boundary += isLead(p, boundary, n) ? 2 : 1;
        if (boundary == target)
            return true;
    }
    return false;
}

bool isAscii(std::string_view s)
{
    const char *p = s.data();
    size_t n = s.size();
    // Eight bytes at a time: most lines are ASCII alone.
    for (; n >= 8; p += 8, n -= 8) {
        // The copy avoids a misaligned read; the mask tests the top bit of all eight bytes
        // together.
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
    }
    for (; n > 0; ++p, --n) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

SiteLineNormaliser::SiteLineNormaliser(
    const ImportRules &rules, TextEncoding encoding, char lineEnd)
    : m_rules(rules)
    , m_ignoreItems(ignoreItems(rules.ignoreText))
    , m_encoding(encoding)
    , m_lineEnd(lineEnd)
{ }

bool SiteLineNormaliser::addLines(
    const char *begin, const char *end, ImportedList &out, const std::atomic<bool> *cancel)
{
    constexpr int kLinesBetweenChecks = 1 << 14;
    int sinceCheck = 0;
    const char *start = begin;
    while (start < end) {
        const void *found = std::memchr(start, m_lineEnd, end - start);
        const char *lineEnd = found ? static_cast<const char *>(found) : end;
        const qsizetype length = lineEnd - start;
        // A line over the limit is cut and its remainder skipped, so it still gives exactly one
        // row.
        const qsizetype kept = std::min(length, SiteListImporter::kMaxLineBytes);
        addLine(std::string_view(start, kept), kept < length, out);
        // A last line without a line end is still added, while a line end at the very end of the
        // block adds no empty row.
        start = found ? lineEnd + 1 : end;
        if (++sinceCheck == kLinesBetweenChecks) {
            sinceCheck = 0;
            // Rows added before a cancel stay in out; the caller learns of it only from the false
            // result.
            if (cancel && cancel->load(std::memory_order_relaxed))
                return false;
        }
    }
    return !(cancel && cancel->load(std::memory_order_relaxed));
}

void SiteLineNormaliser::addLine(std::string_view raw, bool overlong, ImportedList &out)
{
    bool malformed = overlong;
    normaliseInto(toGbk(raw, &malformed), m_site);
    // A NUL byte is no part of a name, and other programs take it for the end of the text: the
    // line is malformed and keeps it as "%00", never as the byte.
    if (std::memchr(m_site.constData(), '\0', m_site.size()) != nullptr) {
        // The length is given because "\0" read as a C string would be empty.
        m_site.replace(QByteArrayView("\0", 1), QByteArrayView("%00"));
        malformed = true;
    }
    // Taken after the replacement, which may move the bytes of m_site.
    const std::string_view site(m_site.constData(), m_site.size());
    const CellState verdict = malformed ? CellState::Malformed : verdictOf(site);
    // A site out of the length range still gets the prefix; a malformed or ignored one does not.
    const bool wwwAllowed = verdict == CellState::Empty || verdict == CellState::LengthIgnored;
    // The verdict is already settled, so the added prefix does not count towards the length
    // limits.
    if (m_rules.withWww && wwwAllowed && !containsAtCharStart(site, "www."))
        out.arena.append("www.", 4);
    out.arena.append(m_site);
    out.starts.push_back(out.arena.size());
    out.verdicts.push_back(verdict);
}

// The result points either into raw or into m_converted. ASCII lines skip the conversion because
// their bytes are the same in UTF-8 and GBK.
std::string_view SiteLineNormaliser::toGbk(std::string_view raw, bool *malformed)
{
    if (m_encoding == TextEncoding::Gbk || isAscii(raw))
        return raw;
    const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    if (text.contains(QChar::ReplacementCharacter))
        ++m_replacedLines;
    *malformed = !m_siteEncoder.encode(text, m_converted);
    return std::string_view(m_converted.constData(), m_converted.size());
}

CellState SiteLineNormaliser::verdictOf(std::string_view site) const
{
    // A plain byte search is enough here: GBK trail bytes start at 0x40, above both the dot and
    // the space.
    if (site.find('.') == std::string_view::npos || site.find(' ') != std::string_view::npos)
        return CellState::Malformed;
    // Tested before the length, so a site that fails both counts as Ignored.
    if (containsAnyItem(site, m_ignoreItems))
        return CellState::Ignored;
    if (!lengthAllowed(site, m_rules.lengthMin, m_rules.lengthMax))
        return CellState::LengthIgnored;
    return CellState::Empty;
}

// One pass over the characters: a match is only taken where a character starts, so the trail
// byte of a double-byte character is never mistaken for "h" or for half of "。".
void SiteLineNormaliser::normaliseInto(std::string_view line, QByteArray &out)
{
    const char *p = line.data();
    qsizetype b = 0;
    auto e = static_cast<qsizetype>(line.size());
    while (b < e && isSpace(p[b]))
        ++b;
    while (e > b && isSpace(p[e - 1]))
        --e;
    // No step writes more bytes than it reads, so the trimmed length is enough room until the
    // final resize.
    out.resize(e - b);
    char *o = out.data();
    qsizetype w = 0;
    qsizetype i = b;
    while (i < e) {
        if (isLead(p, i, e)) {
            if (p[i] == '\xA1' && p[i + 1] == '\xA3') {
                o[w++] = '.';
            } else {
                o[w++] = p[i];
                o[w++] = p[i + 1];
            }
            i += 2;
            continue;
        }
        if (e - i >= 7 && isHttpScheme(p + i)) {
            i += 7;
            continue;
        }
        const char c = p[i++];
        o[w++] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    }
    out.resize(w);
}

bool SiteLineNormaliser::containsAnyItem(std::string_view site, const QByteArrayList &items)
{
    for (const QByteArray &item : items) {
        if (site.find(std::string_view(item.constData(), item.size())) != std::string_view::npos)
            return true;
    }
    return false;
}

bool SiteLineNormaliser::lengthAllowed(std::string_view site, int lengthMin, int lengthMax)
{
    const size_t dot = site.find('.');
    const auto length = static_cast<qint64>(dot == std::string_view::npos ? site.size() : dot);
    return lengthMin <= length && length <= lengthMax;
}

QByteArrayList SiteLineNormaliser::ignoreItems(const QByteArray &ignoreText)
{
    QByteArray text = ignoreText;
    // Two passes bring a run of up to four spaces down to one (4, 2, 1), which then becomes a
    // single comma.
    text.replace("  ", " ");
    text.replace("  ", " ");
    text.replace(' ', ',');
    QByteArrayList items;
    if (text.isEmpty())
        return items;
    for (const QByteArray &item : text.split(',')) {
        // The first empty item ends the list: "a,,b" gives only "a". An empty item kept in the
        // list would match every site.
        if (item.isEmpty())
            break;
        items.append(item);
    }
    return items;
}
