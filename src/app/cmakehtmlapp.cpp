/*
 * Builds the application's long-lived objects in dependency order and takes them down from the
 * frame backwards. Settings and model come first, the controller and run control are made from
 * them, and the frame gets references to all four. InitInstance has to run before there is a frame
 * to use or shut down.
 */
#include "app/cmakehtmlapp.h"

#include "app/cmainframe.h"
#include "core/ccore.h"
#include "list/listcontroller.h"
#include "list/resultmodel.h"
#include "query/servicehosts.h"
#include "settings/runcontrol.h"
#include "settings/runsettings.h"

#include <QGuiApplication>
#include <QScreen>

CMakeHtmlApp::CMakeHtmlApp() = default;

CMakeHtmlApp::~CMakeHtmlApp()
{
    // Workers end before the objects they post to go away.
    if (m_frame)
        m_frame->shutdown();
    m_frame.reset();
}

bool CMakeHtmlApp::InitInstance(bool show)
{
    m_settings = std::make_unique<RunSettings>();
    m_model = std::make_unique<ResultModel>();
    m_controller = std::make_unique<ListController>(*m_model, *m_settings);
    m_runControl = std::make_unique<RunControl>(*m_settings);
    {
        // The core lives only for this block: it is configured, the hosts are loaded from it, and
        // the controller holds them before the frame exists.
        CCore core;
        core.autoFileConfig();
        m_controller->setHosts(std::make_shared<const ServiceHosts>(ServiceHosts::load(core)));
    }
    m_frame = std::make_unique<CMainFrame>(*m_settings, *m_runControl, *m_model, *m_controller);
    if (show) {
        // Without a window manager "maximised" means nothing; fill the screen ourselves.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_frame->setGeometry(screen->availableGeometry());
        m_frame->showMaximized();
    }
    return true;
}
