#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <limits>
#include <optional>

enum class CellState : quint8;

// What the filter box over the table asks for: the rows whose site contains a text (ASCII
// letters in any case), and whose query cell (in one column, or in any of them) is in a state
// and within a range of counts. Failed and blocked cells read as 0 for the range.
struct RowFilter
{
    enum class CellWanted { Any, Number, Failed, Blocked, NotAsked };
    static constexpr int kAnyColumn = -1;

    QString text;
    // A query column of the result model, or kAnyColumn.
    int column = kAnyColumn;
    CellWanted cell = CellWanted::Any;
    qint64 min = std::numeric_limits<qint64>::min();
    qint64 max = std::numeric_limits<qint64>::max();

    bool hasRange() const
    {
        return min != std::numeric_limits<qint64>::min()
            || max != std::numeric_limits<qint64>::max();
    }
    // Whether the rows' cells matter at all; without, only the text does.
    bool testsCells() const { return cell != CellWanted::Any || hasRange(); }
    // Whether any row can be left out: an empty filter shows the whole table.
    bool isActive() const { return !text.isEmpty() || testsCells(); }
    // The state a cell must be in; nothing when any will do.
    std::optional<CellState> wantedState() const;
    // A cell of the wanted state with its sort key (the count, 0 for the other states) in range.
    bool passesCell(CellState state, qint64 key) const;
    bool operator==(const RowFilter &other) const = default;

    // The text as the site bytes are compared: GBK, ASCII letters in lower case.
    static QByteArray foldedText(const QString &text);
    // Whether the GBK site holds the folded text, starting at a character boundary; ASCII
    // letters match in any case, the bytes of a two-byte character only as themselves.
    static bool siteContains(QByteArrayView site, QByteArrayView folded);
};
