/*
 * Takes one batch command from its options to an exit status. start() lays the options over the
 * stored settings, checks them, fills the model with sites and connects the dispatcher, the run
 * control and, when asked for, a session; after that, signals in the event loop drive the run. It
 * ends through finish() when the work is done, interrupt() on a signal or giveUpOnServer() when a
 * session server stays away, and m_finished lets just the first of them through. checkServices()
 * is a path of its own that needs neither model nor dispatcher.
 */
#include "batch/batchrunner.h"

#include "batch/consoletext.h"
#include "report/reportformat.h"

#include "batch/descriptorbudget.h"
#include "batch/signalwatcher.h"
#include "core/encodingdetector.h"
#include "core/gbk.h"
#include "core/querykind.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "engine/proxyrotation.h"
#include "engine/servicecatalog.h"
#include "engine/servicecheck.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "run/alertdelivery.h"
#include "run/alertmessage.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "run/sharedrun.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"
#include "store/sessionwriter.h"
#include "table/listexporter.h"
#include "table/resultlineformatter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Messages go to standard error because standard output may carry the results. The program's name
// is part of the text the callers pass, not added here.
void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// Why the result file could not be written at the end, found before the first query; empty when
// it can be. A regular file (or a new one) is written through a temporary file beside it, so its
// folder must take a new file; a device or pipe is written directly.
QString outputProblem(const QString &output, const QString &siteFile)
{
    const QFileInfo out(output);
    if (!out.absoluteDir().exists())
        return BatchRunner::tr("no such folder");
    if (out.isDir())
        return BatchRunner::tr("it is a folder");
    // Canonical paths see through links and "..", so the site file is recognised under another
    // name too. The exists() test matters: the canonical path of a missing file is empty, and two
    // missing files would compare as equal.
    if (!siteFile.isEmpty() && out.exists()
        && out.canonicalFilePath() == QFileInfo(siteFile).canonicalFilePath())
        return BatchRunner::tr("it is the site file");
    // Folders have to be ruled out before this line: they too exist without being files and would
    // pass as a device.
    if (out.exists() && !out.isFile())
        return {};
    // The X's become a unique name, so no existing file is touched, and the probe is removed again
    // when it goes out of scope.
    QTemporaryFile probe(out.absoluteDir().filePath(QStringLiteral(".refscope-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    return {};
}

} // namespace

BatchRunner::BatchRunner(QObject *parent)
    : QObject(parent)
{ }

BatchRunner::~BatchRunner()
{
    // The dispatcher holds on to the model and settings this object owns, so it is shut down
    // before the members go. It is null when start() failed early or was not called.
    if (m_dispatcher)
        m_dispatcher->shutdown();
}

// Has to run after the settings are loaded, so that an option wins over the stored value, and
// before validate(), so that the mixture of both is what gets checked. An unset option leaves the
// stored value alone. The ignore words are the one thing refused here.
bool BatchRunner::applyOptions(const BatchOptions &o)
{
    RunSettings &s = *m_settings;
    if (o.kinds)
        s.setKinds(*o.kinds);
    if (o.threads) {
        // Limit and count are set together, since the stored count would otherwise stay in force
        // beside the new limit. fitWorkersToDescriptors may lower both later.
        s.threadLimit = *o.threads;
        s.threadCount = *o.threads;
    }
    if (o.interval)
        s.intervalSeconds = *o.interval;
    if (o.deadline)
        s.deadlineSeconds = *o.deadline;
    if (o.retries)
        s.retries = *o.retries;
    if (o.serviceGap)
        s.serviceGapMs = *o.serviceGap;
    // This flag and the next can switch a setting on but not off: without the option the stored
    // value stands.
    if (o.quote)
        s.doubleQuote = 1;
    if (o.www)
        s.withWww = 1;
    // The optional tells "not given" from "given as empty", so an empty --ignore still replaces
    // the stored words.
    if (o.ignore) {
        QString bad;
        if (!s.setIgnoreWords(*o.ignore, &bad)) {
            printErr(tr("refscope-batch: --ignore: \"%1\" cannot be part of a site").arg(bad));
            return false;
        }
    }
    if (o.length) {
        s.lengthMin = o.length->first;
        s.lengthMax = o.length->second;
    }
    if (o.encoding)
        s.siteFileEncoding = *o.encoding;
    if (o.filter) {
        s.filterItem = std::get<0>(*o.filter);
        s.filterMin = std::get<1>(*o.filter);
        s.filterMax = std::get<2>(*o.filter);
    }
    if (o.proxyMode) {
        s.proxyMode = *o.proxyMode;
        if (!o.proxyUrl.isEmpty()) {
            // The stored password belongs to the stored URL. Without clearing it, it would be used
            // with the proxy given on the command line.
            s.proxyUrl = o.proxyUrl;
            s.proxyPassword.clear();
        }
        if (!o.proxyListFile.isEmpty())
            s.proxyListFile = o.proxyListFile;
    }
    if (o.caFile)
        s.caFile = *o.caFile;
    return true;
}

// Fills the model from the site file, or from standard input and arguments joined in a temporary
// file, and adds the rows left waiting to m_total. Needs m_settings and an empty m_model. On false
// the reason has been printed.
bool BatchRunner::importSites(const BatchOptions &o)
{
    QString path = o.siteFile;
    ImportRules rules = m_settings->importRules();
    if (path.isEmpty()) {
        // Sites from the command line or standard input go through the same import as a file.
        m_sitesFile = std::make_unique<QTemporaryFile>();
        if (!m_sitesFile->open()) {
            printErr(tr("refscope-batch: cannot create a temporary file"));
            return false;
        }
        if (o.readStdin) {
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                printErr(tr("refscope-batch: cannot read standard input"));
                return false;
            }
            // Standard input is UTF-8 unless --encoding says otherwise; it joins the arguments
            // in one UTF-8 file.
            const QByteArray bytes = in.readAll();
            const TextEncoding encoding
                = EncodingDetector::detect(bytes, o.encoding.value_or(TextEncoding::Utf8));
            QByteArray text = TextEncodings::decode(bytes, encoding).toUtf8();
            // Without the line end, the last line read would run into the first site given as an
            // argument: "a.com" and "b.com" would become the single line "a.comb.com".
            if (!text.isEmpty() && !text.endsWith('\n'))
                text += '\n';
            m_sitesFile->write(text);
        }
        for (const QString &site : o.sites)
            m_sitesFile->write(site.toUtf8() + '\n');
        // The importer opens the file by its name, so the bytes still in this object's buffer have
        // to be on disk first.
        m_sitesFile->flush();
        path = m_sitesFile->fileName();
        // The file was just written as UTF-8, whatever encoding the settings or --encoding name
        // for a site file.
        rules.encoding = TextEncoding::Utf8;
    } else {
        // Opened here for the sake of the system's error text, which the message passes on before
        // the import begins.
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            printErr(tr("refscope-batch: cannot read the site file %1: %2")
                         .arg(path, probe.errorString()));
            return false;
        }
    }
    const LoadOutcome outcome = SiteListImporter::loadSiteList(path, rules, *m_model);
    if (!outcome.opened) {
        printErr(tr("refscope-batch: cannot read the site file %1").arg(path));
        if (outcome.problem.kind != FileProblem::Kind::Missing)
            printErr(tr("refscope-batch: %1").arg(ConsoleText::file(outcome.problem)));
        return false;
    }
    // Rows the import has already settled are not waiting and so do not count towards the progress
    // total.
    for (int i = 0; i < m_model->rows(); ++i)
        m_total += m_model->isWaiting(i) ? 1 : 0;
    return true;
}

