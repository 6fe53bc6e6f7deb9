/*
 * Finds the rows to delete and has the model delete them in one call. duplicateRows() and
 * invalidRows() only read the model and return load indexes, not rows on screen; positions() links
 * the two, negative for a row no longer shown. The remove methods pass those indexes straight to
 * removeLoadIndexes().
 */
#include "table/listcleaner.h"

#include "table/listprogress.h"
#include "table/resultmodel.h"

#include <QHashFunctions>

int ListCleaner::removeDuplicates(ResultModel &model)
{
    return model.removeLoadIndexes(duplicateRows(model));
}

int ListCleaner::removeInvalid(ResultModel &model)
{
    return model.removeLoadIndexes(invalidRows(model));
}

bool ListCleaner::isInvalid(const ResultModel &model, int row)
{
    return isInvalidStatus(model.state(row, ResultModel::ColStatus));
}

bool ListCleaner::isInvalidStatus(CellState status)
{
    return status == CellState::Malformed || status == CellState::Ignored;
}

std::vector<quint32> ListCleaner::duplicateRows(const ResultModel &model, ListProgress *progress)
{
    // Open addressing over load indexes: every site is hashed once, so the clean-up is linear.
    // The rows are walked in memory order whatever their order on screen; of equal sites the
    // one shown first stays.
    const std::vector<qint32> &positions = model.positions();
    // A power of two, so that the mask can stand in for a modulo, and at least twice the rows: 100
    // rows give 256 slots. Some slots thus stay free, which is what ends the probing below.
    size_t capacity = 16;
    while (capacity < 2 * static_cast<size_t>(model.rows()))
        capacity <<= 1;
    const size_t mask = capacity - 1;
    std::vector<qint32> slots(capacity, -1);
    std::vector<size_t> hashes(capacity);
    std::vector<quint32> doomed;
    for (size_t li = 0; li < positions.size(); ++li) {
        if (progress && (li & 0xFFFF) == 0) {
            progress->set(qint64(li), qint64(positions.size()));
            // A cancelled search returns the same empty list as one that found nothing; the caller
            // tells them apart by asking progress.
            if (progress->cancelled())
                return {};
        }
        const qint32 pos = positions[li];
        if (pos < 0)
            continue;
        const QByteArrayView site = model.siteAtLoadIndex(int(li));
        const size_t h = qHash(site);
        size_t i = h & mask;
        bool found = false;
        while (slots[i] >= 0) {
            const auto other = static_cast<quint32>(slots[i]);
            // The kept hash spares a read of the other site's bytes unless the two are likely
            // equal.
            if (hashes[i] == h && model.siteAtLoadIndex(int(other)) == site) {
                found = true;
                // If load indexes 3, 5 and 7 hold one site at positions 4, 9 and 2, 5 is doomed
                // first, then 3, and 7 keeps the slot. The result is therefore not always
                // ascending. The slot's hash stays right, as equal sites hash alike.
                if (pos < positions[other]) {
                    doomed.push_back(other);
                    slots[i] = qint32(li);
                } else {
                    doomed.push_back(quint32(li));
                }
                break;
            }
            i = (i + 1) & mask;
        }
        if (!found) {
            slots[i] = qint32(li);
            hashes[i] = h;
        }
    }
    return doomed;
}

std::vector<quint32> ListCleaner::invalidRows(const ResultModel &model, ListProgress *progress)
{
    const std::vector<qint32> &positions = model.positions();
    std::vector<quint32> doomed;
    for (size_t li = 0; li < positions.size(); ++li) {
        if (progress && (li & 0xFFFF) == 0) {
            progress->set(qint64(li), qint64(positions.size()));
            if (progress->cancelled())
                return {};
        }
        // The position is tested first, since a negative one is no row whose state could be asked.
        if (positions[li] >= 0 && isInvalid(model, positions[li]))
            doomed.push_back(quint32(li));
    }
    return doomed;
}
