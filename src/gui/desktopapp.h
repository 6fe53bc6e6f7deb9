#pragma once

#include <QString>

#include <memory>

class MainWindow;
class Dispatcher;
class ListOperations;
class ResultModel;
class RunControl;
class RunSettings;
class QTranslator;
class SessionControl;
class SettingsStore;

// The application object: owns the settings store (the one of the process: everybody who reads
// or writes a setting is handed it), the settings record, the result table, the run control and
// the main window, and starts them in order. Qt's own texts (dialogs, file errors) are in Chinese
// while it lives.
class DesktopApp
{
public:
    DesktopApp();
    ~DesktopApp();

    // Builds and shows the main window maximised; false when it could not be created.
    bool init(bool show = true);
    MainWindow *mainWindow() const { return m_window.get(); }
    RunSettings &settings() { return *m_settings; }
    SettingsStore &store() { return *m_store; }
    // Whether Qt's Chinese translation (qtbase_zh_CN.qm) was found and installed.
    bool hasQtTranslation() const { return m_qtTranslation != nullptr; }
    // The app id of the desktop entry and the metainfo.
    static QString desktopFileName();
    SessionControl &session() { return *m_session; }
    RunControl &runControl() { return *m_runControl; }
    Dispatcher &dispatcher() { return *m_dispatcher; }

private:
    void installQtTranslation();

    std::unique_ptr<QTranslator> m_qtTranslation;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<RunSettings> m_settings;
    std::unique_ptr<ResultModel> m_model;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<ListOperations> m_operations;
    std::unique_ptr<RunControl> m_runControl;
    std::unique_ptr<SessionControl> m_session;
    std::unique_ptr<MainWindow> m_window;
};
