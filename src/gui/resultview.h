#pragma once

#include "table/columnsortstate.h"

#include <QTableView>

class ListController;
class QMenu;
class ResultModel;
class RunSettings;

// The result list: a table over the result model, one row per site. Every message addressed to
// the list goes to its controller; the view adds the mouse handling (sorting on header clicks,
// the context menu, the double click on a result cell).
class ResultView final : public QTableView
{
    Q_OBJECT

public:
    static constexpr int kOpenSitePage = 32779;
    static constexpr int kExportSelectedRows = 32792;

    ResultView(ResultModel &model, ListController &controller, QWidget *parent = nullptr);

    ResultModel &resultModel() { return m_model; }
    // The rows selected now, in ascending order.
    QList<int> selectedRowsAscending() const;
    // The context menu for the row at the selection mark, or nullptr when it has no site.
    // Owned by the caller.
    QMenu *createContextMenu();
    void onColumnClicked(int column);
    void onDoubleClicked(const QModelIndex &index);
    void runCommand(int id);

Q_SIGNALS:
    // The context menu is about to open (the frame shows its prompts).
    void contextMenuShowing(QMenu *menu);

protected:
    bool event(QEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    ResultModel &m_model;
    ListController &m_controller;
    ColumnSortState m_sortState;
};
