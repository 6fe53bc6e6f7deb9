/*
 * Starts the process-wide session state, the Qt application, the prompter and the main objects in
 * that order, then runs the event loop, whose exit code becomes the program's.
 */
#include "app/cmakehtmlapp.h"
#include "app/demoautorun.h"
#include "app/widgetprompter.h"
#include "query/pagesession.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    QCoreApplication::setApplicationVersion(QStringLiteral(REFSCOPE_VERSION));
    WidgetPrompter prompter;
    Prompter::setInstance(&prompter);

    CMakeHtmlApp refscope;
    if (!refscope.InitInstance())
        return 1;
    // Declared after refscope, so it is destroyed first, while the frame it drives still exists.
    std::unique_ptr<DemoAutorun> autorun;
    if (const QString shot = qEnvironmentVariable("REFSCOPE_SCREENSHOT"); !shot.isEmpty()) {
        autorun = std::make_unique<DemoAutorun>(refscope.mainFrame(), shot);
        QObject::connect(autorun.get(), &DemoAutorun::finished, &app, &QCoreApplication::exit);
    }
    return app.exec();
}
