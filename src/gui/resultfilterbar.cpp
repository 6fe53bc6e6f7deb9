/*
 * Turns the bar's controls into a RowFilter, hands it to the view's filter model and shows how
 * many rows remain. Typing goes through a single-shot timer, while the boxes and the clear button
 * act at once; both ways end in applyNow(), which does nothing when the filter is unchanged. The
 * model's signals then lead to showCount(), which updates the label and the export check box. The
 * same filter state decides which rows an export may write, and the find field moves through the
 * rows shown without changing the filter.
 */
#include "gui/resultfilterbar.h"

#include "gui/resultview.h"
#include "table/resultfiltermodel.h"
#include "table/resultmodel.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// One entry of the state box. The text must end in a zero, as a literal does, because
// QString::fromUtf16 is given no length.
struct StateEntry
{
    const char16_t *text;
    RowFilter::CellWanted cell;
};

// The value travels as the item's data, so the order is free but for the first entry: clearing the
// filter selects index 0, which must stay Any.
const StateEntry kStates[] = {
    {u"任何状态", RowFilter::CellWanted::Any},
    {u"有数值", RowFilter::CellWanted::Number},
    {u"失败", RowFilter::CellWanted::Failed},
    {u"被拦截", RowFilter::CellWanted::Blocked},
    {u"未查询", RowFilter::CellWanted::NotAsked},
};

QLineEdit *countEdit(const char *name, const QString &placeholder, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setPlaceholderText(placeholder);
    // Counts up to 18 digits: any qint64 the services give.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,18}")), edit));
    // Room for ten digits; a longer number is still accepted and scrolls inside the field.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
    edit->setClearButtonEnabled(false);
    return edit;
}

} // namespace

ResultFilterBar::ResultFilterBar(ResultView *view, QWidget *parent)
    : QWidget(parent)
    , m_view(view)
{
    setObjectName(QStringLiteral("resultFilterBar"));
    // Two lines, so that no field is squeezed past its text on a window of 1280 or less: what
    // to show on the first, what to do with it on the second.
    auto *lines = new QVBoxLayout(this);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(2);
    auto *layout = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    lines->addLayout(layout);
    lines->addLayout(second);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("filterTextEdit"));
    m_text->setPlaceholderText(QStringLiteral("筛选网址"));
    m_text->setClearButtonEnabled(true);
    m_text->setToolTip(QStringLiteral("只显示网址中含有这段文字的行"));
    m_text->setMinimumWidth(m_text->fontMetrics().horizontalAdvance(m_text->placeholderText()) * 3);
    layout->addWidget(m_text, 2);

    m_column = new QComboBox(this);
    m_column->setObjectName(QStringLiteral("filterColumnBox"));
    m_column->setToolTip(QStringLiteral("状态和数值范围针对的项目"));
    m_column->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(m_column);
    fillColumns();

    m_state = new QComboBox(this);
    m_state->setObjectName(QStringLiteral("filterStateBox"));
    for (const StateEntry &e : kStates)
        m_state->addItem(QString::fromUtf16(e.text), static_cast<int>(e.cell));
    layout->addWidget(m_state);

    layout->addWidget(new QLabel(QStringLiteral("数值"), this));
    m_min = countEdit("filterMinEdit", QStringLiteral("最小"), this);
    layout->addWidget(m_min);
    layout->addWidget(new QLabel(QStringLiteral("至"), this));
    m_max = countEdit("filterMaxEdit", QStringLiteral("最大"), this);
    layout->addWidget(m_max);

    m_clear = new QToolButton(this);
    m_clear->setObjectName(QStringLiteral("filterClearButton"));
    m_clear->setText(QStringLiteral("清除筛选"));
    layout->addWidget(m_clear);
    layout->addStretch(1);

    m_shownOnly = new QCheckBox(QStringLiteral("导出只含显示的行"), this);
    m_shownOnly->setObjectName(QStringLiteral("filterExportShownCheck"));
    m_shownOnly->setToolTip(QStringLiteral("筛选时，导出列表数据只写显示的行；不选则写全部行"));
    m_shownOnly->setChecked(true);
    second->addWidget(m_shownOnly);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("filterRowsLabel"));
    second->addWidget(m_count);
    second->addStretch(1);

    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findSiteEdit"));
    m_find->setPlaceholderText(QStringLiteral("查找网址 (Ctrl+F)"));
    m_find->setClearButtonEnabled(true);
    m_find->setMinimumWidth(
        m_find->fontMetrics().horizontalAdvance(m_find->placeholderText()) + 40);
    second->addWidget(m_find, 1);

    m_findAction = new QAction(QStringLiteral("查找网址"), this);
    m_findAction->setObjectName(QStringLiteral("actionFindSite"));
    m_findAction->setShortcut(QKeySequence::Find);
    // Works wherever the focus is in the window, not just inside the bar.
    m_findAction->setShortcutContext(Qt::WindowShortcut);
    m_findAction->setStatusTip(QStringLiteral("在列表中查找网址"));
    connect(m_findAction, &QAction::triggered, this, [this] {
        m_find->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the next keystroke replace it.
        m_find->selectAll();
    });
    addAction(m_findAction);
    connect(m_find, &QLineEdit::returnPressed, this, &ResultFilterBar::findNext);

    m_typing.setSingleShot(true);
    m_typing.setInterval(kTypingMs);
    connect(&m_typing, &QTimer::timeout, this, &ResultFilterBar::applyNow);
    // Starting a running timer restarts it, so a burst of typing filters once: with 150 ms, keys
    // at 0, 100 and 200 ms give a single run at 350 ms.
    const auto later = [this] { m_typing.start(); };
    connect(m_text, &QLineEdit::textChanged, this, later);
    connect(m_min, &QLineEdit::textChanged, this, later);
    connect(m_max, &QLineEdit::textChanged, this, later);
    connect(m_column, &QComboBox::currentIndexChanged, this, &ResultFilterBar::applyNow);
    // Connected only after the box is filled. Adding its first item changes the current index,
    // which would otherwise run applyNow() while later controls are still null.
    connect(m_state, &QComboBox::currentIndexChanged, this, &ResultFilterBar::applyNow);
    connect(m_clear, &QToolButton::clicked, this, [this] {
        for (QLineEdit *edit : {m_text, m_min, m_max})
            edit->clear();
        m_column->setCurrentIndex(0);
        m_state->setCurrentIndex(0);
        // Clearing the fields only starts the timer, and setting an index that is already 0 emits
        // nothing, so this call is what makes the clearing take effect at once.
        applyNow();
    });

    ResultFilterModel &filter = m_view->filterModel();
    connect(&filter, &ResultFilterModel::filterApplied, this, &ResultFilterBar::showCount);
    // showCount() ignores its argument and reads the model itself, so the -1 is only a filler.
    connect(&filter, &QAbstractItemModel::modelReset, this, [this] { showCount(-1); });
    connect(&filter, &QAbstractItemModel::rowsRemoved, this, [this] { showCount(-1); });
    connect(&filter, &QAbstractItemModel::rowsInserted, this, [this] { showCount(-1); });
    connect(&filter, &QAbstractItemModel::headerDataChanged, this, &ResultFilterBar::fillColumns);
    showCount(-1);
}

