#include "table/sitelistimporter.h"

#include "core/encodingdetector.h"
#include "core/gbk.h"
#include "core/systemerror.h"
#include "table/resultmodel.h"

#include <QDir>
#include <QFile>

#include <algorithm>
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

struct FileScan
{
    char lineEnd = '\n'; // a carriage return in a file that has no line feed at all
    bool tooLarge = false;
    TextEncoding encoding = TextEncoding::Gbk;
    qsizetype byteOrderMark = 0;
    qsizetype lines = 0;
    qint64 bytes = 0;
    int readError = 0; // the error number of a failed read
};

// Reads the file once to count its lines and to decide its encoding.
FileScan scanFile(QFile &file, TextEncoding choice)
{
    FileScan scan;
    EncodingDetector detector(choice);
    QByteArray buf(kChunk, Qt::Uninitialized);
    char last = '\n';
    qsizetype returns = 0;
    for (;;) {
        const qint64 got = file.read(buf.data(), kChunk);
        if (got < 0)
            scan.readError = std::max(SystemError::last(), 1);
        if (got <= 0)
            break;
        const char *data = buf.constData();
        scan.bytes += got;
        // A device that never ends (/dev/zero) stops here too.
        if (scan.bytes > SiteListImporter::kMaxFileBytes) {
            scan.tooLarge = true;
            return scan;
        }
        last = data[got - 1];
        for (const char *p = data, *end = data + got;
             (p = static_cast<const char *>(std::memchr(p, '\n', end - p))) != nullptr; ++p)
            ++scan.lines;
        if (scan.lines == 0) {
            for (const char *p = data, *end = data + got;
                 (p = static_cast<const char *>(std::memchr(p, '\r', end - p))) != nullptr; ++p)
                ++returns;
        }
        detector.feed(data, got);
    }
    if (scan.lines == 0 && returns > 0) {
        scan.lineEnd = '\r';
        scan.lines = returns;
    }
    if (scan.bytes > 0 && last != scan.lineEnd)
        ++scan.lines;
    scan.encoding = detector.result();
    scan.byteOrderMark = detector.byteOrderMarkLength();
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
    if (!file.open(QIODevice::ReadOnly)) {
        LoadOutcome outcome;
        outcome.problem = FileProblem::missing(path);
        return outcome;
    }
    const auto readError = [&](int code) {
        LoadOutcome outcome;
        outcome.problem = FileProblem::cannotRead(path, code, file.errorString());
        return outcome;
    };
    const auto tooLarge = [&](qint64 bytes) {
        LoadOutcome outcome;
        outcome.problem = FileProblem::tooLarge(path, bytes, kMaxFileBytes);
        return outcome;
    };
    if (file.size() > kMaxFileBytes)
        return tooLarge(file.size());
    const FileScan scan = scanFile(file, rules.encoding);
    if (scan.readError != 0)
        return readError(scan.readError);
    if (scan.tooLarge)
        return tooLarge(scan.bytes);
    if (!file.seek(scan.byteOrderMark))
        return readError(SystemError::last());

    // Room for every row and every site byte up front: the rows go in without regrowing.
    const qsizetype wwwBytes = rules.withWww ? 4 * scan.lines : 0;
    model.beginLoad(scan.lines, scan.bytes + wwwBytes);
    SiteListImporter importer(rules, scan.encoding, model);
    importer.m_lineEnd = scan.lineEnd;
    const int code = importer.readLines(file);
    const bool read = code == 0;
    const LoadOutcome failed = read ? LoadOutcome() : readError(code);
    model.endLoad();
    if (!read) {
        // Part of a list is no list: the rows read before the failure go again.
        model.removeRowsIf([](int) { return true; });
        return failed;
    }
    return {true, importer.m_rows, {}, scan.encoding, importer.m_replacedLines};
}

SiteListImporter::SiteListImporter(
    const ImportRules &rules, TextEncoding encoding, ResultModel &model)
    : m_rules(rules)
    , m_ignoreItems(ignoreItems(rules.ignoreText))
    , m_encoding(encoding)
    , m_model(model)
{
    if (encoding == TextEncoding::Utf16Le)
        m_utf16.emplace(QStringConverter::Utf16LE);
    else if (encoding == TextEncoding::Utf16Be)
        m_utf16.emplace(QStringConverter::Utf16BE);
}