// Opens the store on the first call and returns the same one afterwards, so o.config has an effect
// just that once. The path is handed over through the environment, which is why it is set before
// the store is made.
SettingsStore &BatchRunner::settingsStore(const BatchOptions &o)
{
    if (!m_store) {
        if (!o.config.isEmpty())
            qputenv("REFSCOPE_CONFIG", QFile::encodeName(o.config));
        m_store = std::make_unique<SettingsStore>();
        m_store->open();
    }
    return *m_store;
}

// Returns null when the definitions cannot be used. The return value tells success from failure,
// as *error is written in both cases at the end. start() relies on this call to have created
// m_store.
std::shared_ptr<const ServiceDefinitions> BatchRunner::loadDefinitions(
    const BatchOptions &o, QString *error)
{
    const SettingsStore &store = settingsStore(o);
    QString path = o.services;
    if (path.isEmpty()) {
        // The usual file beside the settings may be absent, so its path is passed on unchecked;
        // one named by --services has to exist. The store is opened above first, so that the path
        // follows --config.
        path = ServiceDefinitions::overridePathBeside(SettingsStore::filePath());
    } else if (!QFileInfo(path).isFile()) {
        *error = tr("cannot read the service definitions %1").arg(path);
        return nullptr;
    }
    // The setting is a comma-separated list. Empty parts are skipped and blanks trimmed, so "x,
    // y," gives x and y; a single unknown name refuses the whole list rather than being dropped.
    QStringList apis;
    for (const QString &name : store.textValue(ServiceDefinitions::apiSettingsKey())
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!ServiceDefinitions::apiNames().contains(name.trimmed())) {
            *error = tr("%1 names \"%2\", which is not one of the API definitions (%3)")
                         .arg(ServiceDefinitions::apiSettingsKey(), name.trimmed(),
                             ServiceDefinitions::apiNames().join(QStringLiteral(", ")));
            return nullptr;
        }
        apis << name.trimmed();
    }
    DefinitionProblem problem;
    auto definitions = ServiceDefinitions::inForce(path, apis, &problem);
    *error = ConsoleText::definitions(problem);
    return problem.isNone() ? definitions : nullptr;
}

// Does not fail: trouble with the file becomes a warning and the values at hand are returned. A
// run that really needs a missing secret is stopped later, in start().
SecretValues BatchRunner::loadSecrets(const BatchOptions &o, QString *warning)
{
    warning->clear();
    const QString path = o.secretsFile.isEmpty()
        ? SecretsFile::pathBeside(SettingsStore::filePath())
        : o.secretsFile;
    SecretFileProblem problem;
    SecretValues secrets = SecretsFile(path).read(&problem);
    *warning = ConsoleText::secretFile(problem);
    // A file named by the option has to exist, and this plainer text replaces what the reader said
    // about it.
    if (!o.secretsFile.isEmpty() && !QFileInfo::exists(path))
        *warning = tr("cannot read the secrets file %1").arg(path);
    // Inserted last, so a secret from the environment replaces one of the same name from the file.
    const SecretValues environment = SecretsFile::fromEnvironment();
    for (auto it = environment.begin(); it != environment.end(); ++it)
        secrets.insert(it.key(), it.value());
    return secrets;
}

