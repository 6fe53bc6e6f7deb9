#include "batch/batchoptions.h"
#include "batch/batchreport.h"
#include "batch/batchrunner.h"
#include "batch/consoleprompter.h"
#include "batch/duerunner.h"
#include "batch/schedulecommand.h"
#include "core/languagechoice.h"
#include "core/settingsstore.h"
#include "engine/pagesession.h"
#include "engine/servicedefinitions.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// The batch speaks as the window does (view/language, else the environment), except that an
// environment that names no language (C, POSIX: scripts, services, tests) gets English, the
// batch's own, so what scripts read stays the same.
void chooseLanguage(LanguageChoice &choice, const QString &config)
{
    if (!config.isEmpty())
        qputenv("REFSCOPE_CONFIG", QFile::encodeName(config));
    SettingsStore store;
    store.open();
    choice.install(LanguageChoice::saved(store, LanguageChoice::Language::English));
}

} // namespace

int main(int argc, char **argv)
{
    PageSession::globalInit();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    bool help = false;
    auto options = BatchOptions::parse(arguments, &error, &help);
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
    LanguageChoice language;
    chooseLanguage(language, options ? options->config : QString());
    // Read again, so that a refusal is worded in the language chosen.
    if (!options)
        options = BatchOptions::parse(arguments, &error, &help);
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
    if (options->setsUpSession()) {
        const int code = ScheduleCommand::run(*options);
        if (code != 0 || !options->runDue)
            return code;
    }
    if (options->runDue) {
        DueRunner due;
        QObject::connect(
            &due, &DueRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
        if (!due.start(*options))
            return 2;
        return app.exec();
    }
    QObject::connect(
        &runner, &BatchRunner::finished, &app, [](int code) { QCoreApplication::exit(code); });
    if (!runner.start(*options))
        return 2;
    return app.exec();
}
