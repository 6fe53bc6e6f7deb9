#include "table/listexporter.h"

#include "core/gbk.h"
#include "core/systemerror.h"
#include "core/textutil.h"
#include "table/listcleaner.h"
#include "table/listprogress.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>

namespace {

constexpr qsizetype kBlock = 1 << 20;

ExportOutcome failure(const QString &path, int code, const QString &systemText)
{
    ExportOutcome outcome;
    outcome.problem = FileProblem::cannotWrite(path, code, systemText);
    return outcome;
}

// Where an export goes. A regular file (or a new one) is written through a temporary file that
// replaces it only once everything is written; a device or a pipe is written as it is, since
// replacing it would put a plain file in the place of the device.
class ExportTarget
{
public:
    explicit ExportTarget(const QString &path)
    {
        const QFileInfo info(path);
        if (info.exists() && !info.isFile() && !info.isDir())
            m_file = std::make_unique<QFile>(path);
        else
            m_file = std::make_unique<QSaveFile>(path);
    }

    // Unbuffered: a write fails at once, while the error number is still the write's own.
    bool open() { return check(m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)); }
    bool write(const QByteArray &bytes) { return check(m_file->write(bytes) == bytes.size()); }
    bool finish()
    {
        if (auto *save = qobject_cast<QSaveFile *>(m_file.get()))
            return check(save->commit());
        m_file->close();
        return check(m_file->error() == QFileDevice::NoError);
    }
    void cancel()
    {
        if (auto *save = qobject_cast<QSaveFile *>(m_file.get()))
            save->cancelWriting();
    }
    ExportOutcome failure(const QString &path) const
    {
        return ::failure(path, m_errorCode, m_file->errorString());
    }

private:
    bool check(bool ok)
    {
        if (!ok && m_errorCode == 0)
            m_errorCode = SystemError::last();
        return ok;
    }

    std::unique_ptr<QFileDevice> m_file;
    int m_errorCode = 0;
};

