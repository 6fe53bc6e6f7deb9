#pragma once

#include <Qt>

// The sort state of the result table's headers: the first click on a column sorts it
// ascending, each further click on the same column reverses the order, a click on another
// column starts again with ascending.
class ColumnSortState
{
public:
    // Records a click on column and returns the order to sort it in.
    Qt::SortOrder click(int column);

    int lastColumn() const { return m_lastColumn; }
    bool ascending() const { return m_ascending; }

private:
    int m_lastColumn = -1;
    bool m_ascending = true;
};
