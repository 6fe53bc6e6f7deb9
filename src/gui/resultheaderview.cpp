/*
 * Shows a column's full title as a tooltip when its section is too narrow for it, and leaves
 * everything else to QHeaderView.
 */
#include "gui/resultheaderview.h"

#include <QHelpEvent>
#include <QToolTip>

ResultHeaderView::ResultHeaderView(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("resultHeader"));
}

bool ResultHeaderView::isTitleClipped(int logicalIndex) const
{
    // A hidden section has size 0 and would otherwise count as clipped.
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return false;
    return sectionSizeFromContents(logicalIndex).width() > sectionSize(logicalIndex);
}

bool ResultHeaderView::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip || !model())
        return QHeaderView::viewportEvent(e);
    auto *help = static_cast<QHelpEvent *>(e);
    const int section = logicalIndexAt(help->pos());
    // A tooltip the model gives wins over the plain title.
    if (section < 0 || model()->headerData(section, orientation(), Qt::ToolTipRole).isValid()
        || !isTitleClipped(section))
        return QHeaderView::viewportEvent(e);
    // The tooltip hides once the cursor leaves this rectangle, so the neighbouring section can
    // show its own. It is in viewport coordinates, to match the widget passed below.
    const QRect area(sectionViewportPosition(section), 0, sectionSize(section), height());
    QToolTip::showText(help->globalPos(),
        model()->headerData(section, orientation(), Qt::DisplayRole).toString(), viewport(), area);
    return true;
}
