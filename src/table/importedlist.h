#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <vector>

enum class CellState : quint8;

// The rows of a site file, built away from the table and handed to it whole: the sites' bytes
// in one arena, where each starts (one more entry: the end) and each row's verdict.
struct ImportedList
{
    QByteArray arena;
    std::vector<qint64> starts {0};
    std::vector<CellState> verdicts;

    int rows() const { return static_cast<int>(verdicts.size()); }
    QByteArrayView site(int row) const
    {
        return QByteArrayView(arena.constData() + starts[row], starts[row + 1] - starts[row]);
    }
};
