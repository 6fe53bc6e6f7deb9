#include "gui/desktopapp.h"
#include "gui/reasontext.h"

#include "core/languagechoice.h"
#include "core/prompter.h"
#include "core/settingsstore.h"
#include "gui/mainwindow.h"
#include "gui/servicesetup.h"
#include "gui/sessionmenu.h"
#include "run/dispatcher.h"
#include "run/listoperations.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp()
{
    // Workers end before the objects they report to go away.
    if (m_window)
        m_window->shutdown();
    m_window.reset();
    // What the writer still holds reaches the session before the program ends.
    m_session.reset();
}

QString DesktopApp::desktopFileName()
{
    return QStringLiteral("io.github.refscope.refscope");
}

bool DesktopApp::hasQtTranslation() const
{
    return m_language && m_language->hasQtTranslation();
}

bool DesktopApp::init(bool show)
{
    m_store = std::make_unique<SettingsStore>();
    m_store->open();
    m_language = std::make_unique<LanguageChoice>();
    m_language->install(LanguageChoice::saved(*m_store));
    m_settings = std::make_unique<RunSettings>();
    m_model = std::make_unique<ResultModel>();
    m_dispatcher = std::make_unique<Dispatcher>(*m_model, *m_settings);
    m_operations = std::make_unique<ListOperations>(*m_model, *m_settings);
    m_runControl = std::make_unique<RunControl>(*m_settings);
    m_runControl->attach(*m_dispatcher);
    m_window = std::make_unique<MainWindow>(
        *m_store, *m_settings, *m_runControl, *m_model, *m_dispatcher, *m_operations);
    const QString servicesProblem
        = ServiceSetup::apply(*m_store, *m_dispatcher, *m_operations, *m_model, m_window->panel());

    // The default session: a user who never opens the menu still loses nothing.
    m_session
        = std::make_unique<SessionControl>(*m_model, *m_settings, *m_dispatcher, *m_runControl);
    // The session open when the program last ended (closed or crashed) comes back, with its
    // resume; else, or when it cannot be opened, the default session.
    const QString sessionPath = SessionControl::defaultSessionPath();
    QString sessionError;
    QString lastSessionError;
    const QString last = SessionMenu::lastSession(*m_store);
    bool opened = false;
    if (!last.isEmpty()) {
        SessionLocation location;
        if (!SessionLocation::isServerUrl(last) && !QFileInfo::exists(last)) {
            lastSessionError = QCoreApplication::translate("DesktopApp", "文件不存在");
            // Said once: the next start opens the default session without a word.
            SessionMenu::forgetLastSession(*m_store);
        } else if (!SessionLocation::isServerUrl(last)) {
            opened = m_session->open(SessionLocation::sqliteFile(last), true);
        } else if (SessionLocation::UrlProblem problem;
                   SessionLocation::parseServerUrl(last, &location, &problem)) {
            opened = m_session->open(location, true);
        } else {
            lastSessionError = ReasonText::serverUrl(problem);
        }
        if (!opened && lastSessionError.isEmpty())
            lastSessionError = ReasonText::store(m_session->lastFailure());
    }
    if (!opened && !m_session->open(SessionLocation::sqliteFile(sessionPath), true))
        sessionError = ReasonText::store(m_session->lastFailure());
    m_window->attachSession(*m_session);
    if (show) {
        // Without a window manager "maximised" means nothing; fill the screen ourselves.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_window->setGeometry(screen->availableGeometry());
        m_window->showMaximized();
    }
    // A bad override file leaves the built-in definitions in force; the user learns why.
    if (!servicesProblem.isEmpty())
        Prompter::warn(m_window.get(), servicesProblem);
    if (!lastSessionError.isEmpty())
        Prompter::warn(m_window.get(),
            QCoreApplication::translate("DesktopApp", "无法打开上次的会话：%1\n\n%2\n\n%3")
                .arg(last, lastSessionError,
                    sessionError.isEmpty()
                        ? QCoreApplication::translate("DesktopApp", "已打开默认会话。")
                        : QString())
                .trimmed());
    if (!sessionError.isEmpty())
        Prompter::warn(m_window.get(),
            QCoreApplication::translate("DesktopApp", "无法打开会话：%1\n\n%2")
                .arg(sessionPath, sessionError));
    m_window->offerResume();
    return true;
}
