/*
 * Header clicks on columns 2, 2, 5 give ascending, descending, ascending.
 */
#include "table/columnsortstate.h"

Qt::SortOrder ColumnSortState::click(int column)
{
    m_ascending = column == m_lastColumn ? !m_ascending : true;
    m_lastColumn = column;
    return m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder;
}
