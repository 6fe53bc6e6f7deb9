#pragma once

#include "core/fileproblem.h"
#include "core/textencoding.h"
#include "table/sitetextencoder.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringDecoder>

#include <optional>
#include <string_view>

class QFile;
class ResultModel;
enum class CellState : quint8;

// The checks applied to every site of the file.
struct ImportRules
{
    QByteArray ignoreText; // GBK, lower case; items separated by commas or spaces
    int lengthMin = 0;
    int lengthMax = 0;
    bool withWww = false;
    TextEncoding encoding = TextEncoding::Auto; // the user's choice; Auto: EncodingDetector
};

struct LoadOutcome
{
    bool opened = false; // the file was opened and read to its end
    int rows = 0;
    // Missing (not opened), CannotRead or TooLarge (opened, nothing imported); None when read.
    FileProblem problem;
    TextEncoding encoding = TextEncoding::Gbk; // what the file was read as
    // Lines that held bytes the encoding cannot read (each such byte became U+FFFD).
    int replacedLines = 0;
};

// Fills the result table from a site file: one row per line, each line normalised into a site
// and marked with a verdict when it must not be queried.
class SiteListImporter
{
public:
    // A site file larger than this is refused: a device that never ends is not read forever.
    static constexpr qint64 kMaxFileBytes = qint64(512) << 20;
    // A line longer than this is a malformed row; only its first bytes are kept.
    static constexpr qsizetype kMaxLineBytes = 4096;

    // Reads the file line by line, in the encoding EncodingDetector decides over the whole file
    // (the rules' choice where it is not Auto). A GBK file's lines are taken as they are; the
    // lines of any other go through SiteTextEncoder. A file that cannot be opened, or whose
    // first reading fails, leaves the model as it was; a read that fails later empties it.
    static LoadOutcome loadSiteList(
        const QString &path, const ImportRules &rules, ResultModel &model);

    // White space trimmed, ASCII letters lowered, "http://" removed, "。" turned into ".".
    static QByteArray normaliseLine(const QByteArray &lineGbk);
    static bool isFormatValid(const QByteArray &site);
    static bool isIgnored(const QByteArray &site, const QByteArray &ignoreText);
    // Length of the first label in GBK bytes within [lengthMin, lengthMax].
    static bool isLengthAllowed(const QByteArray &site, int lengthMin, int lengthMax);

    // The items of an ignore list, up to the first empty one.
    static QByteArrayList ignoreItems(const QByteArray &ignoreText);

private:
    // One load: the rules and the buffers reused from line to line.
    SiteListImporter(const ImportRules &rules, TextEncoding encoding, ResultModel &model);

    // Reads the file from where it stands in large blocks and adds every line; the error number
    // of a failed read, 0 when all went well.
    int readLines(QFile &file);
    // Reads the next block after the have bytes of buf, UTF-16 as UTF-8; the bytes added, 0 at
    // the end, -1 on a read error.
    qint64 readBlock(QFile &file, QByteArray &buf, qsizetype have);
    void addLine(std::string_view raw);
    // The line in GBK: in a file of another encoding every line with a non-ASCII byte is
    // converted (UTF-8 by then). Sets malformed when the line cannot be a site.
    std::string_view toGbk(std::string_view raw, bool *malformed);
    CellState verdictOf(std::string_view site) const;

    const ImportRules &m_rules;
    const QByteArrayList m_ignoreItems;
    const TextEncoding m_encoding;
    ResultModel &m_model;
    std::optional<QStringDecoder> m_utf16;
    QChar m_highSurrogate; // the first half of a pair the last UTF-16 block ended with
    SiteTextEncoder m_siteEncoder;
    QByteArray m_raw;
    QByteArray m_converted;
    QByteArray m_site;
    char m_lineEnd = '\n';
    bool m_overlong = false; // the line being read is past kMaxLineBytes
    int m_rows = 0;
    int m_replacedLines = 0;
};
