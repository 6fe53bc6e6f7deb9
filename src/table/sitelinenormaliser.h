#pragma once

#include "core/textencoding.h"
#include "table/importedlist.h"
#include "table/sitetextencoder.h"

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <string_view>

struct ImportRules;

// Turns whole lines of a site file into rows: each line normalised into a site in GBK and
// marked with a verdict when it must not be queried. One object per thread; the lines of one
// file may be cut into pieces at line ends and given to several of them.
class SiteLineNormaliser
{
public:
    // encoding: what the file is read as; the bytes are GBK for Gbk, UTF-8 for any other.
    SiteLineNormaliser(const ImportRules &rules, TextEncoding encoding, char lineEnd);

    // Adds a row for every line of [begin, end): lines end at the line end, a last line may go
    // without one. A line longer than the limit keeps its first bytes and is malformed. Stops
    // early (false) once cancel is set.
    bool addLines(const char *begin, const char *end, ImportedList &out,
        const std::atomic<bool> *cancel = nullptr);
    // Lines that held bytes the encoding cannot read.
    int replacedLines() const { return m_replacedLines; }

    // White space trimmed, ASCII letters lowered, "http://" removed, "。" turned into ".".
    static void normaliseInto(std::string_view line, QByteArray &out);
    static bool containsAnyItem(std::string_view site, const QByteArrayList &items);
    static bool lengthAllowed(std::string_view site, int lengthMin, int lengthMax);
    static QByteArrayList ignoreItems(const QByteArray &ignoreText);

private:
    void addLine(std::string_view raw, bool overlong, ImportedList &out);
    // The line in GBK: in a file of another encoding every line with a non-ASCII byte is
    // converted (UTF-8 by then). Sets malformed when the line cannot be a site.
    std::string_view toGbk(std::string_view raw, bool *malformed);
    CellState verdictOf(std::string_view site) const;

    const ImportRules &m_rules;
    const QByteArrayList m_ignoreItems;
    const TextEncoding m_encoding;
    const char m_lineEnd;
    SiteTextEncoder m_siteEncoder;
    QByteArray m_converted;
    QByteArray m_site;
    int m_replacedLines = 0;
};
