#include "gui/resultcelldelegate.h"

#include "table/resultmodel.h"

QColor ResultCellDelegate::failedColour(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::PlaceholderText);
}

QColor ResultCellDelegate::blockedColour(const QPalette &palette)
{
    // A red that keeps its contrast on light and dark themes alike: mixed with the text colour.
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor red(0xD0, 0x20, 0x20);
    return QColor((red.red() * 3 + text.red()) / 4, (red.green() * 3 + text.green()) / 4,
        (red.blue() * 3 + text.blue()) / 4);
}

void ResultCellDelegate::initStyleOption(
    QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant state = index.data(ResultModel::StateRole);
    if (!state.isValid())
        return;
    const auto s = static_cast<CellState>(state.toInt());
    if (s == CellState::Retired) {
        // Gone, not failed: the quiet colour of a placeholder.
        option->palette.setColor(
            QPalette::Text, option->palette.color(QPalette::Disabled, QPalette::Text));
        return;
    }
    if (s != CellState::Failed && s != CellState::Blocked)
        return;
    const QColor colour
        = s == CellState::Failed ? failedColour(option->palette) : blockedColour(option->palette);
    option->palette.setColor(QPalette::Text, colour);
}
