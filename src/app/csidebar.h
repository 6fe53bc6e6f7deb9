#pragma once

#include <QDockWidget>

class CRunParamDlg;

// The side bar: a dock widget titled "侧边栏" holding the control panel, dockable on every
// side and floatable. Its close box hides it; the view menu's item shows it again.
class CSideBar final : public QDockWidget
{
    Q_OBJECT

public:
    static constexpr int kDefaultWidth = 350;

    CSideBar(CRunParamDlg *panel, QWidget *parent = nullptr);
    CRunParamDlg *panel() const { return m_panel; }

private:
    CRunParamDlg *m_panel;
};
