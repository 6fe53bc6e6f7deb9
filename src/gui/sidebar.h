#pragma once

#include <QDockWidget>

class ControlPanel;

// The side bar: a dock widget titled "侧边栏" holding the control panel, dockable on every
// side and floatable. Its close box hides it; the view menu's item shows it again.
class SideBar final : public QDockWidget
{
    Q_OBJECT

public:
    SideBar(ControlPanel *panel, QWidget *parent = nullptr);
    // The panel's width beside a vertical scroll bar: a short window scrolls the panel without
    // cutting it off at the right.
    int defaultWidth() const;
    ControlPanel *panel() const { return m_panel; }

private:
    ControlPanel *m_panel;
};
