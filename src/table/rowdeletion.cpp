/*
 * Deletes picked rows from a ResultModel and keeps one undo step, as pairs of old position and
 * load index. remove() fills the pairs and undo() hands them back to the model, while the model's
 * change signals discard them unless m_changing marks the change as made here.
 */
#include "table/rowdeletion.h"

#include "table/resultmodel.h"

RowDeletion::RowDeletion(ResultModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
    const auto changed = [this] {
        if (!m_changing)
            forget();
    };
    connect(&model, &QAbstractItemModel::modelReset, this, changed);
    connect(&model, &QAbstractItemModel::layoutChanged, this, changed);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, changed);
    connect(&model, &QAbstractItemModel::rowsInserted, this, changed);
    connect(&model, &QAbstractItemModel::dataChanged, this, changed);
}

int RowDeletion::remove(const QList<int> &rowsAscending)
{
    std::vector<std::pair<int, quint32>> deleted;
    deleted.reserve(size_t(rowsAscending.size()));
    for (const int row : rowsAscending) {
        const qint64 id = m_model.rowId(row);
        // The matching below needs strictly ascending positions, so a repeated or backward row is
        // skipped: 3, 5, 5, 4 keeps 3 and 5.
        if (id >= 0 && (deleted.empty() || deleted.back().first < row))
            deleted.emplace_back(row, static_cast<quint32>(ResultModel::loadIndexOf(id)));
    }
    // With nothing to delete, an earlier undo stays available.
    if (deleted.empty())
        return 0;
    m_changing = true;
    // removeRowsIf asks about rows in ascending order, so one cursor over the pairs is enough.
    size_t next = 0;
    const int removed = m_model.removeRowsIf([&](int row) {
        if (next < deleted.size() && deleted[next].first == row) {
            ++next;
            return true;
        }
        return false;
    });
    m_changing = false;
    m_deleted = std::move(deleted);
    Q_EMIT undoAvailable(true);
    return removed;
}

int RowDeletion::undo()
{
    if (m_deleted.empty())
        return 0;
    const int before = m_model.rows();
    m_changing = true;
    m_model.restoreRows(m_deleted);
    m_changing = false;
    forget();
    return m_model.rows() - before;
}

void RowDeletion::forget()
{
    if (m_deleted.empty())
        return;
    m_deleted.clear();
    Q_EMIT undoAvailable(false);
}
