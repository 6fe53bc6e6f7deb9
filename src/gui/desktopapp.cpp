#include "gui/desktopapp.h"

#include "core/settingsstore.h"
#include "engine/servicehosts.h"
#include "gui/mainwindow.h"
#include "run/listcontroller.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "table/resultmodel.h"

#include <QGuiApplication>
#include <QScreen>

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp()
{
    // Workers end before the objects they post to go away.
    if (m_frame)
        m_frame->shutdown();
    m_frame.reset();
}

bool DesktopApp::init(bool show)
{
    m_settings = std::make_unique<RunSettings>();
    m_model = std::make_unique<ResultModel>();
    m_controller = std::make_unique<ListController>(*m_model, *m_settings);
    m_runControl = std::make_unique<RunControl>(*m_settings);
    {
        SettingsStore store;
        store.open();
        m_controller->setHosts(std::make_shared<const ServiceHosts>(ServiceHosts::load(store)));
    }
    m_frame = std::make_unique<MainWindow>(*m_settings, *m_runControl, *m_model, *m_controller);
    if (show) {
        // Without a window manager "maximised" means nothing; fill the screen ourselves.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_frame->setGeometry(screen->availableGeometry());
        m_frame->showMaximized();
    }
    return true;
}
