#include "app/cmakehtmlapp.h"
#include "app/widgetprompter.h"
#include "query/pagesession.h"

#include <QApplication>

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
    return app.exec();
}
