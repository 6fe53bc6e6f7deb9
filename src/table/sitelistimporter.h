#pragma once

#include "core/fileproblem.h"
#include "core/textencoding.h"
#include "table/importedlist.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <atomic>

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
    bool cancelled = false; // the caller stopped the read; nothing was imported
};

// What a caller may ask of a read: to stop it, to learn how far it got, and how it splits the
// file among threads.
struct ImportControl
{
    std::atomic<bool> cancel {false};
    // Thousandths of the work done, for a progress bar.
    std::atomic<int> permille {0};
    // The bytes of one piece given to a thread (cut at the next line end); 0: the importer's own
    // choice. At most threads pieces are worked on at once; 0: one per core.
    qsizetype chunkBytes = 0;
    int threads = 0;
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

    // Reads the whole file, in the encoding EncodingDetector decides over all of it (the rules'
    // choice where it is not Auto), and normalises its lines into list, in pieces on several
    // threads; the rows are the same however it is cut. A GBK file's lines are taken as they
    // are; the lines of any other go through SiteTextEncoder. Any thread may call it. When the
    // file cannot be opened or read, or the read is cancelled, list is left empty.
    static LoadOutcome readSiteList(const QString &path, const ImportRules &rules,
        ImportedList &list, ImportControl *control = nullptr);
    // readSiteList, then the rows replace the model's in one step. A file that cannot be opened
    // or read leaves the model as it was.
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
};
