#pragma once

#include <memory>

class MainWindow;
class Dispatcher;
class ListOperations;
class ResultModel;
class RunControl;
class RunSettings;
class SessionControl;

// The application object: owns the settings record, the result table, the run control and the
// main window, and starts them in order.
class DesktopApp
{
public:
    DesktopApp();
    ~DesktopApp();

    // Builds and shows the main window maximised; false when it could not be created.
    bool init(bool show = true);
    MainWindow *mainWindow() const { return m_window.get(); }
    RunSettings &settings() { return *m_settings; }
    SessionControl &session() { return *m_session; }

private:
    std::unique_ptr<RunSettings> m_settings;
    std::unique_ptr<ResultModel> m_model;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<ListOperations> m_operations;
    std::unique_ptr<RunControl> m_runControl;
    std::unique_ptr<SessionControl> m_session;
    std::unique_ptr<MainWindow> m_window;
};