namespace {

// What a check line says, in the words of the table's cells.
QString checkResultText(const ServiceCheck::Line &line)
{
    const QueryAnswer &a = line.answer;
    switch (a.outcome) {
    case QueryAnswer::Outcome::Count:
        // A 0 is a number that was read, not a failure, so it gets a note beside it; other counts
        // are printed bare.
        return a.count == 0 ? QStringLiteral("0（无结果）") : QString::number(a.count);
    case QueryAnswer::Outcome::Retired:
        // The reason the check line carries comes first; the one worked out from the answer fills
        // in when there is none.
        return ResultModel::stateText(CellState::Retired) + QStringLiteral("：")
            + (line.retiredReason.isEmpty() ? ReportFormat::reasonText(a) : line.retiredReason);
    case QueryAnswer::Outcome::Blocked:
        return ResultModel::stateText(CellState::Blocked) + QStringLiteral("：")
            + ReportFormat::reasonText(a);
    // Leaves the switch for the shared return below, so an outcome without a case of its own would
    // read as failed too.
    case QueryAnswer::Outcome::Failed:
        break;
    }
    return ResultModel::stateText(CellState::Failed) + QStringLiteral("：")
        + ReportFormat::reasonText(a);
}

} // namespace

namespace {

// A proxy the settings do not name is "not set"; the rest as the option's refusal says it.
QString proxyText(const ProxyProblem &problem)
{
    if (problem.code == ProxyProblem::Code::NoUrl && problem.url.isEmpty() && problem.line == 0)
        return BatchRunner::tr("no proxy URL is set");
    return ConsoleText::proxy(problem);
}

} // namespace

QString BatchRunner::invalidText(const RunSettings::Validation &invalid)
{
    switch (invalid.field) {
    case RunSettings::Field::ThreadCount:
        return tr("the thread count must be at least 1");
    case RunSettings::Field::Interval:
        return tr("the interval cannot be negative");
    case RunSettings::Field::LengthRange:
        return tr("the length range is empty");
    case RunSettings::Field::Proxy:
        return proxyText(invalid.proxyProblem);
    case RunSettings::Field::CaFile:
        return ConsoleText::caFile(invalid.caFileSet, invalid.caProblem, invalid.caSystemText);
    case RunSettings::Field::None:
        break;
    }
    return {};
}

// Asks each ticked kind once and prints one tab-separated line for each. Status 2 means that
// nothing was asked because of the options, the settings or a file, 1 that at least one answer
// could not be read, 0 that all were. Just the options that matter to a single question are
// applied here, not the whole of applyOptions.
int BatchRunner::checkServices(const BatchOptions &o)
{
    QString error;
    const auto definitions = loadDefinitions(o, &error);
    if (!definitions) {
        printErr(tr("refscope-batch: ") + error);
        return 2;
    }
    // Already opened by loadDefinitions above, so this returns the same store.
    const SettingsStore &store = settingsStore(o);
    RunSettings settings;
    settings.load(store);
    if (o.kinds)
        settings.setKinds(*o.kinds);
    if (o.caFile)
        settings.caFile = *o.caFile;
    RunSettings::CaFileProblem caProblem = RunSettings::CaFileProblem::Unreadable;
    QString caSystemText;
    const auto caFile = RunSettings::checkCaFile(settings.caFile, &caProblem, &caSystemText);
    if (!caFile) {
        printErr(
            tr("refscope-batch: ") + ConsoleText::caFile(settings.caFile, caProblem, caSystemText));
        return 2;
    }
    QString warning;
    const auto secrets = std::make_shared<const SecretValues>(loadSecrets(o, &warning));
    if (!warning.isEmpty())
        printErr(tr("refscope-batch: ") + warning);
    const auto hosts = std::make_shared<const ServiceHosts>(
        o.hostsAt.isEmpty() ? ServiceHosts::load(store) : ServiceHosts::allAt(o.hostsAt));
    // The kinds come from the stored settings unless --kinds was given, so the set can be empty
    // even without the option.
    const QueryKindSet kinds = settings.kinds();
    if (kinds.isEmpty()) {
        printErr(tr("refscope-batch: no kind is ticked (--kinds LIST)"));
        return 2;
    }
    ServiceCheck check(std::make_shared<const ServiceDefinitions>(
                           definitions->withUserAgent(settings.userAgent.toUtf8())),
        hosts, secrets);
    if (o.proxyMode) {
        settings.proxyMode = *o.proxyMode;
        if (!o.proxyUrl.isEmpty()) {
            settings.proxyUrl = o.proxyUrl;
            settings.proxyPassword.clear();
        }
        if (!o.proxyListFile.isEmpty())
            settings.proxyListFile = o.proxyListFile;
    }
    ProxyProblem proxyProblem;
    const auto proxies = settings.proxyRotation(&proxyProblem);
    if (!proxies) {
        printErr(tr("refscope-batch: ") + proxyText(proxyProblem));
        return 2;
    }
    // One pick serves the whole check, so a proxy list is not rotated between the kinds.
    check.setProxy(proxies->pick());
    check.setCaFile(*caFile);
    const auto lines = check.run(kinds);
    const QString folder = QFileInfo(SettingsStore::filePath()).absolutePath();
    std::printf("%s\n",
        qUtf8Printable(QStringLiteral("kind\tcolumn\tservice\tresult (%1)")
                           .arg(QLatin1String(ServiceCheck::kSite))));
    for (const ServiceCheck::Line &line : lines) {
        QString result = checkResultText(line);
        // The page goes into the settings file's folder, where it can be looked at later. The
        // path, or the reason it could not be saved, is added to the line; a failed save does not
        // change the exit status.
        if (line.answer.reason == QueryAnswer::Reason::PageNotRecognised) {
            FileProblem saveError;
            const QString saved = ServiceCheck::savePage(folder, line, &saveError);
            result += saved.isEmpty() ? QString(QStringLiteral("（") + ConsoleText::file(saveError)
                          + QStringLiteral("）"))
                                      : QString(QStringLiteral("，页面已保存：") + saved);
        }
        // Secrets are taken out of the result last, once reasons, paths and file errors have all
        // been added to it.
        std::printf("%d\t%s\t%s\t%s\n", line.kind, qUtf8Printable(line.title),
            qUtf8Printable(line.service),
            qUtf8Printable(ServiceCatalog::withoutSecrets(result, *secrets)));
    }
    std::fflush(stdout);
    return ServiceCheck::allRead(lines) ? 0 : 1;
}

