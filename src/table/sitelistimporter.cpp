#include "table/sitelistimporter.h"

#include "core/gbk.h"
#include "table/resultmodel.h"

#include <QFile>
#include <QStringEncoder>

#include <cstring>
#include <string_view>

namespace {

constexpr qsizetype kChunk = 1 << 20;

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

// One pass over the characters: a match is only taken where a character starts, so the trail
// byte of a double-byte character is never mistaken for "h" or for half of "。".
void normaliseInto(std::string_view line, QByteArray &out)
{
    const char *p = line.data();
    qsizetype b = 0;
    auto e = static_cast<qsizetype>(line.size());
    while (b < e && isSpace(p[b]))
        ++b;
    while (e > b && isSpace(p[e - 1]))
        --e;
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

bool containsAnyItem(std::string_view site, const QByteArrayList &items)
{
    for (const QByteArray &item : items) {
        if (site.find(std::string_view(item.constData(), item.size())) != std::string_view::npos)
            return true;
    }
    return false;
}

bool lengthAllowed(std::string_view site, int lengthMin, int lengthMax)
{
    const size_t dot = site.find('.');
    const auto length = static_cast<qint64>(dot == std::string_view::npos ? site.size() : dot);
    return lengthMin <= length && length <= lengthMax;
}

// Length of the leading run of ASCII bytes, eight at a time.
qsizetype asciiPrefix(const char *p, qsizetype n)
{
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        if (word & 0x8080808080808080ull)
            break;
    }
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

struct FileScan
{
    bool bom = false;
    bool utf8 = false;
    qsizetype lines = 0;
    qint64 bytes = 0;
};

// Length of the UTF-8 sequence a lead byte starts; 0 for a byte that starts none.
int utf8SequenceLength(unsigned char c)
{
    if ((c & 0xE0) == 0xC0)
        return 2;
    if ((c & 0xF0) == 0xE0)
        return 3;
    if ((c & 0xF8) == 0xF0)
        return 4;
    return 0;
}

// Reads the file once to count its lines and to decide its encoding. Chunks are checked as
// UTF-8 up to the last complete sequence; the rest waits for the next chunk.
FileScan scanFile(QFile &file)
{
    FileScan scan;
    QByteArray buf(kChunk + 4, Qt::Uninitialized);
    qsizetype carry = 0;
    bool valid = true;
    bool nonAscii = false;
    bool first = true;
    char last = '\n';
    for (;;) {
        const qint64 got = file.read(buf.data() + carry, kChunk);
        if (got <= 0)
            break;
        const char *data = buf.constData() + carry;
        if (first && got >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0)
            scan.bom = true;
        first = false;
        scan.bytes += got;
        last = data[got - 1];
        for (const char *p = data, *end = data + got;
             (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
            ++scan.lines;
        if (!valid)
            continue;
        const qsizetype size = carry + got;
        const char *all = buf.constData();
        const qsizetype ascii = asciiPrefix(all, size);
        if (ascii == size) {
            carry = 0;
            continue;
        }
        nonAscii = true;
        qsizetype cut = size;
        for (qsizetype back = 1; back <= 3 && back <= size; ++back) {
            const auto c = static_cast<unsigned char>(all[size - back]);
            if ((c & 0xC0) == 0xC0) {
                if (utf8SequenceLength(c) > back)
                    cut = size - back;
                break;
            }
            if ((c & 0xC0) != 0x80)
                break;
        }
        valid = cut <= ascii || Gbk::isValidUtf8(all + ascii, cut - ascii);
        carry = size - cut;
        std::memmove(buf.data(), all + cut, carry);
    }
    if (valid && carry > 0)
        valid = false; // cut short inside a sequence
    if (scan.bytes > 0 && last != '\n')
        ++scan.lines;
    scan.utf8 = scan.bom || (valid && nonAscii);
    return scan;
}

bool isAscii(std::string_view s)
{
    for (const char c : s) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

LoadOutcome SiteListImporter::loadSiteList(
    const QString &path, const ImportRules &rules, ResultModel &model)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const FileScan scan = scanFile(file);
    if (!file.seek(scan.bom ? 3 : 0))
        return {};

    // Room for every row and every site byte up front: the rows go in without regrowing.
    const qsizetype wwwBytes = rules.withWww ? 4 * scan.lines : 0;
    model.beginLoad(scan.lines, scan.bytes + wwwBytes);
    SiteListImporter importer(rules, scan.utf8, model);
    importer.readLines(file);
    model.endLoad();
    return {true, importer.m_rows};
}

SiteListImporter::SiteListImporter(const ImportRules &rules, bool utf8, ResultModel &model)
    : m_rules(rules)
    , m_ignoreItems(ignoreItems(rules.ignoreText))
    , m_utf8(utf8)
    , m_model(model)
    , m_toGbk("GBK")
{ }

void SiteListImporter::readLines(QFile &file)
{
    QByteArray buf(kChunk, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        if (have == buf.size())
            buf.resize(buf.size() * 2); // a line longer than the buffer
        const qint64 got = file.read(buf.data() + have, buf.size() - have);
        const bool atEnd = got <= 0;
        if (!atEnd)
            have += got;
        const char *data = buf.constData();
        qsizetype start = 0;
        while (const void *nl = std::memchr(data + start, '\n', have - start)) {
            const qsizetype end = static_cast<const char *>(nl) - data;
            addLine(std::string_view(data + start, end - start));
            start = end + 1;
        }
        if (atEnd) {
            if (start < have)
                addLine(std::string_view(data + start, have - start));
            return;
        }
        std::memmove(buf.data(), data + start, have - start);
        have -= start;
    }
}

void SiteListImporter::addLine(std::string_view raw)
{
    normaliseInto(toGbk(raw), m_site);
    const std::string_view site(m_site.constData(), m_site.size());
    const CellState verdict = verdictOf(site);
    // A site out of the length range still gets the prefix; a malformed or ignored one does not.
    const bool wwwAllowed = verdict == CellState::Empty || verdict == CellState::LengthIgnored;
    if (m_rules.withWww && wwwAllowed && !containsAtCharStart(site, "www."))
        m_site.prepend("www.");
    m_model.appendRow(m_site, verdict);
    ++m_rows;
}

std::string_view SiteListImporter::toGbk(std::string_view raw)
{
    if (!m_utf8 || isAscii(raw))
        return raw;
    m_converted = m_toGbk.encode(QString::fromUtf8(raw.data(), raw.size()));
    return std::string_view(m_converted.constData(), m_converted.size());
}

CellState SiteListImporter::verdictOf(std::string_view site) const
{
    if (site.find('.') == std::string_view::npos || site.find(' ') != std::string_view::npos)
        return CellState::Malformed;
    if (containsAnyItem(site, m_ignoreItems))
        return CellState::Ignored;
    if (!lengthAllowed(site, m_rules.lengthMin, m_rules.lengthMax))
        return CellState::LengthIgnored;
    return CellState::Empty;
}

QString SiteListImporter::missingFileText(const QString &path)
{
    return QStringLiteral("文件不存在或被锁定！\n\n") + path;
}

QByteArray SiteListImporter::normaliseLine(const QByteArray &lineGbk)
{
    QByteArray out;
    normaliseInto(std::string_view(lineGbk.constData(), lineGbk.size()), out);
    return out;
}

bool SiteListImporter::isFormatValid(const QByteArray &site)
{
    return site.contains('.') && !site.contains(' ');
}

QByteArrayList SiteListImporter::ignoreItems(const QByteArray &ignoreText)
{
    QByteArray text = ignoreText;
    text.replace("  ", " ");
    text.replace("  ", " ");
    text.replace(' ', ',');
    QByteArrayList items;
    if (text.isEmpty())
        return items;
    for (const QByteArray &item : text.split(',')) {
        if (item.isEmpty())
            break;
        items.append(item);
    }
    return items;
}

bool SiteListImporter::isIgnored(const QByteArray &site, const QByteArray &ignoreText)
{
    return containsAnyItem(
        std::string_view(site.constData(), site.size()), ignoreItems(ignoreText));
}

bool SiteListImporter::isLengthAllowed(const QByteArray &site, int lengthMin, int lengthMax)
{
    return lengthAllowed(std::string_view(site.constData(), site.size()), lengthMin, lengthMax);
}
