#include "table/sitelistimporter.h"

#include "core/encodingdetector.h"
#include "core/systemerror.h"
#include "table/resultmodel.h"
#include "table/sitelinenormaliser.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Reads go straight into the file's buffer in pieces this large.
constexpr qsizetype kReadBlock = qsizetype(8) << 20;
// Below this a piece is not worth a thread of its own.
constexpr qsizetype kLeastChunk = qsizetype(1) << 20;
// The share of the progress bar the reading takes; the normalising takes the rest.
constexpr int kReadPermille = 200;

// Runs work(i) for every i below count on up to threads threads, the caller's among them.
template<typename Work>
void forEachOnThreads(int count, int threads, const Work &work)
{
    std::atomic<int> next {0};
    const auto drain = [&] {
        for (int i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < std::min(threads, count); ++t)
        helpers.emplace_back(drain);
    drain();
    for (std::thread &h : helpers)
        h.join();
}

struct FileRead
{
    QByteArray bytes;
    qint64 size = 0; // what was read, past the limit too
    bool tooLarge = false;
    int readError = 0; // the error number of a failed read
};

// Reads [offset, offset + size) of the file into to through a handle of its own; the error
// number of a failed or short read, 0 when all went well.
int readRange(const QString &path, qint64 offset, qint64 size, char *to)
{
    QFile part(path);
    if (!part.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || !part.seek(offset))
        return std::max(SystemError::last(), 1);
    while (size > 0) {
        const qint64 got = part.read(to, size);
        if (got <= 0)
            return got < 0 ? std::max(SystemError::last(), 1) : EIO;
        to += got;
        size -= got;
    }
    return 0;
}

// Reads the whole file: a file of known size in pieces on several threads (the copies from the
// page cache and the first touches of the buffer share the cores), anything past it, or a
// device, one block after another. A device that never ends (/dev/zero) stops past the size
// limit.
FileRead readWhole(QFile &file, int threads, ImportControl *control)
{
    FileRead read;
    const qint64 expected = file.size();
    if (expected > 0)
        read.bytes.reserve(expected + 1);
    if (expected >= 2 * kLeastChunk && threads > 1) {
        read.bytes.resize(expected);
        const int parts = static_cast<int>(std::min<qint64>(threads, expected / kLeastChunk));
        const qint64 partBytes = expected / parts + 1;
        std::vector<int> errors(parts, 0);
        forEachOnThreads(parts, parts, [&](int i) {
            const qint64 from = i * partBytes;
            const qint64 size = std::min(partBytes, expected - from);
            errors[i] = readRange(file.fileName(), from, size, read.bytes.data() + from);
        });
        for (const int error : errors) {
            if (error != 0) {
                read.readError = error;
                return read;
            }
        }
        read.size = expected;
        // Most often nothing follows: the buffer is not regrown to learn it.
        char probe = 0;
        const qint64 got = file.seek(expected) ? file.read(&probe, 1) : -1;
        if (got < 0)
            read.readError = std::max(SystemError::last(), 1);
        if (got <= 0)
            return read;
        read.bytes.append(probe);
        read.size += got;
    }
    for (;;) {
        if (control && control->cancel.load(std::memory_order_relaxed))
            return read;
        if (read.bytes.capacity() - read.bytes.size() < kReadBlock)
            read.bytes.reserve(
                std::min(std::max(read.bytes.capacity() * 2, read.bytes.size() + kReadBlock),
                    qsizetype(SiteListImporter::kMaxFileBytes) + kReadBlock));
        const qsizetype have = read.bytes.size();
        read.bytes.resize(have + kReadBlock);
        const qint64 got = file.read(read.bytes.data() + have, kReadBlock);
        read.bytes.resize(have + std::max<qint64>(got, 0));
        if (got < 0)
            read.readError = std::max(SystemError::last(), 1);
        if (got <= 0)
            return read;
        read.size += got;
        if (read.size > SiteListImporter::kMaxFileBytes) {
            read.tooLarge = true;
            read.bytes = QByteArray();
            return read;
        }
        if (control && expected > 0)
            control->permille.store(
                static_cast<int>(kReadPermille * std::min(read.size, expected) / expected));
    }
}

// A file with no line feed at all has its sites on lines ended by carriage returns.
char lineEndOf(QByteArrayView bytes)
{
    if (std::memchr(bytes.data(), '\n', bytes.size()) == nullptr
        && std::memchr(bytes.data(), '\r', bytes.size()) != nullptr)
        return '\r';
    return '\n';
}

// UTF-16 as UTF-8, the form its lines are split and converted in. Half a pair would come out
// of the conversion to UTF-8 as "?": it is a replacement character instead.
QByteArray utf8OfUtf16(QByteArrayView bytes, TextEncoding encoding)
{
    QStringDecoder decoder(
        encoding == TextEncoding::Utf16Le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
    QString text = decoder.decode(bytes);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text.toUtf8();
}

// Where each piece starts: after the line end at or past every chunkBytes, so no line is cut.
std::vector<qsizetype> pieceStarts(QByteArrayView text, char lineEnd, qsizetype chunkBytes)
{
    std::vector<qsizetype> starts {0};
    for (qsizetype at = chunkBytes; at < text.size(); at += chunkBytes) {
        at = std::max(at, starts.back());
        const void *end = std::memchr(text.data() + at, lineEnd, text.size() - at);
        if (end == nullptr)
            break;
        const qsizetype next = static_cast<const char *>(end) - text.data() + 1;
        if (next >= text.size())
            break;
        starts.push_back(next);
        at = next;
    }
    starts.push_back(text.size());
    return starts;
}

// The pieces' rows one after another in out, each piece copied by one thread.
void joinPieces(std::vector<ImportedList> &pieces, int threads, ImportedList &out)
{
    if (pieces.size() == 1) {
        out = std::move(pieces.front());
        return;
    }
    std::vector<qint64> rowAt {0};
    std::vector<qint64> byteAt {0};
    for (const ImportedList &p : pieces) {
        rowAt.push_back(rowAt.back() + p.rows());
        byteAt.push_back(byteAt.back() + p.arena.size());
    }
    out.arena = QByteArray(byteAt.back(), Qt::Uninitialized);
    out.starts.resize(rowAt.back() + 1);
    out.verdicts.resize(rowAt.back());
    out.starts.back() = byteAt.back();
    forEachOnThreads(static_cast<int>(pieces.size()), threads, [&](int i) {
        ImportedList &p = pieces[i];
        std::memcpy(out.arena.data() + byteAt[i], p.arena.constData(), p.arena.size());
        std::copy(p.verdicts.begin(), p.verdicts.end(), out.verdicts.begin() + rowAt[i]);
        const qint64 shift = byteAt[i];
        std::transform(p.starts.begin(), p.starts.end() - 1, out.starts.begin() + rowAt[i],
            [shift](qint64 s) { return s + shift; });
        p = ImportedList();
    });
}

} // namespace

LoadOutcome SiteListImporter::loadSiteList(
    const QString &path, const ImportRules &rules, ResultModel &model)
{
    ImportedList list;
    const LoadOutcome outcome = readSiteList(path, rules, list);
    if (outcome.opened)
        model.adoptLoad(std::move(list));
    return outcome;
}

LoadOutcome SiteListImporter::readSiteList(
    const QString &path, const ImportRules &rules, ImportedList &list, ImportControl *control)
{
    list = ImportedList();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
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
    const auto cancelled = [] {
        LoadOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    };
    if (file.size() > kMaxFileBytes)
        return tooLarge(file.size());
    const int threads = control && control->threads > 0
        ? control->threads
        : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    FileRead read = readWhole(file, threads, control);
    if (read.readError != 0)
        return readError(read.readError);
    if (read.tooLarge)
        return tooLarge(read.size);
    if (control && control->cancel.load())
        return cancelled();
    file.close();

    const char lineEnd = lineEndOf(read.bytes);
    EncodingDetector detector(rules.encoding);
    detector.feed(read.bytes);
    const TextEncoding encoding = detector.result();
    const qsizetype byteOrderMark = detector.byteOrderMarkLength();
    QByteArray text;
    qsizetype from = byteOrderMark;
    if (encoding == TextEncoding::Utf16Le || encoding == TextEncoding::Utf16Be) {
        text = utf8OfUtf16(QByteArrayView(read.bytes).sliced(byteOrderMark), encoding);
        read.bytes = QByteArray();
        from = 0;
    } else {
        text = std::move(read.bytes);
    }
    const QByteArrayView lines = QByteArrayView(text).sliced(from);

    const qsizetype chunkBytes = control && control->chunkBytes > 0
        ? control->chunkBytes
        : std::max(kLeastChunk, lines.size() / threads + 1);
    const std::vector<qsizetype> starts = pieceStarts(lines, lineEnd, chunkBytes);
    const int count = static_cast<int>(starts.size()) - 1;
    std::vector<ImportedList> pieces(count);
    std::vector<int> replaced(count, 0);
    std::atomic<int> finished {0};
    forEachOnThreads(count, threads, [&](int i) {
        SiteLineNormaliser normaliser(rules, encoding, lineEnd);
        ImportedList &piece = pieces[i];
        const qsizetype bytes = starts[i + 1] - starts[i];
        // Room for the sites and a prefix each: the rows go in without regrowing.
        piece.arena.reserve(bytes + (rules.withWww ? bytes / 4 : 0));
        piece.verdicts.reserve(bytes / 16 + 1);
        piece.starts.reserve(bytes / 16 + 2);
        const std::atomic<bool> *cancel = control ? &control->cancel : nullptr;
        normaliser.addLines(lines.data() + starts[i], lines.data() + starts[i + 1], piece, cancel);
        replaced[i] = normaliser.replacedLines();
        const int done = finished.fetch_add(1) + 1;
        if (control)
            control->permille.store(kReadPermille + (1000 - kReadPermille) * done / (count + 1));
    });
    text = QByteArray();
    if (control && control->cancel.load())
        return cancelled();
    joinPieces(pieces, threads, list);
    if (control)
        control->permille.store(1000);
    LoadOutcome outcome;
    outcome.opened = true;
    outcome.rows = list.rows();
    outcome.encoding = encoding;
    for (const int r : replaced)
        outcome.replacedLines += r;
    return outcome;
}

QByteArray SiteListImporter::normaliseLine(const QByteArray &lineGbk)
{
    QByteArray out;
    SiteLineNormaliser::normaliseInto(std::string_view(lineGbk.constData(), lineGbk.size()), out);
    return out;
}

bool SiteListImporter::isFormatValid(const QByteArray &site)
{
    return site.contains('.') && !site.contains(' ') && !site.contains('\0');
}

QByteArrayList SiteListImporter::ignoreItems(const QByteArray &ignoreText)
{
    return SiteLineNormaliser::ignoreItems(ignoreText);
}

bool SiteListImporter::isIgnored(const QByteArray &site, const QByteArray &ignoreText)
{
    return SiteLineNormaliser::containsAnyItem(
        std::string_view(site.constData(), site.size()), ignoreItems(ignoreText));
}

bool SiteListImporter::isLengthAllowed(const QByteArray &site, int lengthMin, int lengthMax)
{
    return SiteLineNormaliser::lengthAllowed(
        std::string_view(site.constData(), site.size()), lengthMin, lengthMax);
}