// Returns false once the reason has been printed, and nothing has been asked by then. On true the
// run is under way, and its end comes through the finished signal. The order of the steps matters:
// definitions open the store, the settings are read from it, and the dispatcher is built on the
// checked settings.
bool BatchRunner::start(const BatchOptions &o)
{
    QString definitionsError;
    const auto definitions = loadDefinitions(o, &definitionsError);
    if (!definitions) {
        printErr(tr("refscope-batch: ") + definitionsError);
        return false;
    }
    m_settings = std::make_unique<RunSettings>();
    m_settings->load(*m_store);
    if (!applyOptions(o))
        return false;

    // The result carries more than a verdict: the proxy rotation and the CA file it holds are the
    // ones handed to the dispatcher below.
    const RunSettings::Validation valid = m_settings->validate();
    if (!valid.ok()) {
        printErr(tr("refscope-batch: ") + invalidText(valid));
        return false;
    }
    m_proxyRotation = valid.proxies;
    m_output = o.output;
    m_outputEncoding = o.outputEncoding;
    if (!m_output.isEmpty()) {
        const QString problem = outputProblem(m_output, o.siteFile);
        if (!problem.isEmpty()) {
            printErr(tr("refscope-batch: cannot write %1: %2").arg(m_output, problem));
            return false;
        }
    }

    m_model = std::make_unique<ResultModel>();
    // A resumed run reads its sites from the session.
    if (!o.resume && o.runListId == 0 && !importSites(o))
        return false;

    const auto hosts = std::make_shared<const ServiceHosts>(
        o.hostsAt.isEmpty() ? ServiceHosts::load(*m_store) : ServiceHosts::allAt(o.hostsAt));
    // Comes before the dispatcher is made, because it may lower the thread numbers in the settings
    // the dispatcher works with.
    fitWorkersToDescriptors(*definitions, *hosts);
    m_dispatcher = std::make_unique<Dispatcher>(*m_model, *m_settings);
    m_dispatcher->setHosts(hosts);
    // The settings' agent, when set, speaks for every service.
    m_dispatcher->setDefinitions(std::make_shared<const ServiceDefinitions>(
        definitions->withUserAgent(m_settings->userAgent.toUtf8())));
    m_dispatcher->setProxies(m_proxyRotation);
    m_dispatcher->setCaFile(valid.caFile);
    QString secretsWarning;
    const auto secrets = std::make_shared<const SecretValues>(loadSecrets(o, &secretsWarning));
    if (!secretsWarning.isEmpty())
        printErr(tr("refscope-batch: ") + secretsWarning);
    // Kinds are numbered from 1. A ticked kind that is not retired and lacks a secret stops the
    // command here, before the first query, instead of failing at every site. The test for
    // retirement uses the dispatcher's hosts, so setHosts has to come first.
    for (int k = 1; k <= RunSettings::kKindCount; ++k) {
        const ServiceDefinition &def = definitions->kind(k);
        if (!m_settings->kind(k) || ServiceCatalog::isRetiredAt(def, *m_dispatcher->hosts()))
            continue;
        for (const QString &name : ServiceDefinitions::secretNames(def)) {
            if (secrets->value(name).isEmpty()) {
                // The name stands twice in the text as %3, and arg() fills both places.
                printErr(tr("refscope-batch: kind %1 (%2) needs the secret %3: set "
                            "REFSCOPE_SECRET_%3 or add %3=... to the secrets file")
                             .arg(k)
                             .arg(def.service, name));
                return false;
            }
        }
    }
    m_dispatcher->setSecrets(secrets);
    // Kept, like the CA file below, for checkAlerts, which needs them after the run to deliver the
    // alerts.
    m_secrets = *secrets;
    m_caFile = QFile::decodeName(valid.caFile);
    // The message appears at the first fault, while the set is still empty. The set holds row ids,
    // so a row that fails several times counts once in the number finish() prints.
    connect(m_dispatcher.get(), &Dispatcher::localFault, this, [this](qint64 rowId) {
        if (m_localFaults.isEmpty())
            printErr(tr("refscope-batch: too many open files: this process ran out of file "
                        "descriptors; sites it could not ask are left not asked"));
        m_localFaults.insert(rowId);
    });
    connect(m_dispatcher.get(), &Dispatcher::serviceRefused, this,
        [this](const QString &service, const QueryAnswer &answer) {
            printErr(tr("refscope-batch: %1 refused the queries (%2)")
                         .arg(service, ConsoleText::answer(answer)));
        });

    m_runControl = std::make_unique<RunControl>(*m_settings);
    m_runControl->attach(*m_dispatcher);
    connect(m_dispatcher.get(), &Dispatcher::workerStarted, this, [this] { showProgress(false); });
    // The end is written once every other receiver of these signals (the session) has seen
    // them.
    connect(m_dispatcher.get(), &Dispatcher::workerEnded, this, [this] {
        showProgress(false);
        QMetaObject::invokeMethod(this, &BatchRunner::maybeFinish, Qt::QueuedConnection);
    });
    // A run that is done and one that was stopped end the same way; whether sites were left over
    // is judged in finish() by what still waits.
    for (auto ended : {&RunControl::runDone, &RunControl::runStopped}) {
        connect(m_runControl.get(), ended, this, [this] {
            m_runDone = true;
            showProgress(false);
            QMetaObject::invokeMethod(this, &BatchRunner::maybeFinish, Qt::QueuedConnection);
        });
    }

    // Comes after the connections above. Qt calls receivers in the order they were connected, so
    // the session's would come later than these, and that is why maybeFinish is queued instead of
    // called.
    if (!startSession(o))
        return false;
    m_signals = std::make_unique<SignalWatcher>();
    connect(m_signals.get(), &SignalWatcher::signalled, this, &BatchRunner::interrupt);

#ifdef Q_OS_UNIX
    m_tty = isatty(fileno(stderr)) != 0;
#endif
    // Started after import and session setup, so that the time they took does not lower the rate
    // shown.
    m_clock.start();
    if (m_shared)
        m_shared->start();
    m_runControl->start();
    return true;
}

