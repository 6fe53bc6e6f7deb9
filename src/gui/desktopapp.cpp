#include "gui/desktopapp.h"

#include "core/prompter.h"
#include "core/settingsstore.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "gui/mainwindow.h"
#include "run/dispatcher.h"
#include "run/listoperations.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

DesktopApp::DesktopApp() = default;

DesktopApp::~DesktopApp()
{
    // Workers end before the objects they report to go away.
    if (m_window)
        m_window->shutdown();
    m_window.reset();
    // What the writer still holds reaches the session before the program ends.
    m_session.reset();
    if (m_qtTranslation)
        QCoreApplication::removeTranslator(m_qtTranslation.get());
}

QString DesktopApp::desktopFileName()
{
    return QStringLiteral("io.github.refscope.refscope");
}

void DesktopApp::installQtTranslation()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning("refscope: qtbase_zh_CN.qm not found in %s; Qt's own texts stay in English",
            qUtf8Printable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        return;
    }
    QCoreApplication::installTranslator(translator.get());
    m_qtTranslation = std::move(translator);
}

bool DesktopApp::init(bool show)
{
    installQtTranslation();
    m_settings = std::make_unique<RunSettings>();
    m_model = std::make_unique<ResultModel>();
    m_dispatcher = std::make_unique<Dispatcher>(*m_model, *m_settings);
    m_operations = std::make_unique<ListOperations>(*m_model, *m_settings);
    m_runControl = std::make_unique<RunControl>(*m_settings);
    m_runControl->attach(*m_dispatcher);
    SettingsStore store;
    store.open();
    const auto hosts = std::make_shared<const ServiceHosts>(ServiceHosts::load(store));
    m_dispatcher->setHosts(hosts);
    m_operations->setHosts(hosts);
    QString definitionsError;
    const auto definitions = std::make_shared<const ServiceDefinitions>(
        ServiceDefinitions::inForce(
            ServiceDefinitions::overridePathBeside(SettingsStore::filePath()), &definitionsError)
            ->withUserAgent(store.textValue(SettingsStore::Key::UserAgent).toUtf8()));
    m_dispatcher->setDefinitions(definitions);
    m_operations->setDefinitions(definitions);
    QStringList titles;
    for (int k = 1; k <= ServiceDefinitions::kKindCount; ++k)
        titles << definitions->kind(k).title;
    m_model->setQueryTitles(titles);

    m_window = std::make_unique<MainWindow>(
        *m_settings, *m_runControl, *m_model, *m_dispatcher, *m_operations);

    // The default session: a user who never opens the menu still loses nothing.
    m_session
        = std::make_unique<SessionControl>(*m_model, *m_settings, *m_dispatcher, *m_runControl);
    const QString sessionPath = SessionControl::defaultSessionPath();
    QString sessionError;
    if (!m_session->open(SessionLocation::sqliteFile(sessionPath), true))
        sessionError = m_session->lastError();
    m_window->attachSession(*m_session);
    if (show) {
        // Without a window manager "maximised" means nothing; fill the screen ourselves.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            m_window->setGeometry(screen->availableGeometry());
        m_window->showMaximized();
    }
    // A bad override file leaves the built-in definitions in force; the user learns why.
    if (!definitionsError.isEmpty())
        Prompter::warn(m_window.get(),
            QStringLiteral("服务定义文件有误，已使用内置定义：\n\n") + definitionsError);
    if (!sessionError.isEmpty())
        Prompter::warn(m_window.get(),
            QStringLiteral("无法打开会话：%1\n\n%2").arg(sessionPath, sessionError));
    m_window->offerResume();
    return true;
}
