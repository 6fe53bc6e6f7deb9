/*
 * Packs site lists into two byte arrays and reads them back: one holds each site's bytes after its
 * length, the other one verdict byte per site. The two encode() overloads share appendLength(),
 * and decode() reverses it through readLength(), walking both arrays in step. addToDigest() feeds
 * a hash the same length form, but with the verdict ahead of the site.
 */
#include "store/sitechunk.h"

#include "table/importedlist.h"
#include "table/resultmodel.h"

namespace {

// Seven bits a byte, lowest group first; the high bit says another byte follows. 300 becomes 0xAC
// 0x02.
void appendLength(QByteArray &out, quint32 n)
{
    while (n >= 0x80) {
        out.append(static_cast<char>(n | 0x80));
        n >>= 7;
    }
    out.append(static_cast<char>(n));
}

bool readLength(const char *&p, const char *end, quint32 *n)
{
    quint32 value = 0;
    // Five groups of seven bits cover 32, so a longer run of continuation bytes is refused, as is
    // input that ends midway.
    for (int shift = 0; shift < 35 && p < end; shift += 7) {
        const auto byte = static_cast<quint8>(*p++);
        value |= quint32(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            *n = value;
            return true;
        }
    }
    return false;
}

quint8 verdictByte(const ResultModel &model, int loadIndex)
{
    const qint64 id = model.idOfLoadIndex(loadIndex);
    const int row = model.rowOf(id);
    // A deleted row is stored as the flag alone, its verdict not kept beside it.
    if (row < 0)
        return SiteChunk::kRemovedFlag;
    const CellState verdict
        = model.isVerdict(row) ? model.state(row, ResultModel::ColStatus) : CellState::Empty;
    return static_cast<quint8>(verdict);
}

} // namespace

void SiteChunk::encode(
    const ResultModel &model, int first, int count, QByteArray *sites, QByteArray *verdicts)
{
    sites->clear();
    verdicts->resize(count);
    for (int i = 0; i < count; ++i) {
        const QByteArrayView site = model.siteAtLoadIndex(first + i);
        appendLength(*sites, static_cast<quint32>(site.size()));
        sites->append(site);
        (*verdicts)[i] = static_cast<char>(verdictByte(model, first + i));
    }
}

void SiteChunk::encode(
    const ImportedList &list, int first, int count, QByteArray *sites, QByteArray *verdicts)
{
    sites->clear();
    verdicts->resize(count);
    for (int i = 0; i < count; ++i) {
        const QByteArrayView site = list.site(first + i);
        appendLength(*sites, static_cast<quint32>(site.size()));
        sites->append(site);
        // A fresh load's status cell holds its verdict, or nothing for a row to ask.
        (*verdicts)[i] = static_cast<char>(list.verdicts[first + i]);
    }
}

bool SiteChunk::decode(const QByteArray &sites, const QByteArray &verdicts,
    const std::function<void(QByteArrayView site, quint8 verdict)> &row)
{
    const char *p = sites.constData();
    const char *end = p + sites.size();
    for (const char v : verdicts) {
        quint32 n = 0;
        // The length is checked against the bytes left before a view is made of them. Rows already
        // handed out stay so when a later one fails, so a caller must drop them on false.
        if (!readLength(p, end, &n) || n > quint32(end - p))
            return false;
        row(QByteArrayView(p, n), static_cast<quint8>(v));
        p += n;
    }
    // Bytes left over mean more sites than verdicts.
    return p == end;
}

void SiteChunk::addToDigest(QCryptographicHash &hash, QByteArrayView site, quint8 verdict)
{
    // At most five length bytes and the verdict.
    char head[6];
    int n = 0;
    for (auto length = static_cast<quint32>(site.size());; length >>= 7) {
        if (length < 0x80) {
            head[n++] = static_cast<char>(length);
            break;
        }
        head[n++] = static_cast<char>(length | 0x80);
    }
    head[n++] = static_cast<char>(verdict & ~kRemovedFlag);
    hash.addData(QByteArrayView(head, n));
    hash.addData(site);
}
