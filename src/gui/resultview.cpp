/*
 * Shows the result table through a filter model and connects the user's actions to the model, the
 * row deletion and the list operations. Row numbers come in two kinds: the view's, counted after
 * filtering, and the model's, which deletion, export and history work with; modelRow() and
 * viewRow() convert between them, and mixing them up acts on the wrong site. A header click goes
 * to an outside sorter if one is set and otherwise sorts the model directly, and in both cases
 * sorted() records the finished order. Actions report to the user through statusText.
 */
#include "gui/resultview.h"

#include "gui/reasontext.h"

#include "core/prompter.h"
#include "gui/frozencolumnview.h"
#include "gui/resultcelldelegate.h"
#include "gui/resultheaderview.h"
#include "run/listoperations.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"
#include "table/rowdeletion.h"
#include "table/rowfilter.h"
#include "table/sitetextencoder.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <memory>

ResultView::ResultView(ResultModel &model, ListOperations &operations, QWidget *parent)
    : QTableView(parent)
    , m_model(model)
    , m_filter(new ResultFilterModel(model, this))
    , m_operations(operations)
{
    setObjectName(QStringLiteral("resultList"));
    m_filter->setObjectName(QStringLiteral("resultFilterModel"));
    m_header = new ResultHeaderView(this);
    setHorizontalHeader(m_header);
    setModel(m_filter);
    setItemDelegate(new ResultCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Built-in sorting would sort on every header click by itself; onColumnClicked() has to decide
    // instead, so that a sort can be refused.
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
    // Without this the header does not emit sectionClicked, which starts the sorting.
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    // Section -1 puts the mark on no column, since nothing has been sorted yet.
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    // 序号 holds seven digits or its title, whichever is wider.
    const QString title = m_model.headerData(0, Qt::Horizontal).toString();
    // The sections exist only once the model is set, so the widths must come after setModel().
    setColumnWidth(0,
        qMax(columns->fontMetrics().horizontalAdvance(title),
            fontMetrics().horizontalAdvance(QStringLiteral("0000000")))
            + 24);
    setColumnWidth(1, 260);
    for (int c = 2; c < m_model.columnCount(); ++c)
        setColumnWidth(c, 120);

    connect(columns, &QHeaderView::sectionClicked, this, &ResultView::onColumnClicked);
    connect(this, &QAbstractItemView::doubleClicked, this, &ResultView::onDoubleClicked);
    // The scroll bar then counts pixels, which scrollTo() relies on when it subtracts a width from
    // its value.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_frozen = new FrozenColumnView(this, ResultModel::ColSite);

    m_deletion = new RowDeletion(m_model, this);
    m_deleteAction = new QAction(tr("删除选中行"), this);
    m_deleteAction->setObjectName(QStringLiteral("actionDeleteRows"));
    m_deleteAction->setShortcut(QKeySequence::Delete);
    // Limits the key to focus inside the list, so that Delete in a text field elsewhere keeps its
    // usual meaning. The undo action does the same for its key.
    m_deleteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_deleteAction->setStatusTip(tr("从列表中删除选中的行（可以撤销）"));
    connect(m_deleteAction, &QAction::triggered, this, &ResultView::deleteSelectedRows);
    addAction(m_deleteAction);
    m_undoAction = new QAction(tr("撤销删除"), this);
    m_undoAction->setObjectName(QStringLiteral("actionUndoDelete"));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_undoAction->setStatusTip(tr("把刚删除的行放回列表"));
    // Nothing has been deleted yet; from here on the deletion's undoAvailable signal switches the
    // action.
    m_undoAction->setEnabled(false);
    connect(m_undoAction, &QAction::triggered, this, &ResultView::undoDelete);
    connect(m_deletion, &RowDeletion::undoAvailable, m_undoAction, &QAction::setEnabled);
    addAction(m_undoAction);
}

// Returns the number of rows removed, which is 0 while the rows are locked or when nothing is
// selected. The signals go out only after the rows are gone.
int ResultView::deleteSelectedRows()
{
    if (m_rowsLocked) {
        Q_EMIT statusText(tr("查询进行中，不能删除行。"));
        return 0;
    }
    const int deleted = m_deletion->remove(selectedRowsAscending());
    if (deleted == 0)
        return 0;
    Q_EMIT rowsDeleted(deleted);
    Q_EMIT statusText(tr("已删除 %1 行，按 Ctrl+Z 撤销。").arg(deleted));
    return deleted;
}

// While the rows are locked this returns 0 without a message, unlike the deletion.
int ResultView::undoDelete()
{
    if (m_rowsLocked)
        return 0;
    const int restored = m_deletion->undo();
    if (restored == 0)
        return 0;
    Q_EMIT rowsRestored(restored);
    Q_EMIT statusText(tr("已恢复 %1 行。").arg(restored));
    return restored;
}

void ResultView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    QTableView::scrollTo(index, hint);
    // A cell right of the frozen columns must not end up under them.
    if (!index.isValid() || index.column() <= m_frozen->lastColumn())
        return;
    // The base class counts a cell as visible even when the frozen columns cover it. With frozen
    // columns 320 pixels wide and the cell's left edge at 250, 70 pixels are hidden and the view
    // scrolls back by 70.
    const int hidden = m_frozen->width() - visualRect(index).left();
    if (hidden > 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - hidden);
}