// Lowers the thread numbers when the process may not open enough files for all the workers,
// instead of letting queries fail in mid-run. It does not raise them.
void BatchRunner::fitWorkersToDescriptors(
    const ServiceDefinitions &definitions, const ServiceHosts &hosts)
{
    // The limit is raised as far as it goes before anything is counted against it.
    const long softLimit = DescriptorBudget::raiseSoftLimit();
    // A worker keeps a connection to each service host it asks.
    QSet<QByteArray> asked;
    // A set, so kinds that share a host count once: three ticked kinds on two hosts make 2
    // connections a worker. The address actually asked is what counts, which is why the name goes
    // through hosts first.
    for (int k = 1; k <= RunSettings::kKindCount; ++k) {
        const ServiceDefinition &def = definitions.kind(k);
        if (m_settings->kind(k) && def.reader != ServiceDefinition::Reader::None)
            asked.insert(hosts.value(def.request.host));
    }
    const int wanted = m_settings->threadLimit;
    const int fit = DescriptorBudget::workersWithin(softLimit, DescriptorBudget::inUse(),
        DescriptorBudget::perWorker(int(asked.size())), wanted);
    if (fit >= wanted)
        return;
    printErr(tr("refscope-batch: the open-file limit (%1) leaves room for %2 threads, "
                "not %3; running %2")
                 .arg(softLimit)
                 .arg(fit)
                 .arg(wanted));
    // With 200 threads wanted and room for 120, the limit becomes 120 and a count of 200 drops to
    // 120, while a count of 50 stays.
    m_settings->threadLimit = fit;
    m_settings->threadCount = qMin(m_settings->threadCount.load(), fit);
}

// The end of the run and the end of the last worker can come in either order, so both lead here
// and the later one passes. While finish() waits for the session it calls itself by timer; letting
// a second call through would start another chain of them.
void BatchRunner::maybeFinish()
{
    if (m_runDone && !m_finished && !m_waitingForSession && m_dispatcher->runningWorkers() == 0)
        finish();
}

void BatchRunner::showProgress(bool final)
{
    // Reports that arrive after the final line change nothing it said.
    if (m_finished && !final)
        return;
    const int done = static_cast<int>(m_dispatcher->finishedSites());
    const qint64 ms = m_clock.elapsed();
    // At most one report in 200 ms on a terminal, where it overwrites itself, and one in 2 s in a
    // log, where each takes a line. A negative m_lastProgressMs means nothing was shown yet, and
    // the final report is not held back.
    if (!final && m_lastProgressMs >= 0 && ms - m_lastProgressMs < (m_tty ? 200 : 2000))
        return;
    m_lastProgressMs = ms;
    // With 300 of 1200 sites done after 60000 ms, the rate is 300 * 1000 / 60000 = 5.0 sites/s and
    // the 900 left take 180 s. Before the first site is done the rate is 0 and the time left is
    // shown as "-", which also avoids dividing by it.
    const double rate = ms > 0 ? done * 1000.0 / ms : 0.0;
    const int left = m_total - done;
    const QString eta
        = rate > 0 ? QStringLiteral("%1 s").arg(qRound(left / rate)) : QStringLiteral("-");
    if (m_tty) {
        constexpr int width = 30;
        // 300 of 1200 sites give 300 * 30 / 1200 = 7 marks and 23 blanks. An empty list shows a
        // full bar instead of dividing by zero.
        const int filled = m_total > 0 ? done * width / m_total : width;
        std::fprintf(stderr, "\r[%s%s] %s ", QByteArray(filled, '#').constData(),
            QByteArray(width - filled, ' ').constData(),
            qUtf8Printable(tr("%1/%2  %3 sites/s  left %4")
                               .arg(done)
                               .arg(m_total)
                               .arg(rate, 0, 'f', 1)
                               .arg(eta)));
        if (final)
            std::fprintf(stderr, "\n");
    } else {
        std::fprintf(stderr, "%s\n",
            qUtf8Printable(tr("progress: %1/%2 sites done, %3 sites/s, left %4")
                               .arg(done)
                               .arg(m_total)
                               .arg(rate, 0, 'f', 1)
                               .arg(eta)));
    }
    std::fflush(stderr);
}

