#pragma once

#include "run/listoperations.h"
#include "table/columnsortstate.h"

#include <QTableView>

class QMenu;
class ResultHeaderView;
class ResultModel;
class RunSettings;

// The result list: a table over the result model, one row per site, with the mouse handling:
// sorting on header clicks, the context menu, the double click on a result cell; Ctrl+C copies
// the selected rows; cut-off texts show in full as tooltips.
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
    // No column is sorted any more: the mark goes, the next click sorts ascending.
    void clearSortIndicator();
    // The selected rows as tab-separated text, the column titles first; the rows copied.
    int copySelection();
    // The rows as tab-separated lines, the titles first, one line per row.
    QString selectionText(const QList<int> &rowsAscending) const;
    // Whether the cell's text is wider than the cell shows.
    bool isTextClipped(const QModelIndex &index) const;

    // The tooltip of a site cell whose site has labels in ASCII form ("xn--"): the name as
    // Unicode. Empty for any other cell.
    QString unicodeSiteToolTip(const QModelIndex &index) const;

Q_SIGNALS:
    // The context menu is about to open (the frame shows its prompts).
    void contextMenuShowing(QMenu *menu);
    // "导出选中行" on these rows.
    void exportSelectedRequested(const QList<int> &rowsAscending);
    // What the list did, for the status bar.
    void statusText(const QString &text);
    // "历史趋势" on a row.
    void historyRequested(int row);

protected:
    void contextMenuEvent(QContextMenuEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool viewportEvent(QEvent *e) override;

private:
    // The address in the browser, and the status text of how it went; nothing for none.
    void openPage(const QString &address);

    ResultModel &m_model;
    ListOperations &m_operations;
    ColumnSortState m_sortState;
    ResultHeaderView *m_header = nullptr;
};
