#pragma once

#include <QStyledItemDelegate>

// Draws failed cells in a muted colour and blocked cells in a warning colour, both taken from
// the palette, so the three kinds of cell tell apart at a glance.
class ResultCellDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text colours of failed and blocked cells under this palette.
    static QColor failedColour(const QPalette &palette);
    static QColor blockedColour(const QPalette &palette);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
