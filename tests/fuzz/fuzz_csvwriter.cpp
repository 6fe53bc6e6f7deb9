// The result line: rows made from the input, written, read back as CSV: the same cells.
#include "support/csvreader.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Input: sites separated by 0xFF; after each site's bytes, the bytes that follow pick what is
// stored in its cells (the low bits a column, the rest a count or a failure).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> parts = input.split('\xFF');
    ResultModel model;
    model.beginLoad(parts.size());
    for (const QByteArray &part : parts) {
        const CellState verdict
            = !part.isEmpty() && part[0] == '!' ? CellState::Malformed : CellState::Empty;
        model.appendRow(part, verdict);
    }
    model.endLoad();
    for (int r = 0; r < model.rows(); ++r) {
        if (!model.isWaiting(r))
            continue;
        model.setRunning(r);
        const QByteArray &part = parts[r];
        for (qsizetype i = 0; i + 4 < part.size(); i += 5) {
            const int column = 2 + static_cast<unsigned char>(part[i]) % 13;
            qint32 count;
            std::memcpy(&count, part.constData() + i + 1, 4);
            if (count % 7 == 0)
                model.storeFailure(model.rowId(r), column);
            else
                model.storeCount(model.rowId(r), column, count);
        }
    }

    for (const auto quoting :
        {ResultLineFormatter::SiteQuoting::Quoted, ResultLineFormatter::SiteQuoting::Bare}) {
        QByteArray text;
        for (int r = 0; r < model.rows(); ++r) {
            ResultLineFormatter::appendLine(text, model, r, quoting);
            text += "\r\n";
        }
        const auto records = CsvReader::read(text);
        require(records.has_value());
        require(records->size() == model.rows());
        for (int r = 0; r < model.rows(); ++r) {
            const QByteArrayList &fields = records->at(r);
            require(fields.size() == 1 + ResultModel::kQueryColumns);
            require(fields[0] == model.site(r));
            for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c)
                require(fields[c - ResultModel::ColFirstQuery + 1] == model.cellText(r, c));
        }
    }
    return 0;
}