qint64 SiteListImporter::readBlock(QFile &file, QByteArray &buf, qsizetype have)
{
    if (!m_utf16) {
        if (have == buf.size())
            buf.resize(buf.size() * 2); // a line longer than the buffer
        return file.read(buf.data() + have, buf.size() - have);
    }
    m_raw.resize(kChunk);
    QString text;
    while (text.isEmpty()) {
        const qint64 got = file.read(m_raw.data(), kChunk);
        if (got < 0)
            return got;
        if (got == 0) {
            if (m_highSurrogate.isNull())
                return 0;
            text = QChar::ReplacementCharacter; // the file ends inside a pair
            m_highSurrogate = QChar();
            break;
        }
        text = m_utf16->decode(QByteArrayView(m_raw.constData(), got));
        if (!m_highSurrogate.isNull()) {
            text.prepend(m_highSurrogate);
            m_highSurrogate = QChar();
        }
        // A pair cut by the block's end waits for its second half.
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            m_highSurrogate = text.back();
            text.chop(1);
        }
    }
    // Lines are split and converted as UTF-8 from here on. Half a pair would come out of the
    // conversion to UTF-8 as "?": it is a replacement character instead.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    const QByteArray utf8 = text.toUtf8();
    if (buf.size() - have < utf8.size())
        buf.resize(have + utf8.size());
    std::memcpy(buf.data() + have, utf8.constData(), utf8.size());
    return utf8.size();
}

int SiteListImporter::readLines(QFile &file)
{
    QByteArray buf(kChunk, Qt::Uninitialized);
    qsizetype have = 0;
    for (;;) {
        const qint64 got = readBlock(file, buf, have);
        if (got < 0)
            return std::max(SystemError::last(), 1);
        const bool atEnd = got == 0;
        have += got;
        const char *data = buf.constData();
        qsizetype start = 0;
        // The bytes of an overlong line past its first kMaxLineBytes are not kept.
        qsizetype from = m_overlong ? kMaxLineBytes : 0;
        while (const void *nl = std::memchr(data + from, m_lineEnd, have - from)) {
            const qsizetype end = static_cast<const char *>(nl) - data;
            addLine(std::string_view(data + start, std::min(end - start, kMaxLineBytes)));
            start = end + 1;
            from = start;
        }
        if (atEnd) {
            if (start < have)
                addLine(std::string_view(data + start, std::min(have - start, kMaxLineBytes)));
            return 0;
        }
        std::memmove(buf.data(), data + start, have - start);
        have -= start;
        if (have > kMaxLineBytes) {
            m_overlong = true;
            have = kMaxLineBytes;
        }
    }
}

void SiteListImporter::addLine(std::string_view raw)
{
    bool malformed = m_overlong;
    m_overlong = false;
    normaliseInto(toGbk(raw, &malformed), m_site);
    // A NUL byte is no part of a name, and other programs take it for the end of the text: the
    // line is malformed and keeps it as "%00", never as the byte.
    if (m_site.contains('\0')) {
        m_site.replace(QByteArrayView("\0", 1), QByteArrayView("%00"));
        malformed = true;
    }
    const std::string_view site(m_site.constData(), m_site.size());
    const CellState verdict = malformed ? CellState::Malformed : verdictOf(site);
    // A site out of the length range still gets the prefix; a malformed or ignored one does not.
    const bool wwwAllowed = verdict == CellState::Empty || verdict == CellState::LengthIgnored;
    if (m_rules.withWww && wwwAllowed && !containsAtCharStart(site, "www."))
        m_site.prepend("www.");
    m_model.appendRow(m_site, verdict);
    ++m_rows;
}

std::string_view SiteListImporter::toGbk(std::string_view raw, bool *malformed)
{
    if (m_encoding == TextEncoding::Gbk || isAscii(raw))
        return raw;
    const QString text = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    if (text.contains(QChar::ReplacementCharacter))
        ++m_replacedLines;
    *malformed = !m_siteEncoder.encode(text, m_converted);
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

QByteArray SiteListImporter::normaliseLine(const QByteArray &lineGbk)
{
    QByteArray out;
    normaliseInto(std::string_view(lineGbk.constData(), lineGbk.size()), out);
    return out;
}

bool SiteListImporter::isFormatValid(const QByteArray &site)
{
    return site.contains('.') && !site.contains(' ') && !site.contains('\0');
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
