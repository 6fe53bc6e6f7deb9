/*
 * Wraps the control panel in a scroll area, makes that the dock's widget, and works out the width
 * the bar needs. defaultWidth() casts widget() back to the scroll area set in the constructor, so
 * the two must change together.
 */
#include "gui/sidebar.h"

#include "gui/controlpanel.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

SideBar::SideBar(ControlPanel *panel, QWidget *parent)
    : QDockWidget(tr("侧边栏"), parent)
    , m_panel(panel)
{
    setObjectName(QStringLiteral("sideBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
        | QDockWidget::DockWidgetFloatable);
    // The panel always fills the bar; a scroll area keeps it usable when the bar is short.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(panel);
    setWidget(scroll);
    toggleViewAction()->setText(tr("侧边拦(&L)"));
    toggleViewAction()->setObjectName(QStringLiteral("action32785"));
}

int SideBar::defaultWidth() const
{
    const auto *scroll = qobject_cast<const QScrollArea *>(widget());
    const QScrollBar *bar = scroll->verticalScrollBar();
    // The scroll bar's extent is counted whether or not the bar is showing, so its appearance
    // takes no width from the panel.
    return m_panel->minimumSizeHint().width() + 2 * scroll->frameWidth()
        + bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar);
}
