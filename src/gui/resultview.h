#pragma once

#include "run/listoperations.h"
#include "table/columnsortstate.h"

#include <QTableView>

#include <functional>

class FrozenColumnView;
class QMenu;
class ResultFilterModel;
class ResultHeaderView;
class ResultModel;
class RowDeletion;
class RunSettings;

// The result list: a table over the result model (through its filter: the rows it shows), one
// row per site, with the mouse handling: sorting on header clicks, the context menu, the double
// click on a result cell; Ctrl+C copies the selected rows; cut-off texts show in full as
// tooltips; the 序号 and 网址 columns stay in view while the others scroll. Rows given out and
// taken in are the model's rows, never the view's.
class ResultView final : public QTableView
{
    Q_OBJECT

public:
    ResultView(ResultModel &model, ListOperations &operations, QWidget *parent = nullptr);

    ResultModel &resultModel() { return m_model; }
    ResultFilterModel &filterModel() { return *m_filter; }
    FrozenColumnView *frozenColumns() const { return m_frozen; }
    // The model's row shown at a row of the view, and back (-1 where there is none).
    int modelRow(int viewRow) const;
    int viewRow(int modelRow) const;
    // The next row after the current one (from the top after the last) whose site holds the
    // text; it becomes current and selected. False when none does.
    bool findSite(const QString &text);
    // The model's rows selected now, in ascending order.
    QList<int> selectedRowsAscending() const;
    // The context menu for the row at the selection mark, or nullptr when it has no site.
    // Owned by the caller; its actions act on that row and on the selection.
    QMenu *createContextMenu();
    void onColumnClicked(int column);
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void onDoubleClicked(const QModelIndex &index);
    // No column is sorted any more: the mark goes, the next click sorts ascending.
    void clearSortIndicator();
    // Who sorts on a header click: without one the model at once; the window puts a long sort
    // on a thread and calls sorted once the rows are in their new order.
    void setSorter(std::function<void(int column, Qt::SortOrder order)> sorter)
    {
        m_sorter = std::move(sorter);
    }
    void sorted(int column, Qt::SortOrder order);
    // The selected rows as tab-separated text, the column titles first; the rows copied.
    int copySelection();
    // The rows as tab-separated lines, the titles first, one line per row.
    QString selectionText(const QList<int> &rowsAscending) const;
    // Delete (the selected rows) and Ctrl+Z (them back, until the table next changes). While
    // locked (a run), Delete only says why it does nothing.
    int deleteSelectedRows();
    int undoDelete();
    void setRowsLocked(bool locked) { m_rowsLocked = locked; }
    QAction *deleteAction() const { return m_deleteAction; }
    QAction *undoAction() const { return m_undoAction; }
    // Whether the cell's text is wider than the cell shows.
    bool isTextClipped(const QModelIndex &index) const;

    // The tooltip of a site cell whose site has labels in ASCII form ("xn--"): the name as
    // Unicode. Empty for any other cell.
    QString unicodeSiteToolTip(const QModelIndex &index) const;
    // A failed, blocked or retired cell's reason in the window's words (the model gives it as a
    // value), or the tooltip the model gives; empty for any other cell.
    QString reasonToolTip(const QModelIndex &index) const;

Q_SIGNALS:
    // The context menu is about to open (the frame shows its prompts).
    void contextMenuShowing(QMenu *menu);
    // "导出选中行" on these rows.
    void exportSelectedRequested(const QList<int> &rowsAscending);
    // What the list did, for the status bar.
    void statusText(const QString &text);
    // "历史趋势" on a row.
    void historyRequested(int row);
    // Rows were deleted or put back by the user (the session records which rows are gone).
    void rowsDeleted(int rows);
    void rowsRestored(int rows);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    // The address in the browser, and the status text of how it went; nothing for none.
    void openPage(const QString &address);

    ResultModel &m_model;
    ResultFilterModel *m_filter = nullptr;
    FrozenColumnView *m_frozen = nullptr;
    ListOperations &m_operations;
    ColumnSortState m_sortState;
    std::function<void(int column, Qt::SortOrder order)> m_sorter;
    ResultHeaderView *m_header = nullptr;
    RowDeletion *m_deletion = nullptr;
    QAction *m_deleteAction = nullptr;
    QAction *m_undoAction = nullptr;
    bool m_rowsLocked = false;
};
