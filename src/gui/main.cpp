/*
 * Sets up the page sessions' global state, the application and the prompter, then runs the desktop
 * program until the event loop ends. A screenshot variable in the environment adds an automatic
 * run whose finished signal sets the exit code.
 */
#include "engine/pagesession.h"
#include "gui/desktopapp.h"
#include "gui/screenshotautorun.h"
#include "gui/widgetprompter.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    QCoreApplication::setApplicationVersion(QStringLiteral(REFSCOPE_VERSION));
    // Lets the desktop match the window to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(DesktopApp::desktopFileName());
    // Declared before DesktopApp and so destroyed after it: prompts during its teardown still have
    // an instance.
    WidgetPrompter prompter;
    Prompter::setInstance(&prompter);

    DesktopApp refscope;
    if (!refscope.init())
        return 1;
    // Declared last, so it goes before the window it uses.
    std::unique_ptr<ScreenshotAutorun> autorun;
    if (const QString shot = qEnvironmentVariable("REFSCOPE_SCREENSHOT"); !shot.isEmpty()) {
        autorun = std::make_unique<ScreenshotAutorun>(refscope.mainWindow(), shot,
            ScreenshotAutorun::parseSize(qEnvironmentVariable("REFSCOPE_SCREENSHOT_SIZE")),
            qEnvironmentVariable("REFSCOPE_SCREENSHOT_SHOW"));
        QObject::connect(
            autorun.get(), &ScreenshotAutorun::finished, &app, &QCoreApplication::exit);
    }
    return app.exec();
}
