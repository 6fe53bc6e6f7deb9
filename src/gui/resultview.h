#pragma once

#include "table/columnsortstate.h"

#include <QTableView>

class ListOperations;
class QMenu;
class ResultModel;
class RunSettings;

// The result list: a table over the result model, one row per site, with the mouse handling:
// sorting on header clicks, the context menu, the double click on a result cell.
class ResultView final : public QTableView
{
    Q_OBJECT

public:
    ResultView(ResultModel &model, ListOperations &operations, QWidget *parent = nullptr);

    ResultModel &resultModel() { return m_model; }
    // The rows selected now, in ascending order.
    QList<int> selectedRowsAscending() const;
    // The context menu for the row at the selection mark, or nullptr when it has no site.
    // Owned by the caller; its actions act on that row and on the selection.
    QMenu *createContextMenu();
    void onColumnClicked(int column);
    void onDoubleClicked(const QModelIndex &index);

Q_SIGNALS:
    // The context menu is about to open (the frame shows its prompts).
    void contextMenuShowing(QMenu *menu);
    // "历史趋势" on a row.
    void historyRequested(int row);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    ResultModel &m_model;
    ListOperations &m_operations;
    ColumnSortState m_sortState;
};
