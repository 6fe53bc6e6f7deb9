#include "table/resultlineformatter.h"

#include "table/resultmodel.h"

#include <charconv>
#include <cstring>

namespace {

char *put(char *p, QByteArrayView text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

bool needsQuotes(QByteArrayView field)
{
    // In GBK these bytes are never the trail of a double-byte character.
    for (const char c : field) {
        if (c == '"' || c == ',' || c == '\r' || c == '\n')
            return true;
    }
    return false;
}

// The field in double quotes, each quote inside doubled (RFC 4180).
char *putQuoted(char *p, QByteArrayView field)
{
    *p++ = '"';
    for (const char c : field) {
        if (c == '"')
            *p++ = '"';
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

} // namespace

// Writes the line straight into out: the longest cell text is 14 bytes and a number at most 20,
// and the site at most doubles, so the room needed is known before the line is built.
void ResultLineFormatter::appendLine(
    QByteArray &out, const ResultModel &model, int row, SiteQuoting quoting)
{
    // A row out of range reads as an empty site and empty cells, as no load index does.
    const quint32 loadIndex = row >= 0 && row < model.rows() ? model.order()[row] : quint32(-1);
    appendLineOfLoadIndex(out, model, loadIndex, quoting);
}

void ResultLineFormatter::appendLineOfLoadIndex(
    QByteArray &out, const ResultModel &model, quint32 loadIndex, SiteQuoting quoting)
{
    const QByteArrayView site = model.siteAtLoadIndex(int(loadIndex));
    constexpr qsizetype kCellRoom = 3 + 20;
    const qsizetype at = out.size();
    out.resize(at + 2 * site.size() + 2 + ResultModel::kQueryColumns * kCellRoom);
    char *p = out.data() + at;
    if (quoting == SiteQuoting::Quoted || needsQuotes(site))
        p = putQuoted(p, site);
    else
        p = put(p, site);
    for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c) {
        const CellState s = model.stateOfLoadIndex(loadIndex, c);
        if (s == CellState::Number) {
            p = put(p, ",\"");
            p = std::to_chars(p, p + 20, model.valueOfLoadIndex(loadIndex, c)).ptr;
            *p++ = '"';
        } else {
            *p++ = ',';
            p = putQuoted(p, ResultModel::stateTextGbk(s));
        }
    }
    out.resize(p - out.constData());
}

void ResultLineFormatter::appendQuoted(QByteArray &out, QByteArrayView field)
{
    const qsizetype at = out.size();
    out.resize(at + 2 * field.size() + 2);
    char *p = putQuoted(out.data() + at, field);
    out.resize(p - out.constData());
}