int ResultView::modelRow(int viewRow) const
{
    return m_filter->sourceRow(viewRow);
}

int ResultView::viewRow(int modelRow) const
{
    return m_filter->rowOfSource(modelRow);
}

// Looks only at rows the filter lets through. A hit becomes the current row, so calling again with
// the same text moves on to the next one.
bool ResultView::findSite(const QString &text)
{
    // Folded once before the loop; siteContains() is given the folded form for each row.
    const QByteArray folded = RowFilter::foldedText(text);
    const int n = m_filter->rowCount();
    if (folded.isEmpty() || n == 0)
        return false;
    // Starts below the current row and wraps round. With 5 rows and row 3 current the order is 4,
    // 0, 1, 2, 3, so the current row comes last and a sole match is found again.
    const int from = currentIndex().isValid() ? currentIndex().row() + 1 : 0;
    for (int i = 0; i < n; ++i) {
        const int row = (from + i) % n;
        if (!RowFilter::siteContains(m_model.siteView(modelRow(row)), folded))
            continue;
        const QModelIndex found = m_filter->index(row, ResultModel::ColSite);
        setCurrentIndex(found);
        // Makes the found row the only one selected, whatever selection setCurrentIndex() left.
        selectionModel()->select(
            found, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(found);
        return true;
    }
    return false;
}

void ResultView::onColumnClicked(int column)
{
    // The state moves on only once the sort is done: a refused or cancelled one leaves it.
    ColumnSortState next = m_sortState;
    const Qt::SortOrder order = next.click(column);
    if (m_sorter) {
        // The header marks the click at once; the mark shows the rows' order until the sort is
        // done.
        horizontalHeader()->setSortIndicator(m_sortState.lastColumn(),
            m_sortState.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
        // m_sortState still describes the old order here. It moves on only when sorted() is called
        // with the finished column and order.
        m_sorter(column, order);
        return;
    }
    m_model.sort(column, order);
    sorted(column, order);
}

// Must be called once the rows really are in this order; a sort that was refused or cancelled must
// not reach it.
void ResultView::sorted(int column, Qt::SortOrder order)
{
    m_sortState.click(column);
    // A click chooses the direction from the state alone, which may differ from the order actually
    // used. A second click on the same column is relied on to reverse it.
    if (m_sortState.ascending() != (order == Qt::AscendingOrder))
        m_sortState.click(column);
    horizontalHeader()->setSortIndicator(column, order);
}

// Forgets the sorted column as well as the mark, so the next click starts as on a new view.
void ResultView::clearSortIndicator()
{
    m_sortState = ColumnSortState();
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void ResultView::onDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The filter changes rows but not columns, so only the row is converted. A cell without a page
    // gives an empty address, which openPage() ignores silently.
    openPage(m_operations.queryPageAddress(modelRow(index.row()), index.column()));
}

void ResultView::openPage(const QString &address)
{
    if (address.isEmpty())
        return;
    Q_EMIT statusText(Prompter::openInBrowser(address) ? tr("已在浏览器中打开网页。")
                                                       : tr("无法在浏览器中打开网页。"));
}

// Returns null when there is no current row or its site is empty. Otherwise the caller must delete
// the menu; the view is its parent only as a fallback.
QMenu *ResultView::createContextMenu()
{
    const QModelIndex mark = currentIndex();
    const int row = mark.isValid() ? modelRow(mark.row()) : -1;
    const QByteArray site = row >= 0 ? m_model.site(row) : QByteArray();
    if (site.isEmpty())
        return nullptr;
    auto *menu = new QMenu(tr("列表菜单"), this);
    QAction *open = menu->addAction(tr("打开网页"));
    open->setObjectName(QStringLiteral("actionOpenSite"));
    open->setStatusTip(tr("在浏览器中打开对方网站"));
    // The site is captured by value, so the action opens the one the menu was made for even if the
    // current row changes.
    connect(open, &QAction::triggered, this,
        [this, site] { openPage(ListOperations::siteAddress(site)); });
    QAction *exportRows = menu->addAction(tr("导出选中行"));
    exportRows->setObjectName(QStringLiteral("actionExportSelectedRows"));
    // The selection is read when the action is triggered, not when the menu is built.
    connect(exportRows, &QAction::triggered, this,
        [this] { Q_EMIT exportSelectedRequested(selectedRowsAscending()); });
    QAction *history = menu->addAction(tr("历史趋势"));
    history->setObjectName(QStringLiteral("actionSiteHistory"));
    history->setStatusTip(tr("查看该网址历次查询的数值变化"));
    connect(history, &QAction::triggered, this, [this, row] { Q_EMIT historyRequested(row); });
    menu->addSeparator();
    // The view owns these two actions and the menu merely shows them, so deleting the menu leaves
    // them and their shortcuts working.
    menu->addAction(m_deleteAction);
    menu->addAction(m_undoAction);
    return menu;
}

void ResultView::contextMenuEvent(QContextMenuEvent *e)
{
    std::unique_ptr<QMenu> menu(createContextMenu());
    if (!menu)
        return;
    e->accept();
    // Sent before the menu opens, so that a receiver can still add entries. The menu is deleted
    // when this function returns, so the pointer must not be kept.
    Q_EMIT contextMenuShowing(menu.get());
    menu->exec(e->globalPos());
}

QString ResultView::unicodeSiteToolTip(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() != ResultModel::ColSite)
        return {};
    return SiteTextEncoder::unicodeForm(m_model.siteView(modelRow(index.row())));
}

// Returns rows of the model, not of the view.
QList<int> ResultView::selectedRowsAscending() const
{
    QList<int> rows;
    const QModelIndexList selected = selectionModel()->selectedRows();
    rows.reserve(selected.size());
    for (const QModelIndex &i : selected) {
        const int row = modelRow(i.row());
        if (row >= 0)
            rows << row;
    }
    // The selection model lists rows in no promised order, so rows picked as 9, 3, 5 must be put
    // right to 3, 5, 9. Sorting comes after the conversion because it is the model's numbers that
    // have to ascend.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ResultView::keyPressEvent(QKeyEvent *e)
{
    // Caught before the base class, whose own copy takes only the current cell.
    if (e->matches(QKeySequence::Copy)) {
        copySelection();
        e->accept();
        return;
    }
    QTableView::keyPressEvent(e);
}

int ResultView::copySelection()
{
    const QList<int> rows = selectedRowsAscending();
    if (rows.isEmpty()) {
        Q_EMIT statusText(tr("没有选中的行可以复制。"));
        return 0;
    }
    QApplication::clipboard()->setText(selectionText(rows));
    Q_EMIT statusText(tr("已复制 %1 行。").arg(rows.size()));
    return static_cast<int>(rows.size());
}

// Gives the titles and then one line for each row, cells parted by tabs and every line closed by a
// line break: titles A and B with one row 1 and 2 give "A\tB\n1\t2\n".
QString ResultView::selectionText(const QList<int> &rowsAscending) const
{
    // Columns are gathered in the order seen on screen, hidden ones left out, so that a paste
    // matches the table even after columns were moved.
    QList<int> columns;
    for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
        const int logical = horizontalHeader()->logicalIndex(visual);
        if (!isColumnHidden(logical))
            columns << logical;
    }
    // A tab or line break inside a cell would split it in a spreadsheet.
    const auto field = [](QString text) {
        for (QChar &c : text) {
            if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                c = QLatin1Char(' ');
        }
        return text;
    };
    QString text;
    const auto appendLine = [&](const auto &cellText) {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += QLatin1Char('\t');
            text += field(cellText(columns[i]));
        }
        text += QLatin1Char('\n');
    };
    appendLine(
        [this](int column) { return m_model.headerData(column, Qt::Horizontal).toString(); });
    // These are model rows, so the cells are read from m_model; the filter model would give other
    // rows while a filter is on.
    for (const int row : rowsAscending)
        appendLine(
            [this, row](int column) { return m_model.index(row, column).data().toString(); });
    return text;
}