// Without --session this succeeds and leaves m_session null, which the ending paths test for.
// Otherwise it opens the session and records or reads the list, for a server under the shared
// run's lock. On false the reason has been printed.
bool BatchRunner::startSession(const BatchOptions &o)
{
    if (o.session.isEmpty())
        return true;
    m_session
        = std::make_unique<SessionControl>(*m_model, *m_settings, *m_dispatcher, *m_runControl);
    // Nobody is there to press Continue: the run goes on once the session can be written.
    m_session->setAutoContinue(true);
    connect(m_session.get(), &SessionControl::writeFailed, this,
        [this](const QString &database, const StoreFailure &failure) {
            printErr(tr("refscope-batch: cannot write the session %1: %2; the run is "
                        "paused until it can be written")
                         .arg(database, ConsoleText::store(failure)));
        });
    connect(m_session.get(), &SessionControl::writeRecovered, this,
        [] { printErr(tr("refscope-batch: the session can be written again; the run goes on")); });
    // The timer starts when the server is lost and stops when it is back, so it fires just when
    // one outage lasts the full wait.
    m_serverWait.setSingleShot(true);
    m_serverWait.setInterval(std::chrono::seconds(o.serverWaitSeconds));
    connect(&m_serverWait, &QTimer::timeout, this, &BatchRunner::giveUpOnServer);
    connect(m_session.get(), &SessionControl::serverUnreachable, this,
        [this, wait = o.serverWaitSeconds](const QString &server, QString reason) {
            // The pool's reasons name the server too.
            if (reason.startsWith(server + QStringLiteral(": ")))
                reason.remove(0, server.size() + 2);
            printErr(tr("refscope-batch: lost the connection to the session server "
                        "%1 (%2); retrying for up to %3 s, the answers kept meanwhile")
                         .arg(server, reason.simplified())
                         .arg(wait));
            m_serverWait.start();
        });
    connect(m_session.get(), &SessionControl::serverReachable, this, [this](const QString &server) {
        m_serverWait.stop();
        printErr(tr("refscope-batch: the session server %1 is back; the run goes on").arg(server));
    });
    SessionLocation location;
    QString error;
    SessionLocation::UrlProblem urlProblem;
    if (!SessionLocation::fromText(o.session, &location, &urlProblem)) {
        printErr(tr("refscope-batch: %1").arg(ConsoleText::serverUrl(urlProblem)));
        return false;
    }
    if (!location.isServer())
        return openSession(o, location) && takeList(o, location);
    // Tells whose failure it was if join returns null: still true means join's own, which is
    // printed below.
    bool opened = true;
    // A new list's session opens while the pool's connection is made, and only the import waits
    // for the lock; a resumed run reads the session's latest list under it.
    m_shared = SharedRun::join(
        *m_model, *m_session, *m_dispatcher, location, SharedRun::workerName(),
        [&] {
            opened = o.resume || openSession(o, location);
            return opened;
        },
        [&] {
            opened = (!o.resume || openSession(o, location)) && takeList(o, location);
            return opened;
        },
        &error);
    if (!m_shared) {
        // openSession and takeList have said why.
        if (opened)
            printErr(tr("refscope-batch: cannot join the run of the session %1: %2")
                         .arg(location.displayName(), error));
        return false;
    }
    // Two rows per thread: every worker busy and one more row each until the next claim.
    m_shared->setBlock(2 * m_settings->threadLimit, qint64(o.leaseSeconds) * 1000);
    // Rows of a shared session come in blocks during the run, so each claim has to tell the run
    // control that there is more to hand out.
    connect(
        m_shared.get(), &SharedRun::rowsClaimed, m_runControl.get(), &RunControl::rowsAvailable);
    connect(m_shared.get(), &SharedRun::claimFailed, this, [](const QString &reason) {
        printErr(tr("refscope-batch: cannot claim rows: %1; trying again").arg(reason));
    });
    return true;
}

// Opens the session in one of three ways: on a stored list (runListId), to continue its latest
// run, or for a new import. The location is kept in m_location because labelList and checkAlerts
// open a store of their own on it.
bool BatchRunner::openSession(const BatchOptions &o, const SessionLocation &location)
{
    // Never the password of a URL.
    const QString shown = location.displayName();
    m_location = location;
    if (o.runListId != 0) {
        if (!m_session->open(location, false) || !m_session->loadList(o.runListId)) {
            printErr(tr("refscope-batch: cannot open the list of the session %1: %2")
                         .arg(shown, ConsoleText::store(m_session->lastFailure())));
            return false;
        }
        m_total = m_model->waitingCount();
        return true;
    }
    // A file has to be there to be resumed, while a new session may start without one, so the test
    // is limited to --resume.
    if (o.resume && location.isSqlite() && !QFileInfo(o.session).isFile()) {
        printErr(tr("refscope-batch: no session %1 to resume").arg(shown));
        return false;
    }
    if (!m_session->open(location, o.resume)) {
        printErr(tr("refscope-batch: cannot open the session %1: %2")
                     .arg(shown, ConsoleText::store(m_session->lastFailure())));
        return false;
    }
    return true;
}

