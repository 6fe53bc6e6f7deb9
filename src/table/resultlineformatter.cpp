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

} // namespace

// Writes the line straight into out: the longest cell text is 14 bytes and a number at most 20,
// so the room needed is known before the line is built.
void ResultLineFormatter::appendLine(
    QByteArray &out, const ResultModel &model, int row, SiteQuoting quoting)
{
    const QByteArrayView site = model.siteView(row);
    const bool quoted = quoting == SiteQuoting::Quoted;
    constexpr qsizetype kCellRoom = 3 + 20;
    const qsizetype at = out.size();
    out.resize(at + site.size() + 2 + ResultModel::kQueryColumns * kCellRoom);
    char *p = out.data() + at;
    if (quoted)
        *p++ = '"';
    p = put(p, site);
    if (quoted)
        *p++ = '"';
    for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c) {
        p = put(p, ",\"");
        const CellState s = model.state(row, c);
        if (s == CellState::Number)
            p = std::to_chars(p, p + 20, model.value(row, c)).ptr;
        else
            p = put(p, ResultModel::stateTextGbk(s));
        *p++ = '"';
    }
    out.resize(p - out.constData());
}