bool ResultView::isTextClipped(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    QStyleOptionViewItem option;
    // Brings in the view's font and other settings, without which the delegate would measure the
    // text wrongly.
    initViewItemOption(&option);
    option.rect = visualRect(index);
    const QAbstractItemDelegate *delegate = itemDelegateForIndex(index);
    // The size hint includes the margins: a hint of 150 in a column 120 wide counts as clipped.
    return delegate && delegate->sizeHint(option, index).width() > option.rect.width();
}

QString ResultView::reasonToolTip(const QModelIndex &index) const
{
    const QVariant reason = index.data(ResultModel::ReasonRole);
    // The model keeps the reason packed in a number. It is unpacked here as a failed answer and
    // put into words; cells without one fall back to the model's own tooltip, which may be empty.
    if (reason.isValid())
        return ReasonText::answer(
            QueryAnswer::unpack(QueryAnswer::Outcome::Failed, reason.toLongLong()));
    return index.data(Qt::ToolTipRole).toString();
}

// Tries the tooltips in a fixed order and stops at the first with text: the site's Unicode name,
// the reason, then the cell's full text if it is clipped. Each is bound to the cell's rectangle,
// so it hides when the cursor moves to another cell.
bool ResultView::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(e);
    auto *help = static_cast<QHelpEvent *>(e);
    const QModelIndex index = indexAt(help->pos());
    // A site kept in its xn-- form shows its Unicode name.
    const QString unicode = unicodeSiteToolTip(index);
    if (!unicode.isEmpty()) {
        QToolTip::showText(help->globalPos(), unicode, viewport(), visualRect(index));
        return true;
    }
    // A failure's reason, or a tooltip the model gives, wins over the plain text.
    const QString reason = reasonToolTip(index);
    if (!reason.isEmpty()) {
        QToolTip::showText(help->globalPos(), reason, viewport(), visualRect(index));
        return true;
    }
    if (!index.isValid() || !isTextClipped(index))
        return QTableView::viewportEvent(e);
    QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    return true;
}
