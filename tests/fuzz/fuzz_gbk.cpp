// GBK and UTF-8 text: the UTF-8 check, the encoding guess and the site encoder of the import.
#include "core/encodingdetector.h"
#include "core/gbk.h"
#include "table/sitetextencoder.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    require(Gbk::isValidUtf8(bytes) == QByteArrayView(bytes).isValidUtf8());
    const QByteArray gbk = Gbk::fromUtf8(bytes);
    Gbk::toUnicode(gbk);

    // The guess does not depend on how the file is read in pieces; UTF-8 is only ever valid
    // UTF-8 unless a byte-order mark said so.
    const TextEncoding whole = EncodingDetector::detect(bytes);
    EncodingDetector pieces;
    const qsizetype cut = size > 0 ? data[0] % (bytes.size() + 1) : 0;
    pieces.feed(bytes.constData(), cut);
    pieces.feed(bytes.constData() + cut, bytes.size() - cut);
    require(pieces.result() == whole);
    if (whole == TextEncoding::Utf8 && pieces.byteOrderMarkLength() == 0)
        require(Gbk::isValidUtf8(bytes));

    // A site line never comes out with a "?" it did not have.
    const QString line = QString::fromUtf8(bytes);
    SiteTextEncoder encoder;
    QByteArray site;
    encoder.encode(line, site);
    if (!line.contains(QLatin1Char('?')))
        require(!site.contains('?'));
    SiteTextEncoder::unicodeForm(site);
    return 0;
}
