#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringEncoder>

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
};

struct LoadOutcome
{
    bool opened = false;
    int rows = 0;
};

// Fills the result table from a site file: one row per line, each line normalised into a site
// and marked with a verdict when it must not be queried.
class SiteListImporter
{
public:
    // Reads the file line by line. A file that cannot be opened leaves the model as it was.
    // The file is GBK, unless it starts with a UTF-8 byte-order mark or is valid UTF-8 with at
    // least one non-ASCII byte: then it is read as UTF-8 and each line converted to GBK.
    static LoadOutcome loadSiteList(
        const QString &path, const ImportRules &rules, ResultModel &model);
    // The warning shown when the site file cannot be read.
    static QString missingFileText(const QString &path);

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
    SiteListImporter(const ImportRules &rules, bool utf8, ResultModel &model);

    // Reads the file from where it stands in large blocks and adds every line.
    void readLines(QFile &file);
    void addLine(std::string_view raw);
    // The line in GBK: in a UTF-8 file every line with a non-ASCII byte is converted.
    std::string_view toGbk(std::string_view raw);
    CellState verdictOf(std::string_view site) const;

    const ImportRules &m_rules;
    const QByteArrayList m_ignoreItems;
    const bool m_utf8;
    ResultModel &m_model;
    QStringEncoder m_toGbk;
    QByteArray m_converted;
    QByteArray m_site;
    int m_rows = 0;
};
