#include "gui/resultview.h"

#include "gui/resultcelldelegate.h"
#include "run/listoperations.h"
#include "table/resultmodel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <memory>

ResultView::ResultView(ResultModel &model, ListOperations &operations, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_operations(operations)
{
    setObjectName(QStringLiteral("resultList"));
    setModel(&m_model);
    setItemDelegate(new ResultCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSortingEnabled(false);

    // A million rows stay fast: fixed heights and widths, nothing measured from the contents.
    QHeaderView *rows = verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(fontMetrics().height() + 6);
    QHeaderView *columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    const QString title = m_model.headerData(0, Qt::Horizontal).toString();
    setColumnWidth(0, columns->fontMetrics().horizontalAdvance(title) + 24);
    setColumnWidth(1, 260);
    for (int c = 2; c < m_model.columnCount(); ++c)
        setColumnWidth(c, 120);

    connect(columns, &QHeaderView::sectionClicked, this, &ResultView::onColumnClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &ResultView::onDoubleClicked);
}

void ResultView::onColumnClicked(int column)
{
    const Qt::SortOrder order = m_sortState.click(column);
    m_model.sort(column, order);
    horizontalHeader()->setSortIndicator(column, order);
}

void ResultView::onDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    m_operations.openQueryPage(index.row(), index.column());
}

QMenu *ResultView::createContextMenu()
{
    const QModelIndex mark = currentIndex();
    const QByteArray site = mark.isValid() ? m_model.site(mark.row()) : QByteArray();
    if (site.isEmpty())
        return nullptr;
    auto *menu = new QMenu(QStringLiteral("列表菜单"), this);
    QAction *open = menu->addAction(QStringLiteral("打开网页"));
    open->setObjectName(QStringLiteral("actionOpenSite"));
    open->setStatusTip(QStringLiteral("在浏览器中打开对方网站"));
    connect(open, &QAction::triggered, this, [this, site] { m_operations.openSitePage(site); });
    QAction *exportRows = menu->addAction(QStringLiteral("导出选中行"));
    exportRows->setObjectName(QStringLiteral("actionExportSelectedRows"));
    connect(exportRows, &QAction::triggered, this,
        [this] { m_operations.exportSelectedRows(selectedRowsAscending()); });
    QAction *history = menu->addAction(QStringLiteral("历史趋势"));
    history->setObjectName(QStringLiteral("actionSiteHistory"));
    history->setStatusTip(QStringLiteral("查看该网址历次查询的数值变化"));
    const int row = mark.row();
    connect(history, &QAction::triggered, this, [this, row] { Q_EMIT historyRequested(row); });
    return menu;
}

void ResultView::contextMenuEvent(QContextMenuEvent *e)
{
    std::unique_ptr<QMenu> menu(createContextMenu());
    if (!menu)
        return;
    e->accept();
    Q_EMIT contextMenuShowing(menu.get());
    menu->exec(e->globalPos());
}

QList<int> ResultView::selectedRowsAscending() const
{
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &i : selected)
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}
