/*
 * Decides whether a result row passes a filter, by a cell's state and count or by its site text.
 * The text test works on GBK bytes: foldedText() prepares the text sought, and siteContains()
 * folds the site the same way, searches it bytewise and accepts a hit only where a character
 * starts.
 */
#include "table/rowfilter.h"

#include "core/gbk.h"
#include "table/resultmodel.h"

#include <cstring>

std::optional<CellState> RowFilter::wantedState() const
{
    switch (cell) {
    case CellWanted::Any:
        break;
    case CellWanted::Number:
        return CellState::Number;
    case CellWanted::Failed:
        return CellState::Failed;
    case CellWanted::Blocked:
        return CellState::Blocked;
    case CellWanted::NotAsked:
        return CellState::Empty;
    }
    return std::nullopt;
}

bool RowFilter::passesCell(CellState state, qint64 key) const
{
    // Both ends of the range are included, and it applies to every state: with min 1 and any state
    // wanted, a failed cell (key 0) does not pass.
    const std::optional<CellState> wanted = wantedState();
    return (!wanted || state == *wanted) && key >= min && key <= max;
}

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Folds the ASCII letters of a GBK text, leaving both bytes of a two-byte character alone
// (a trail byte may look like a letter). Returns false when out is too small.
bool fold(QByteArrayView gbk, char *out, qsizetype size, bool *ascii)
{
    if (gbk.size() > size)
        return false;
    *ascii = true;
    for (qsizetype i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (Gbk::isLeadByte(b) && i + 1 < gbk.size()) {
            *ascii = false;
            out[i] = gbk[i];
            out[i + 1] = gbk[i + 1];
            ++i;
            continue;
        }
        out[i] = lowerAscii(gbk[i]);
    }
    return true;
}

// Walks from the start, since a byte alone does not show whether it is a trail byte. With a
// two-byte character at 0 and 1, asking for 1 moves i from 0 to 2 and gives false.
bool atBoundary(QByteArrayView gbk, qsizetype at)
{
    qsizetype i = 0;
    while (i < at)
        i += Gbk::isLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size() ? 2 : 1;
    return i == at;
}

} // namespace

QByteArray RowFilter::foldedText(const QString &text)
{
    const QByteArray gbk = Gbk::fromUnicode(text);
    QByteArray out(gbk.size(), Qt::Uninitialized);
    bool ascii = true;
    fold(gbk, out.data(), out.size(), &ascii);
    return out;
}

bool RowFilter::siteContains(QByteArrayView site, QByteArrayView folded)
{
    if (folded.isEmpty())
        return true;
    if (folded.size() > site.size())
        return false;
    // Sites are short; a longer one is folded on the heap.
    char local[256];
    QByteArray heap;
    char *buffer = local;
    if (site.size() > qsizetype(sizeof local)) {
        heap.resize(site.size());
        buffer = heap.data();
    }
    bool ascii = true;
    fold(site, buffer, site.size(), &ascii);
    const char *const end = buffer + site.size();
    const char *from = buffer;
    while (from + folded.size() <= end) {
        // Looks only at starts that leave room for the whole text: 10 site bytes and 4 sought
        // leave 7.
        const void *hit = std::memchr(from, folded[0], size_t(end - from - folded.size() + 1));
        if (!hit)
            return false;
        const char *at = static_cast<const char *>(hit);
        // Without two-byte characters every byte starts a character, so the walk is skipped.
        if (std::memcmp(at, folded.data(), size_t(folded.size())) == 0
            && (ascii || atBoundary(site, at - buffer)))
            return true;
        from = at + 1;
    }
    return false;
}