// Expects the session to be open. A new import is written to it and given its name and group; a
// resumed session must hold a run already.
bool BatchRunner::takeList(const BatchOptions &o, const SessionLocation &location)
{
    const QString shown = location.displayName();
    if (!o.resume) {
        if (!m_session->recordImport(o.siteFile)) {
            printErr(tr("refscope-batch: cannot write the session %1: %2")
                         .arg(shown, ConsoleText::store(m_session->lastFailure())));
            return false;
        }
        // A label that cannot be written is reported but does not stop the run.
        labelList(o, m_session->listId());
        return true;
    }
    if (!m_session->tableRun()) {
        printErr(tr("refscope-batch: the session %1 has no run to resume").arg(shown));
        return false;
    }
    m_session->prepareResume();
    // Counted after prepareResume, so the progress shows what is left to ask and not the whole
    // list.
    m_total = m_model->waitingCount();
    return true;
}

// Decides which rows are written when a run is cut short. With no kind ticked there are no answers
// to look for, so the status column tells whether the row is done.
bool BatchRunner::isRowDone(int row) const
{
    if (m_model->isVerdict(row))
        return true;
    const QueryKindSet kinds = m_settings->kinds();
    if (kinds.isEmpty())
        return m_model->state(row, ResultModel::ColStatus) == CellState::Done;
    return m_model->hasAnswers(row, kinds);
}

// Ends the command on a signal. m_finished is set first, so that what stopping the run and the
// workers sets off, such as a queued maybeFinish, finds the command already ended. The session
// stops recording and the rows are released before the shutdown aborts the transfers.
void BatchRunner::interrupt(int signal)
{
    if (m_finished)
        return;
    m_finished = true;
    // Answers of the transfers aborted now are not answers: nothing records them.
    if (m_session)
        m_session->endInterrupted();
    // The rows it had not finished go to the other processes now, not after the lease.
    if (m_shared)
        m_shared->release();
    m_runControl->stop();
    m_dispatcher->shutdown();
    showProgress(true);
    printErr(tr("refscope-batch: interrupted; writing the sites done so far"));
    writeResults([this](int row) { return isRowDone(row); });
    if (m_session)
        m_session->close();
    // The usual status of a shell for a command ended by a signal: SIGINT, 2, gives 130. It
    // replaces the code set by writeResults, so a failed write shows in the message alone.
    Q_EMIT finished(128 + signal);
}

// Runs when the wait timer fires, which is started for a session alone, so m_session is not tested
// here. The steps follow interrupt(), except that the shared rows are not released, since that
// would need the server.
void BatchRunner::giveUpOnServer()
{
    if (m_finished)
        return;
    m_finished = true;
    // Answers of the transfers aborted now are not answers: nothing records them.
    m_session->stopRecording();
    // Nothing can be marked or given back: the rows' leases run out for the others.
    if (m_shared)
        m_shared->stop();
    m_runControl->stop();
    m_dispatcher->shutdown();
    showProgress(true);
    const QString server = m_session->path();
    // The writer tries once more as it ends.
    m_session->close();
    // The number of answers not stored is read after close(), so those that got through in the
    // last try are not counted. The timer's interval is in milliseconds: 300000 is shown as 300 s.
    printErr(tr("refscope-batch: the session server %1 was out of reach for %2 s; the "
                "run stops: %3 answers could not be stored in the session (the sites "
                "done are written; --resume asks what the session lacks)")
                 .arg(server)
                 .arg(m_serverWait.interval() / 1000)
                 .arg(m_session->unstoredCells()));
    writeResults([this](int row) { return isRowDone(row); });
    // Status 4 stands for a lost server, whatever writeResults made of the files.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT finished(4); }, Qt::QueuedConnection);
}

// Ends a run that came to its end. It may pass several times: while the session has not taken all
// answers it arranges its next call by timer and returns, which leaves the event loop free to see
// a signal in between.
void BatchRunner::finish()
{
    // A signal while the answers waited has ended the command already.
    if (m_finished)
        return;
    // Done on the first pass alone; each retry would otherwise print another final line and
    // release the rows again.
    if (!m_waitingForSession) {
        showProgress(true);
        // The last rows finished here are done in the pool too (those watching see them).
        if (m_shared)
            m_shared->release();
    }
    // Answers the session has not taken (a full disk) wait as they do mid-run: the writer tries
    // them again every 2 s, and the command ends once they are in (or on a signal).
    if (m_session && !m_session->flush(m_waitingForSession ? 1000 : 10000)) {
        if (!m_waitingForSession) {
            m_waitingForSession = true;
            printErr(tr("refscope-batch: %1 answers have not reached the session %2 "
                        "yet; waiting until it can be written")
                         .arg(m_session->enqueuedCells() - m_session->committedCells())
                         .arg(m_session->path()));
        }
        QTimer::singleShot(SessionWriter::kRetryIntervalMs, this, &BatchRunner::finish);
        return;
    }
    m_waitingForSession = false;
    // Set only now that the answers are in. Had it been set before the wait, interrupt() would
    // return at once and a signal could not end the command.
    m_finished = true;
    std::optional<RunRecord> run;
    QString sessionName;
    if (m_session) {
        // Run and name are read before the session is closed, as checkAlerts needs them
        // afterwards.
        run = m_session->tableRun();
        sessionName = m_session->name();
        m_session->close();
    }
    // A null filter writes all rows, finished or not. This sets m_exitCode afresh, so it has to
    // come before the checks below, which put 3 in place of 0 but leave a failed write's 1 as it
    // is.
    writeResults(nullptr);
    if (!m_localFaults.isEmpty()) {
        printErr(tr("refscope-batch: %1 sites not asked: too many open files")
                     .arg(m_localFaults.size()));
        m_exitCode = m_exitCode == 0 ? 3 : m_exitCode;
    }
    // Every row is written; one that never finished makes the run a failure all the same.
    const int unfinished = m_model->waitingCount() + m_dispatcher->runningWorkers();
    if (unfinished > 0) {
        printErr(tr("refscope-batch: %1 of %2 sites did not finish").arg(unfinished).arg(m_total));
        m_exitCode = m_exitCode == 0 ? 3 : m_exitCode;
    }
    // Comes last, because the alert statuses 5 and 6 give way to a failure recorded above.
    if (run)
        checkAlerts(*run, sessionName);
    // Never from inside start(): the event loop that ends on it may not run yet.
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT finished(m_exitCode); }, Qt::QueuedConnection);
}

