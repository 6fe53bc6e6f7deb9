#include "table/listexporter.h"

#include "core/gbk.h"
#include "core/textutil.h"
#include "table/listcleaner.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <QDir>
#include <QSaveFile>
#include <QUrl>

namespace {

constexpr qsizetype kBlock = 1 << 20;

ExportOutcome failure(const QString &path, const QString &reason)
{
    ExportOutcome outcome;
    outcome.error = QStringLiteral("无法写入文件：") + QDir::toNativeSeparators(path)
        + QLatin1Char('\n') + reason;
    return outcome;
}

// Writes count candidate lines: addLine(i, block) appends line i to the block and answers
// whether it wrote one. Blocks go out in large writes.
template<typename AddLine>
ExportOutcome writeFile(const QString &path, qsizetype count, AddLine addLine)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(path, file.errorString());
    QByteArray block;
    block.reserve(kBlock + 4096);
    int lines = 0;
    bool written = true;
    for (qsizetype i = 0; i < count && written; ++i) {
        if (addLine(i, block))
            ++lines;
        if (block.size() >= kBlock) {
            written = file.write(block) == block.size();
            block.resize(0);
        }
    }
    if (written && !block.isEmpty())
        written = file.write(block) == block.size();
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return failure(path, reason);
    }
    if (!file.commit())
        return failure(path, file.errorString());
    return {true, lines, {}};
}

} // namespace

bool ListExporter::passesFilter(
    const ResultModel &model, int row, int filterItem, int filterMin, int filterMax)
{
    if (filterItem < 1)
        return true;
    // Past the last query column there is no text, which reads as 0.
    const qint64 value
        = filterItem <= ResultModel::kQueryColumns ? model.intKey(row, filterItem + 1) : 0;
    return filterMin <= value && value <= filterMax;
}

ExportOutcome ListExporter::writeUrls(const ResultModel &model, int urlSet, const QString &path)
{
    return writeFile(path, model.rows(), [&](qsizetype i, QByteArray &out) {
        const int row = static_cast<int>(i);
        if ((urlSet == 1 && ListCleaner::isInvalid(model, row))
            || (urlSet == 2 && !ListCleaner::isInvalid(model, row)))
            return false;
        out.append(model.siteView(row));
        out.append("\r\n");
        return true;
    });
}

ExportOutcome ListExporter::writeResults(
    const ResultModel &model, const QString &path, int filterItem, int filterMin, int filterMax)
{
    return writeResults(model, path, filterItem, filterMin, filterMax, nullptr);
}

ExportOutcome ListExporter::writeResults(const ResultModel &model, const QString &path,
    int filterItem, int filterMin, int filterMax, const std::function<bool(int row)> &include)
{
    return writeFile(path, model.rows(), [&](qsizetype i, QByteArray &out) {
        const int row = static_cast<int>(i);
        if ((include && !include(row))
            || !passesFilter(model, row, filterItem, filterMin, filterMax))
            return false;
        ResultLineFormatter::appendLine(out, model, row, ResultLineFormatter::SiteQuoting::Quoted);
        out.append("\r\n");
        return true;
    });
}

ExportOutcome ListExporter::writeSelected(
    const ResultModel &model, const QList<int> &rowsAscending, const QString &path)
{
    return writeFile(path, rowsAscending.size(), [&](qsizetype i, QByteArray &out) {
        const int row = rowsAscending[i];
        if (row < 0 || row >= model.rows())
            return false;
        ResultLineFormatter::appendLine(out, model, row, ResultLineFormatter::SiteQuoting::Bare);
        out.append("\r\n");
        return true;
    });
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
