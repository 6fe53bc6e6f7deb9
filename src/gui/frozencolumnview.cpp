/*
 * Overlays the left columns of a ResultView with a second table that shares its model, selection
 * model and delegate. Signals link the two headers and scroll bars, while an event filter on the
 * view and its viewport calls followView() to realign the overlay after size or layout changes.
 * Context menus and site tooltips are fetched from the view, so both tables offer the same ones.
 */
#include "gui/frozencolumnview.h"

#include "gui/resultview.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

#include <memory>

FrozenColumnView::FrozenColumnView(ResultView *view, int lastColumn)
    : QTableView(view)
    , m_view(view)
    , m_lastColumn(lastColumn)
{
    setObjectName(QStringLiteral("frozenColumns"));
    setModel(view->model());
    // Must follow setModel(), which installs a fresh selection model of its own. Sharing the
    // view's makes a selection in either table appear in both.
    setSelectionModel(view->selectionModel());
    setItemDelegate(view->itemDelegate());
    setSelectionBehavior(view->selectionBehavior());
    setSelectionMode(view->selectionMode());
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keyboard focus stays with the view, so the overlay never becomes a second focus stop.
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(view->verticalScrollMode());
    setCornerButtonEnabled(false);

    QHeaderView *rows = verticalHeader();
    rows->setVisible(false);
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Row heights must equal the view's, or the rows of the two tables drift apart.
    rows->setDefaultSectionSize(view->verticalHeader()->defaultSectionSize());
    QHeaderView *columns = horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Fixed);
    columns->setDefaultAlignment(view->horizontalHeader()->defaultAlignment());
    columns->setHighlightSections(false);
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    showOnlyFrozenColumns();

    // A click on a frozen title sorts as a click on the view's own.
    QHeaderView *viewColumns = view->horizontalHeader();
    // The click is passed on as the view header's own signal; the resulting sort indicator comes
    // back through the next connection.
    connect(columns, &QHeaderView::sectionClicked, viewColumns, &QHeaderView::sectionClicked);
    connect(
        viewColumns, &QHeaderView::sortIndicatorChanged, columns, &QHeaderView::setSortIndicator);
    connect(viewColumns, &QHeaderView::sectionResized, this, [this](int column) {
        if (column <= m_lastColumn)
            followView();
    });
    connect(view->model(), &QAbstractItemModel::modelReset, this,
        &FrozenColumnView::showOnlyFrozenColumns);
    // The bars drive each other without looping, since setValue() emits nothing when the value is
    // unchanged.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, view->verticalScrollBar(),
        &QAbstractSlider::setValue);
    connect(view->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
        &QAbstractSlider::setValue);
    connect(this, &QAbstractItemView::doubleClicked, view, &ResultView::onDoubleClicked);

    view->installEventFilter(this);
    view->viewport()->installEventFilter(this);
    // Puts the viewport below the overlay among the view's children; otherwise it could cover the
    // frozen columns.
    view->viewport()->stackUnder(this);
    followView();
    show();
}

void FrozenColumnView::showOnlyFrozenColumns()
{
    // Runs again after each model reset, when the column count may have changed.
    for (int c = 0; c < model()->columnCount(); ++c)
        setColumnHidden(c, c > m_lastColumn);
    followView();
}

void FrozenColumnView::followView()
{
    int width = 0;
    for (int c = 0; c <= m_lastColumn; ++c) {
        setColumnWidth(c, m_view->columnWidth(c));
        width += m_view->columnWidth(c);
    }
    const int headerHeight = m_view->horizontalHeader()->height();
    horizontalHeader()->setFixedHeight(headerHeight);
    const int frame = m_view->frameWidth();
    const int left
        = frame + (m_view->verticalHeader()->isVisible() ? m_view->verticalHeader()->width() : 0);
    // The overlay has its own header, so its height is the viewport's plus that header. With a
    // frame of 1, visible row titles 30 wide and frozen columns of 60 and 200, it starts at x = 31
    // and is 260 wide, or as wide as the viewport if that is narrower.
    setGeometry(left, frame, qMin(width, m_view->viewport()->width()),
        m_view->viewport()->height() + headerHeight);
    verticalScrollBar()->setValue(m_view->verticalScrollBar()->value());
}

bool FrozenColumnView::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)
        followView();
    // The event is watched, not consumed, so the view still handles it.
    return QTableView::eventFilter(watched, e);
}

void FrozenColumnView::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu is owned here and lives until exec() returns; a null menu means there is nothing to
    // show.
    std::unique_ptr<QMenu> menu(m_view->createContextMenu());
    if (!menu)
        return;
    e->accept();
    Q_EMIT m_view->contextMenuShowing(menu.get());
    menu->exec(e->globalPos());
}

bool FrozenColumnView::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(e);
    auto *help = static_cast<QHelpEvent *>(e);
    const QModelIndex index = indexAt(help->pos());
    const QString unicode = m_view->unicodeSiteToolTip(index);
    if (!unicode.isEmpty()) {
        QToolTip::showText(help->globalPos(), unicode, viewport(), visualRect(index));
        return true;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // The full text is offered when the model has no tooltip of its own for the cell and the
    // delegate needs more width than the column gives.
    const bool clipped = index.isValid() && !index.data(Qt::ToolTipRole).isValid()
        && itemDelegateForIndex(index)->sizeHint(option, index).width() > option.rect.width();
    if (!clipped)
        return QTableView::viewportEvent(e);
    QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), visualRect(index));
    return true;
}