// Writes the rows that pass both include, when given, and the settings' filter, to the output file
// or to standard output. The outcome goes into m_exitCode, 0 or 1, replacing what was there.
void BatchRunner::writeResults(const std::function<bool(int row)> &include)
{
    int code = 0;
    const int filterItem = m_settings->filterItem;
    if (!m_output.isEmpty()) {
        const ExportOutcome outcome = ListExporter::writeResults(*m_model, m_output, filterItem,
            m_settings->filterMin, m_settings->filterMax, include, m_outputEncoding);
        if (!outcome.ok) {
            printErr(tr("refscope-batch: %1").arg(ConsoleText::file(outcome.problem)));
            code = 1;
        }
    } else {
        QFile out;
        bool written = out.open(stdout, QIODevice::WriteOnly);
        // The loop stops at the first write that falls short, for instance on a closed pipe,
        // instead of going through the remaining rows.
        for (int row = 0; written && row < m_model->rows(); ++row) {
            if ((include && !include(row))
                || !ListExporter::passesFilter(
                    *m_model, row, filterItem, m_settings->filterMin, m_settings->filterMax))
                continue;
            QByteArray line;
            ResultLineFormatter::appendLine(
                line, *m_model, row, ResultLineFormatter::SiteQuoting::Quoted);
            // The line is built as GBK bytes, the same form for both uses, so it is converted
            // here: standard output is UTF-8, and --output's encoding does not apply to it.
            const QByteArray bytes = Gbk::toUnicode(line).toUtf8() + '\n';
            written = out.write(bytes) == bytes.size();
        }
        // Small writes may sit in the buffer and seem to succeed, so the flush is part of the
        // test.
        if (!written || !out.flush()) {
            printErr(tr("refscope-batch: cannot write standard output: %1").arg(out.errorString()));
            code = 1;
        }
    }
    m_exitCode = code;
}

// Sets the name and group of the list just imported. Does nothing when neither option was given or
// there is no list id. Failures are printed and go no further.
void BatchRunner::labelList(const BatchOptions &o, qint64 listId)
{
    if ((o.listName.isEmpty() && o.group.isEmpty()) || listId == 0)
        return;
    SessionStore store(m_location);
    if (!store.open()) {
        printErr(
            tr("refscope-batch: cannot name the list: ") + ConsoleText::store(store.lastFailure()));
        return;
    }
    ScheduleStore schedules(store.database());
    QString name = o.listName;
    QString group = o.group;
    // An option not given keeps what the list had.
    for (const ListLabel &label : schedules.lists()) {
        // The label is written as a whole, so the part not given is read back first: a list named
        // "A" in group "B" with just --group C becomes "A" in "C".
        if (label.listId == listId) {
            name = o.listName.isEmpty() ? label.name : name;
            group = o.group.isEmpty() ? label.group : group;
        }
    }
    if (!schedules.setLabel(listId, name, group))
        printErr(tr("refscope-batch: cannot name the list: ") + schedules.lastError());
}

// Compares the finished run with the alert rules, prints the changes and sends the alerts. It
// opens a store of its own, since finish() has closed the session by now. A store that does not
// open is reported and leaves the exit status as it was.
void BatchRunner::checkAlerts(const RunRecord &run, const QString &sessionName)
{
    SessionStore store(m_location);
    if (!store.open()) {
        printErr(tr("refscope-batch: cannot check the changes: ")
            + ConsoleText::store(store.lastFailure()));
        return;
    }
    AlertDelivery delivery(store);
    delivery.setSecrets(m_secrets);
    delivery.setCaFile(m_caFile);
    AlertDelivery::Outcome outcome = delivery.check(run, sessionName);
    for (const AlertChange &change : outcome.changes) {
        printErr(
            tr("refscope-batch: change: %1\t%2\t%3 -> %4\t%5")
                .arg(change.site, QueryKinds::title(change.kind), AlertMessage::beforeText(change),
                    AlertMessage::afterText(change), change.rule.text()));
    }
    // Adds to the same outcome, so the error and the failures are read after it. Alerts kept from
    // an earlier run are pending too.
    delivery.deliverPending(outcome);
    if (!outcome.error.isEmpty())
        printErr(tr("refscope-batch: cannot check the changes: ") + outcome.error);
    for (const AlertDelivery::Failure &failure : outcome.failures) {
        printErr(tr("refscope-batch: cannot deliver an alert to %1: %2; it is kept in "
                    "the session and sent again by the next run")
                     .arg(failure.target, ConsoleText::alertFailure(failure)));
    }
    // A failed delivery, 6, outranks a change, 5, and both give way to 1 or 3. As older alerts are
    // sent again, a run without any change of its own can end in 6.
    if (!outcome.failures.isEmpty() && (m_exitCode == 0 || m_exitCode == 5))
        m_exitCode = 6;
    else if (!outcome.changes.isEmpty() && m_exitCode == 0)
        m_exitCode = 5;
}
