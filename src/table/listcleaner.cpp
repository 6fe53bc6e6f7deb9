#include "table/listcleaner.h"

#include "table/resultmodel.h"

#include <QHashFunctions>

#include <vector>

int ListCleaner::removeDuplicates(ResultModel &model)
{
    // Open addressing over row numbers: every site is hashed once, so the clean-up is linear.
    const int n = model.rows();
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(n))
        capacity <<= 1;
    const size_t mask = capacity - 1;
    std::vector<qint32> slots(capacity, -1);
    std::vector<size_t> hashes(capacity);
    return model.removeRowsIf([&](int row) {
        const QByteArrayView site = model.siteView(row);
        const size_t h = qHash(site);
        size_t i = h & mask;
        while (slots[i] >= 0) {
            if (hashes[i] == h && model.siteView(slots[i]) == site)
                return true;
            i = (i + 1) & mask;
        }
        slots[i] = row;
        hashes[i] = h;
        return false;
    });
}

int ListCleaner::removeInvalid(ResultModel &model)
{
    return model.removeRowsIf([&](int row) { return isInvalid(model, row); });
}

bool ListCleaner::isInvalid(const ResultModel &model, int row)
{
    const CellState s = model.state(row, ResultModel::ColStatus);
    return s == CellState::Malformed || s == CellState::Ignored;
}