// Writes count candidate lines: addLine(i, block) appends line i (GBK) to the block and answers
// whether it wrote one. Blocks hold whole lines and go out in large writes, converted to UTF-8
// behind a byte-order mark when asked.
// progress, when given, is told every few thousand lines and stops the write when cancelled.
template<typename AddLine, typename Done = bool (*)()>
ExportOutcome writeFile(
    const QString &path, TextEncoding encoding, qsizetype count, AddLine addLine,
    const QByteArray &firstLine = {}, Done done = [] { return false; },
    ListProgress *progress = nullptr, qint64 progressBase = 0, qint64 progressTotal = 0)
{
    ExportTarget target(path);
    if (!target.open())
        return target.failure(path);
    const bool utf8 = encoding == TextEncoding::Utf8;
    const auto put = [&](const QByteArray &block) {
        return target.write(utf8 ? Gbk::toUnicode(block).toUtf8() : block);
    };
    bool written = !utf8 || target.write(TextEncodings::byteOrderMark(encoding).toByteArray());
    QByteArray block;
    block.reserve(kBlock + 4096);
    if (!firstLine.isEmpty())
        block += firstLine + "\r\n";
    int lines = 0;
    bool cancelled = false;
    for (qsizetype i = 0; i < count && written && !done(); ++i) {
        if (progress && (i & 0xFFF) == 0) {
            progress->set(progressBase + i, progressTotal > 0 ? progressTotal : count);
            if ((cancelled = progress->cancelled()))
                break;
        }
        if (addLine(i, block))
            ++lines;
        if (block.size() >= kBlock) {
            written = put(block);
            block.resize(0);
        }
    }
    if (cancelled) {
        target.cancel();
        ExportOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    if (written && !block.isEmpty())
        written = put(block);
    if (!written) {
        const ExportOutcome outcome = target.failure(path);
        target.cancel();
        return outcome;
    }
    if (!target.finish())
        return target.failure(path);
    return {true, lines, {}};
}

// Runs work(part) for every part, the first on this thread and the others beside it.
template<typename Work>
void onThreads(size_t parts, const Work &work)
{
    std::vector<std::thread> helpers;
    for (size_t part = 1; part < parts; ++part)
        helpers.emplace_back(work, part);
    work(0);
    for (std::thread &t : helpers)
        t.join();
}

// Writes whole lines made beforehand, in blocks that end at a line's end so that a conversion
// never cuts a character.
ExportOutcome writeText(const QString &path, TextEncoding encoding, const QByteArray &all,
    const QByteArray &firstLine, ListProgress *progress)
{
    const qsizetype total = all.size();
    qsizetype at = 0;
    return writeFile(
        path, encoding, total > 0 ? total / kBlock + 2 : 0,
        [&](qsizetype, QByteArray &out) {
            if (at >= total)
                return false;
            qsizetype end = std::min(total, at + kBlock);
            if (end < total) {
                const qsizetype lineEnd = all.indexOf('\n', end - 1);
                end = lineEnd < 0 ? total : lineEnd + 1;
            }
            out.append(all.constData() + at, end - at);
            at = end;
            return true;
        },
        firstLine, [&] { return at >= total; }, progress);
}

// Writes a line for each row in the rows' order: addRow(row, loadIndex, out). After a sort that
// order is a random walk over the cells and sites; the lines are then made in memory order
// first and only copied out in the rows' order, which keeps the export near its speed before
// the sort.
template<typename AddRow>
ExportOutcome writeRows(const QString &path, TextEncoding encoding, const ResultModel &model,
    AddRow addRow, const QByteArray &firstLine, ListProgress *progress)
{
    const int n = model.rows();
    const std::vector<quint32> &order = model.order();
    if (!model.isSorted()) {
        return writeFile(
            path, encoding, n,
            [&](qsizetype i, QByteArray &out) { return addRow(int(i), order[size_t(i)], out); },
            firstLine, [] { return false; }, progress);
    }
    // The lines are made in memory order, a few stretches of it side by side, each into its own
    // text; where each line starts in its text is kept by load index.
    const std::vector<qint32> &positions = model.positions();
    const size_t loaded = positions.size();
    const size_t parts
        = loaded < 65536 ? 1 : size_t(std::clamp(int(std::thread::hardware_concurrency()), 1, 4));
    const size_t stretch = (loaded + parts - 1) / std::max<size_t>(parts, 1);
    std::vector<qint64> starts(loaded, 0);
    std::vector<QByteArray> texts(parts);
    std::atomic<qint64> made {0};
    std::atomic<bool> cancelled {false};
    const auto makeLines = [&](size_t part) {
        const size_t from = part * stretch;
        const size_t to = std::min(loaded, from + stretch);
        // Made here and moved in at the end: the neighbouring texts' sizes, written by every
        // thread at every line, would share cache lines.
        QByteArray text;
        // Room for all the lines at once, guessed from the first ones: growing would copy them.
        constexpr size_t kSample = 1024;
        for (size_t li = from; li < to; ++li) {
            if (li - from == kSample && to - from > 2 * kSample)
                text.reserve(qsizetype(double(text.size()) / kSample * double(to - from) * 1.1));
            if (progress && ((li - from) & 0xFFF) == 0) {
                progress->set(made.fetch_add(0x1000) + 0x1000, 2 * qint64(loaded));
                if (progress->cancelled()) {
                    cancelled = true;
                    return;
                }
            }
            starts[li] = text.size();
            const qint32 row = positions[li];
            if (row >= 0)
                addRow(row, quint32(li), text);
        }
        texts[part] = std::move(text);
    };
    onThreads(parts, makeLines);
    if (cancelled) {
        ExportOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    // Then copied out in the rows' order, stretches of that order side by side into one text at
    // places summed up first: the reads are random, and their waits are shared out.
    const auto lineOf = [&](quint32 li) {
        const QByteArray &text = texts[li / stretch];
        const qint64 at = starts[li];
        const qint64 end
            = (li + 1) % stretch == 0 || li + 1 == loaded ? text.size() : starts[li + 1];
        return QByteArrayView(text.constData() + at, end - at);
    };
    const size_t rowStretch = (size_t(n) + parts - 1) / parts;
    std::vector<qint64> partBytes(parts + 1, 0);
    std::vector<int> partLines(parts, 0);
    const auto sizeRows = [&](size_t part) {
        qint64 bytes = 0;
        int lines = 0;
        for (size_t i = part * rowStretch; i < std::min(size_t(n), (part + 1) * rowStretch); ++i) {
            const qsizetype len = lineOf(order[i]).size();
            bytes += len;
            lines += len > 0;
        }
        partBytes[part + 1] = bytes;
        partLines[part] = lines;
    };
    onThreads(parts, sizeRows);
    int lines = 0;
    for (size_t part = 0; part < parts; ++part) {
        partBytes[part + 1] += partBytes[part];
        lines += partLines[part];
    }
    QByteArray all(partBytes[parts], Qt::Uninitialized);
    const auto copyRows = [&](size_t part) {
        char *to = all.data() + partBytes[part];
        const size_t last = std::min(size_t(n), (part + 1) * rowStretch);
        for (size_t i = part * rowStretch; i < last; ++i) {
            if (i + 16 < last) {
                const quint32 next = order[i + 16];
                __builtin_prefetch(texts[next / stretch].constData() + starts[next]);
            }
            const QByteArrayView line = lineOf(order[i]);
            std::memcpy(to, line.data(), size_t(line.size()));
            to += line.size();
        }
    };
    onThreads(parts, copyRows);
    texts.clear();
    ExportOutcome outcome = writeText(path, encoding, all, firstLine, progress);
    if (outcome.ok)
        outcome.lines = lines;
    return outcome;
}

} // namespace

bool ListExporter::passesFilter(
    const ResultModel &model, int row, int filterItem, qint64 filterMin, qint64 filterMax)
{
    if (filterItem < 1)
        return true;
    // Past the last query column there is no text, which reads as 0.
    const qint64 value
        = filterItem <= ResultModel::kQueryColumns ? model.intKey(row, filterItem + 1) : 0;
    return filterMin <= value && value <= filterMax;
}

ExportOutcome ListExporter::writeUrls(const ResultModel &model, int urlSet, const QString &path,
    TextEncoding encoding, ListProgress *progress)
{
    const auto wanted = [&](quint32 loadIndex) {
        const bool invalid = ListCleaner::isInvalidStatus(
            model.stateOfLoadIndex(loadIndex, ResultModel::ColStatus));
        return !((urlSet == 1 && invalid) || (urlSet == 2 && !invalid));
    };
    const std::vector<quint32> &order = model.order();
    const size_t n = order.size();
    // The walk waits on memory more than it works: more threads than the other exports.
    const size_t parts
        = n < 65536 ? 1 : size_t(std::clamp(int(std::thread::hardware_concurrency()), 1, 8));
    if (!model.isSorted() || parts == 1) {
        return writeFile(
            path, encoding, qsizetype(n),
            [&](qsizetype i, QByteArray &out) {
                const quint32 loadIndex = order[size_t(i)];
                if (!wanted(loadIndex))
                    return false;
                out.append(model.siteAtLoadIndex(int(loadIndex)));
                out.append("\r\n");
                return true;
            },
            {}, [] { return false; }, progress);
    }
    // After a sort the sites lie at random in the arena: stretches of the rows are sized, then
    // copied side by side into one text at their places, so that the reads' waits are shared out.
    // The sizing keeps each site found, so that the copy reads only the arena at random.
    const size_t stretch = (n + parts - 1) / parts;
    std::vector<QByteArrayView> found(n);
    const std::shared_ptr<const ResultModel::SiteTable> sites = model.siteTable();
    std::vector<qint64> partBytes(parts + 1, 0);
    std::vector<int> partLines(parts, 0);
    std::atomic<bool> cancelled {false};
    const auto sizeRows = [&](size_t part) {
        qint64 bytes = 0;
        int lines = 0;
        for (size_t i = part * stretch; i < std::min(n, (part + 1) * stretch); ++i) {
            if (progress && (i & 0xFFFF) == 0 && progress->cancelled()) {
                cancelled = true;
                return;
            }
            if (sites && i + 16 < n)
                __builtin_prefetch(&sites->starts[order[i + 16]]);
            if (wanted(order[i])) {
                found[i] = model.siteAtLoadIndex(int(order[i]));
                bytes += found[i].size() + 2;
                ++lines;
            }
        }
        partBytes[part + 1] = bytes;
        partLines[part] = lines;
    };
    onThreads(parts, sizeRows);
    if (cancelled) {
        ExportOutcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    int lines = 0;
    for (size_t part = 0; part < parts; ++part) {
        partBytes[part + 1] += partBytes[part];
        lines += partLines[part];
    }
    QByteArray all(partBytes[parts], Qt::Uninitialized);
    const auto copyRows = [&](size_t part) {
        char *to = all.data() + partBytes[part];
        const size_t last = std::min(n, (part + 1) * stretch);
        for (size_t i = part * stretch; i < last; ++i) {
            if (i + 16 < last && found[i + 16].data())
                __builtin_prefetch(found[i + 16].data());
            const QByteArrayView site = found[i];
            if (!site.data())
                continue;
            std::memcpy(to, site.data(), size_t(site.size()));
            to += site.size();
            *to++ = '\r';
            *to++ = '\n';
        }
    };
    onThreads(parts, copyRows);
    ExportOutcome outcome = writeText(path, encoding, all, {}, progress);
    if (outcome.ok)
        outcome.lines = lines;
    return outcome;
}

ExportOutcome ListExporter::writeResults(const ResultModel &model, const QString &path,
    int filterItem, qint64 filterMin, qint64 filterMax, TextEncoding encoding, bool headerRow)
{
    return writeResults(
        model, path, filterItem, filterMin, filterMax, nullptr, encoding, headerRow);
}

QByteArray ListExporter::titleLine(const ResultModel &model)
{
    QByteArray line;
    for (int c = ResultModel::ColSite; c <= ResultModel::ColLastQuery; ++c) {
        if (c > ResultModel::ColSite)
            line += ',';
        QByteArray title = Gbk::fromUnicode(model.headerData(c, Qt::Horizontal).toString());
        title.replace('"', "\"\"");
        line += '"' + title + '"';
    }
    return line;
}

ExportOutcome ListExporter::writeResults(const ResultModel &model, const QString &path,
    int filterItem, qint64 filterMin, qint64 filterMax, const std::function<bool(int row)> &include,
    TextEncoding encoding, bool headerRow, ListProgress *progress)
{
    const QByteArray titles = headerRow ? titleLine(model) : QByteArray();
    return writeRows(
        path, encoding, model,
        [&](int row, quint32 loadIndex, QByteArray &out) {
            if ((include && !include(row))
                || !passesFilter(model, row, filterItem, filterMin, filterMax))
                return false;
            ResultLineFormatter::appendLineOfLoadIndex(
                out, model, loadIndex, ResultLineFormatter::SiteQuoting::Quoted);
            out.append("\r\n");
            return true;
        },
        titles, progress);
}

ExportOutcome ListExporter::writeSelected(const ResultModel &model, const QList<int> &rowsAscending,
    const QString &path, TextEncoding encoding, bool headerRow, ListProgress *progress)
{
    const QByteArray titles = headerRow ? titleLine(model) : QByteArray();
    return writeFile(
        path, encoding, rowsAscending.size(),
        [&](qsizetype i, QByteArray &out) {
            const int row = rowsAscending[i];
            if (row < 0 || row >= model.rows())
                return false;
            ResultLineFormatter::appendLine(
                out, model, row, ResultLineFormatter::SiteQuoting::Bare);
            out.append("\r\n");
            return true;
        },
        titles, [] { return false; }, progress);
}

ExportOutcome ListExporter::writeLines(const QString &path, TextEncoding encoding,
    const std::function<bool(QByteArray &out)> &appendNext, const QByteArray &firstLine)
{
    bool more = true;
    return writeFile(
        path, encoding, std::numeric_limits<qsizetype>::max(),
        [&](qsizetype, QByteArray &out) {
            more = more && appendNext(out);
            return more;
        },
        firstLine, [&] { return !more; });
}

QString ListExporter::siteAddress(const QByteArray &siteGbk)
{
    if (siteGbk.isEmpty())
        return {};
    QByteArray address = TextUtil::lowerAscii(siteGbk);
    // A site kept with the secure scheme opens as it is; prefixing it would break the address.
    if (!address.contains("http://") && !address.startsWith("https://"))
        address.prepend("http://");
    const QString text = Gbk::toUnicode(address);
    const QUrl url(text);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return text;
}
