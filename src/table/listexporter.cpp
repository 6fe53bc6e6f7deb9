#include "table/listexporter.h"

#include "core/gbk.h"
#include "core/systemerror.h"
#include "core/textutil.h"
#include "table/listcleaner.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <limits>
#include <memory>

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
template<typename AddLine, typename Done = bool (*)()>
ExportOutcome writeFile(
    const QString &path, TextEncoding encoding, qsizetype count, AddLine addLine,
    const QByteArray &firstLine = {}, Done done = [] { return false; })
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
    for (qsizetype i = 0; i < count && written && !done(); ++i) {
        if (addLine(i, block))
            ++lines;
        if (block.size() >= kBlock) {
            written = put(block);
            block.resize(0);
        }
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

ExportOutcome ListExporter::writeUrls(
    const ResultModel &model, int urlSet, const QString &path, TextEncoding encoding)
{
    return writeFile(path, encoding, model.rows(), [&](qsizetype i, QByteArray &out) {
        const int row = static_cast<int>(i);
        if ((urlSet == 1 && ListCleaner::isInvalid(model, row))
            || (urlSet == 2 && !ListCleaner::isInvalid(model, row)))
            return false;
        out.append(model.siteView(row));
        out.append("\r\n");
        return true;
    });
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
    TextEncoding encoding, bool headerRow)
{
    const QByteArray titles = headerRow ? titleLine(model) : QByteArray();
    return writeFile(
        path, encoding, model.rows(),
        [&](qsizetype i, QByteArray &out) {
            const int row = static_cast<int>(i);
            if ((include && !include(row))
                || !passesFilter(model, row, filterItem, filterMin, filterMax))
                return false;
            ResultLineFormatter::appendLine(
                out, model, row, ResultLineFormatter::SiteQuoting::Quoted);
            out.append("\r\n");
            return true;
        },
        titles);
}

ExportOutcome ListExporter::writeSelected(const ResultModel &model, const QList<int> &rowsAscending,
    const QString &path, TextEncoding encoding, bool headerRow)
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
        titles);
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