// The zero width keeps the controls from forcing a minimum on the surrounding layout; the height
// stays real, so that both lines keep their room.
QSize ResultFilterBar::minimumSizeHint() const
{
    return {0, QWidget::minimumSizeHint().height()};
}

// Runs in the constructor and again whenever header data changes, so that the names in the box
// follow the table's titles.
void ResultFilterBar::fillColumns()
{
    const int current = m_column->currentIndex();
    // clear() and the first addItem() change the current index. Unblocked, each change would run
    // applyNow() on a half-filled box and briefly drop the user's column.
    const QSignalBlocker quiet(m_column);
    m_column->clear();
    m_column->addItem(QStringLiteral("所有项目"), RowFilter::kAnyColumn);
    const ResultModel &model = m_view->resultModel();
    // Both ends are included. The model's column number is stored as data because the box position
    // is shifted by the entry for all columns.
    for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c)
        m_column->addItem(model.headerData(c, Qt::Horizontal).toString(), c);
    // The columns come back in the same order, so the old index still fits; on the first filling
    // it is -1 and becomes 0.
    m_column->setCurrentIndex(qMax(0, current));
}

RowFilter ResultFilterBar::currentFilter() const
{
    RowFilter f;
    f.text = m_text->text().trimmed();
    f.column = m_column->currentData().toInt();
    f.cell = static_cast<RowFilter::CellWanted>(m_state->currentData().toInt());
    bool ok = false;
    // An empty field does not parse, which leaves the bound as RowFilter sets it up. The
    // validator's 18 digits stay below the qint64 limit of about 9.2e18, so a typed number cannot
    // overflow.
    const qint64 min = m_min->text().toLongLong(&ok);
    if (ok)
        f.min = min;
    const qint64 max = m_max->text().toLongLong(&ok);
    if (ok)
        f.max = max;
    return f;
}

void ResultFilterBar::applyNow()
{
    // Cancels a pending run, which would only repeat this one.
    m_typing.stop();
    const RowFilter f = currentFilter();
    ResultFilterModel &model = m_view->filterModel();
    if (f == model.filter())
        return;
    model.setFilter(f);
    // Matching may still be going on when setFilter() returns; the notice then stands until a
    // later showCount() replaces it.
    if (model.isMatching())
        m_count->setText(QStringLiteral("正在筛选..."));
}

void ResultFilterBar::showCount(int)
{
    const ResultFilterModel &model = m_view->filterModel();
    const int all = model.sourceModel().rows();
    m_shownOnly->setEnabled(model.isFiltering());
    // The check box is already up to date; the label keeps its notice until matching ends.
    if (model.isMatching())
        return;
    m_count->setText(model.isFiltering()
            ? QStringLiteral("显示 %1 / %2 行").arg(model.rowCount()).arg(all)
            : QStringLiteral("共 %1 行").arg(all));
}

// An empty function stands for every row and must be tested before it is called, since calling it
// throws. Otherwise the argument is a row of the source model, not of the filtered view, and a row
// outside the range is refused.
std::function<bool(int row)> ResultFilterBar::exportedRows() const
{
    const ResultFilterModel &model = m_view->filterModel();
    if (!model.isFiltering() || !m_shownOnly->isChecked())
        return {};
    // A snapshot of the rows shown now: later filter changes do not alter a running export, and
    // copies of the function share one vector.
    auto shown = std::make_shared<const std::vector<bool>>(model.shownSourceRows());
    return [shown](int row) { return row >= 0 && size_t(row) < shown->size() && (*shown)[row]; };
}

void ResultFilterBar::findNext()
{
    const QString text = m_find->text().trimmed();
    if (text.isEmpty())
        return;
    // A hit needs no message, because findSite() itself selects the row and scrolls to it.
    if (!m_view->findSite(text))
        Q_EMIT statusText(QStringLiteral("找不到含有“%1”的网址。").arg(text));
}
