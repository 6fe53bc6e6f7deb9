// The site-list import over any file, in any encoding choice.
#include "core/encodingdetector.h"
#include "core/textencoding.h"
#include "table/importedlist.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

QString sitePath()
{
    // In memory where the system has it: a file is written for every input.
    static const QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm/refscope-fuzz-XXXXXX")
            : QDir::tempPath() + QStringLiteral("/refscope-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("sites.txt"));
}

} // namespace

// Input: one byte of rules (encoding choice, "www." completion), then the file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(
        reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    const QString path = sitePath();
    {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        require(file.write(bytes) == bytes.size());
    }
    ImportRules rules;
    rules.ignoreText = "shop";
    rules.lengthMin = 2;
    rules.lengthMax = 20;
    rules.withWww = (data[0] & 4) != 0;
    rules.encoding = static_cast<TextEncoding>(data[0] % 3); // Auto, Gbk, Utf8

    ResultModel model;
    const LoadOutcome outcome = SiteListImporter::loadSiteList(path, rules, model);
    require(outcome.opened);
    require(outcome.rows == model.rows());
    // Lines end at line feeds, or at carriage returns in a file that has no line feed at all.
    const bool returnsEndLines = !bytes.contains('\n');
    require(model.rows() <= (returnsEndLines ? bytes.count('\r') : bytes.count('\n')) + 1);

    // A file read as text never gives a site a "?" that the text did not have.
    const TextEncoding encoding = EncodingDetector::detect(bytes, rules.encoding);
    const bool asText = encoding != TextEncoding::Gbk;
    const bool hadQuestionMark = TextEncodings::decode(bytes, encoding).contains(QLatin1Char('?'));
    for (int r = 0; r < model.rows(); ++r) {
        const QByteArray site = model.site(r);
        require(!site.contains('\n'));
        if (returnsEndLines)
            require(!site.contains('\r'));
        if (asText && !hadQuestionMark)
            require(!site.contains('?'));
    }

    // Cut into small pieces on several threads, the same rows as the table's.
    ImportControl control;
    control.chunkBytes = 1 + (data[0] >> 4);
    control.threads = 3;
    ImportedList pieces;
    const LoadOutcome cut = SiteListImporter::readSiteList(path, rules, pieces, &control);
    require(cut.opened && cut.rows == model.rows() && cut.replacedLines == outcome.replacedLines);
    for (int r = 0; r < model.rows(); ++r) {
        require(pieces.site(r) == model.siteView(r));
        require(pieces.verdicts[r] == model.state(r, ResultModel::ColStatus));
    }
    return 0;
}
