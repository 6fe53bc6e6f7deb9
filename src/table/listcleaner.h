#pragma once

#include <QtGlobal>

#include <vector>

class ResultModel;
enum class CellState : quint8;
struct ListProgress;

// Clean-up of the result table: deletes rows in place, keeping the order of the rows left.
class ListCleaner
{
public:
    // Deletes every later row whose site equals (byte for byte) an earlier one; returns the
    // number deleted.
    static int removeDuplicates(ResultModel &model);
    // Deletes the rows isInvalid answers true for; returns the number deleted.
    static int removeInvalid(ResultModel &model);
    // The row is marked "格式不正确！" or "用户忽略！". A length verdict is not invalid.
    static bool isInvalid(const ResultModel &model, int row);
    // The same for a status cell's state.
    static bool isInvalidStatus(CellState status);

    // The load indexes the clean-ups delete, without changing the model: made on a copy of it
    // on another thread, then deleted in one step (ResultModel::removeLoadIndexes). Empty when
    // progress was cancelled.
    static std::vector<quint32> duplicateRows(
        const ResultModel &model, ListProgress *progress = nullptr);
    static std::vector<quint32> invalidRows(
        const ResultModel &model, ListProgress *progress = nullptr);
};
