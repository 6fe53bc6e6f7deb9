#pragma once

#include <QString>

#include <memory>

class MainWindow;
class Dispatcher;
class ListOperations;
class ResultModel;
class RunControl;
class RunSettings;
class LanguageChoice;
class SessionControl;
class SettingsStore;

// The application object: owns the settings store (the one of the process: everybody who reads
// or writes a setting is handed it), the settings record, the result table, the run control and
// the main window, and starts them in order. The language (the window's texts and Qt's own) is
// the one chosen in the settings or, unset, the environment's.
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
    bool hasQtTranslation() const;
    // The app id of the desktop entry and the metainfo.
    static QString desktopFileName();
    SessionControl &session() { return *m_session; }
    RunControl &runControl() { return *m_runControl; }
    Dispatcher &dispatcher() { return *m_dispatcher; }

private:
    std::unique_ptr<LanguageChoice> m_language;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<RunSettings> m_settings;
    std::unique_ptr<ResultModel> m_model;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<ListOperations> m_operations;
    std::unique_ptr<RunControl> m_runControl;
    std::unique_ptr<SessionControl> m_session;
    std::unique_ptr<MainWindow> m_window;
};
