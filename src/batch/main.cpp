#include "batch/batchoptions.h"
#include "batch/batchreport.h"
#include "batch/batchrunner.h"
#include "batch/consoleprompter.h"
#include "engine/pagesession.h"
#include "engine/servicedefinitions.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    bool help = false;
    const auto options = BatchOptions::parse(arguments, &error, &help);
    // A PDF report sets its text in the system's fonts, which only a QGuiApplication reads;
    // the batch shows no window, so the offscreen platform does.
    std::unique_ptr<QCoreApplication> application;
    if (options && BatchReport::needsGui(*options)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication &app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("refscope"));
    ConsolePrompter prompter;
    Prompter::setInstance(&prompter);

    if (help) {
        std::fputs(qUtf8Printable(BatchOptions::usage()), stdout);
        return 0;
    }
    if (!options) {
        std::fprintf(stderr, "refscope-batch: %s\n\n%s", qUtf8Printable(error),
            qUtf8Printable(BatchOptions::usage()));
        return 2;
    }
    BatchRunner runner;
    if (options->dumpServices) {
        QString definitionsError;
        const auto definitions = runner.loadDefinitions(*options, &definitionsError);
        if (!definitions) {
            std::fprintf(stderr, "refscope-batch: %s\n", qUtf8Printable(definitionsError));
            return 2;
        }
        std::fputs(definitions->toJson().constData(), stdout);
        return 0;
    }
    if (!options->report.isEmpty())
        return BatchReport::run(*options);
    if (options->checkServices)
        return runner.checkServices(*options);
    QObject::connect(
        &runner, &BatchRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
    if (!runner.start(*options))
        return 2;
    return app.exec();
}
