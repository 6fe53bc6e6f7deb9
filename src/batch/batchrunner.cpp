#include "batch/batchrunner.h"

#include "core/gbk.h"
#include "core/messages.h"
#include "core/settingsstore.h"
#include "core/textutil.h"
#include "engine/servicehosts.h"
#include "run/listcontroller.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "table/listexporter.h"
#include "table/resultmodel.h"
#include "table/sitelistimporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

bool parseRange(const QString &text, int *low, int *high)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?\\d+)\\s*-\\s*(-?\\d+)\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    return parseInt(m.captured(1), low) && parseInt(m.captured(2), high);
}

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

QString BatchRunner::usage()
{
    return QStringLiteral(
        "Usage: refscope-batch [options] SITE...\n"
        "       refscope-batch [options] SITES.txt [-o RESULTS.csv]\n"
        "       refscope-batch [options] - < sites.txt\n"
        "\n"
        "Queries every site with the ticked kinds and prints one line per site: the site and the\n"
        "13 result columns, each in double quotes (empty where not asked, 失败 where the page\n"
        "could not be fetched). With -o the lines go to RESULTS.csv exactly as the window's\n"
        "result export writes them (GBK, CR LF).\n"
        "\n"
        "Options (settings not given come from the settings file):\n"
        "  --kinds LIST        query kinds to run, e.g. 1,2,7 (1..13)\n"
        "  --threads N         thread count (the first limit is at most 30)\n"
        "  --interval S        seconds each worker waits after its site\n"
        "  --quote             wrap the site in double quotes in query texts\n"
        "  --www               add a missing \"www.\" prefix at import\n"
        "  --ignore WORDS      ignore sites containing any of these words\n"
        "  --length MIN-MAX    accepted length of the first label\n"
        "  --filter ITEM:MIN-MAX  write only rows whose column ITEM (1..13) lies in MIN..MAX\n"
        "  -o, --output FILE   write the result file instead of printing\n"
        "  --hosts HOST:PORT   send every service query to this address (an emulator)\n"
        "  --config FILE       settings file to read (default: $REFSCOPE_CONFIG or\n"
        "                      ~/.config/refscope/refscope.ini)\n"
        "  -h, --help          show this help\n");
}

std::optional<BatchRunner::Options> BatchRunner::parse(
    const QStringList &arguments, QString *error, bool *help)
{
    Options o;
    QStringList positional;
    *help = false;
    error->clear();
    auto needValue = [&](int &i, const QString &name, QString *value) {
        if (i + 1 >= arguments.size()) {
            *error = QStringLiteral("option %1 needs a value").arg(name);
            return false;
        }
        *value = arguments.at(++i);
        return true;
    };
    for (int i = 0; i < arguments.size(); ++i) {
        const QString a = arguments.at(i);
        QString v;
        if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            *help = true;
            return std::nullopt;
        } else if (a == QLatin1String("--quote")) {
            o.quote = true;
        } else if (a == QLatin1String("--www")) {
            o.www = true;
        } else if (a == QLatin1String("--kinds")) {
            if (!needValue(i, a, &v))
                return std::nullopt;
            QList<int> kinds;
            for (const QString &part : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                int k = 0;
                if (!parseInt(part, &k) || k < 1 || k > RunSettings::kKindCount) {
                    *error = QStringLiteral("--kinds: \"%1\" is not a query kind 1..13").arg(part);
                    return std::nullopt;
                }
                kinds << k;
            }
            o.kinds = kinds;
        } else if (a == QLatin1String("--threads") || a == QLatin1String("--interval")) {
            int n = 0;
            if (!needValue(i, a, &v))
                return std::nullopt;
            if (!parseInt(v, &n)) {
                *error = QStringLiteral("%1: \"%2\" is not a number").arg(a, v);
                return std::nullopt;
            }
            (a == QLatin1String("--threads") ? o.threads : o.interval) = n;
        } else if (a == QLatin1String("--ignore")) {
            if (!needValue(i, a, &v))
                return std::nullopt;
            o.ignore = v;
        } else if (a == QLatin1String("--length")) {
            int lo = 0, hi = 0;
            if (!needValue(i, a, &v))
                return std::nullopt;
            if (!parseRange(v, &lo, &hi)) {
                *error = QStringLiteral("--length: \"%1\" is not MIN-MAX").arg(v);
                return std::nullopt;
            }
            o.length = std::make_pair(lo, hi);
        } else if (a == QLatin1String("--filter")) {
            if (!needValue(i, a, &v))
                return std::nullopt;
            const qsizetype colon = v.indexOf(QLatin1Char(':'));
            int item = 0, lo = 0, hi = 0;
            if (colon < 0 || !parseInt(v.left(colon), &item) || item < 0
                || item > RunSettings::kKindCount || !parseRange(v.mid(colon + 1), &lo, &hi)) {
                *error
                    = QStringLiteral("--filter: \"%1\" is not ITEM:MIN-MAX with ITEM 0..13").arg(v);
                return std::nullopt;
            }
            o.filter = std::make_tuple(item, lo, hi);
        } else if (a == QLatin1String("-o") || a == QLatin1String("--output")) {
            if (!needValue(i, a, &o.output))
                return std::nullopt;
        } else if (a == QLatin1String("--config")) {
            if (!needValue(i, a, &o.config))
                return std::nullopt;
        } else if (a == QLatin1String("--hosts")) {
            if (!needValue(i, a, &v))
                return std::nullopt;
            o.hostsAt = v.toUtf8();
        } else if (a == QLatin1String("-")) {
            o.readStdin = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = QStringLiteral("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    // With -o, or a single argument naming an existing file, the argument is the site file.
    if (!o.readStdin && positional.size() == 1
        && (!o.output.isEmpty() || QFileInfo(positional.first()).isFile())) {
        o.siteFile = positional.first();
    } else {
        if (!o.output.isEmpty() && positional.size() > 1) {
            *error = QStringLiteral("-o takes one site file");
            return std::nullopt;
        }
        o.sites = positional;
        if (positional.isEmpty())
            o.readStdin = true;
    }
    return o;
}

BatchRunner::BatchRunner(QObject *parent)
    : QObject(parent)
{ }

BatchRunner::~BatchRunner()
{
    if (m_controller)
        m_controller->shutdown();
}

void BatchRunner::applyOptions(const Options &o)
{
    RunSettings &s = *m_settings;
    if (o.kinds) {
        for (int k = 1; k <= RunSettings::kKindCount; ++k)
            s.setKind(k, o.kinds->contains(k));
    }
    if (o.threads) {
        s.threadLimit = *o.threads;
        s.threadCount = *o.threads;
    }
    if (o.interval)
        s.intervalSeconds = *o.interval;
    if (o.quote)
        s.doubleQuote = 1;
    if (o.www)
        s.withWww = 1;
    if (o.ignore)
        s.ignoreText = TextUtil::lowerAscii(Gbk::fromUnicode(*o.ignore));
    if (o.length) {
        s.lengthMin = o.length->first;
        s.lengthMax = o.length->second;
    }
    if (o.filter) {
        s.filterItem = std::get<0>(*o.filter);
        s.filterMin = std::get<1>(*o.filter);
        s.filterMax = std::get<2>(*o.filter);
    }
}

bool BatchRunner::importSites(const Options &o)
{
    QString path = o.siteFile;
    if (path.isEmpty()) {
        // Sites from the command line or standard input go through the same import as a file.
        m_sitesFile = std::make_unique<QTemporaryFile>();
        if (!m_sitesFile->open()) {
            printErr(QStringLiteral("refscope-batch: cannot create a temporary file"));
            return false;
        }
        if (o.readStdin) {
            QFile in;
            if (!in.open(stdin, QIODevice::ReadOnly)) {
                printErr(QStringLiteral("refscope-batch: cannot read standard input"));
                return false;
            }
            m_sitesFile->write(in.readAll());
        }
        for (const QString &site : o.sites)
            m_sitesFile->write(site.toUtf8() + '\n');
        m_sitesFile->flush();
        path = m_sitesFile->fileName();
    } else {
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly)) {
            printErr(QStringLiteral("refscope-batch: cannot read the site file %1: %2")
                         .arg(path, probe.errorString()));
            return false;
        }
    }
    ImportRules rules;
    rules.ignoreText = m_settings->ignoreText;
    rules.lengthMin = m_settings->lengthMin;
    rules.lengthMax = m_settings->lengthMax;
    rules.withWww = m_settings->withWww != 0;
    const LoadOutcome outcome = SiteListImporter::loadSiteList(path, rules, *m_model);
    if (!outcome.opened) {
        printErr(QStringLiteral("refscope-batch: cannot read the site file %1").arg(path));
        return false;
    }
    for (int i = 0; i < m_model->rows(); ++i)
        m_total += m_model->isWaiting(i) ? 1 : 0;
    return true;
}

bool BatchRunner::start(const Options &o)
{
    if (!o.config.isEmpty())
        qputenv("REFSCOPE_CONFIG", QFile::encodeName(o.config));
    m_store = std::make_unique<SettingsStore>();
    m_store->open();
    m_settings = std::make_unique<RunSettings>();
    m_settings->load(*m_store);
    applyOptions(o);

    if (m_settings->threadLimit < 1) {
        printErr(QStringLiteral("refscope-batch: the thread count must be at least 1"));
        return false;
    }
    if (m_settings->intervalSeconds < 0) {
        printErr(QStringLiteral("refscope-batch: the interval cannot be negative"));
        return false;
    }
    if (m_settings->lengthMin > m_settings->lengthMax) {
        printErr(QStringLiteral("refscope-batch: the length range is empty"));
        return false;
    }
    m_output = o.output;
    if (!m_output.isEmpty()) {
        const QFileInfo out(m_output);
        if (!out.absoluteDir().exists()) {
            printErr(
                QStringLiteral("refscope-batch: cannot write %1: no such folder").arg(m_output));
            return false;
        }
    }

    m_model = std::make_unique<ResultModel>();
    if (!importSites(o))
        return false;

    m_controller = std::make_unique<ListController>(*m_model, *m_settings);
    m_controller->setFrame(this);
    auto hosts = std::make_shared<const ServiceHosts>(
        o.hostsAt.isEmpty() ? ServiceHosts::load(*m_store) : ServiceHosts::allAt(o.hostsAt));
    m_controller->setHosts(hosts);

    m_runControl = std::make_unique<RunControl>(*m_settings);
    m_runControl->setFrame(this);
    m_runControl->setView(m_controller.get());

#ifdef Q_OS_UNIX
    m_tty = isatty(fileno(stderr)) != 0;
#endif
    m_clock.start();
    m_runControl->start();
    return true;
}

bool BatchRunner::event(QEvent *e)
{
    if (!MessageEvent::isAppMessage(e))
        return QObject::event(e);
    const auto &message = *static_cast<MessageEvent *>(e);
    m_runControl->handleFrameMessage(message);
    if (message.message() == WM_RUN_DONE)
        m_runDone = true;
    if (message.message() == WM_THREADS_CHANGED || message.message() == WM_RUN_DONE) {
        showProgress(false);
        maybeFinish();
    }
    return true;
}

void BatchRunner::maybeFinish()
{
    if (m_runDone && !m_finished && m_controller->runningWorkers() == 0)
        finish();
}

void BatchRunner::showProgress(bool final)
{
    const int done = static_cast<int>(m_controller->finishedWorkers());
    const qint64 ms = m_clock.elapsed();
    if (!final && m_lastProgressMs >= 0 && ms - m_lastProgressMs < (m_tty ? 200 : 2000))
        return;
    m_lastProgressMs = ms;
    const double rate = ms > 0 ? done * 1000.0 / ms : 0.0;
    const int left = m_total - done;
    const QString eta
        = rate > 0 ? QStringLiteral("%1 s").arg(qRound(left / rate)) : QStringLiteral("-");
    if (m_tty) {
        constexpr int width = 30;
        const int filled = m_total > 0 ? done * width / m_total : width;
        std::fprintf(stderr, "\r[%s%s] %d/%d  %.1f sites/s  left %s ",
            QByteArray(filled, '#').constData(), QByteArray(width - filled, ' ').constData(), done,
            m_total, rate, qUtf8Printable(eta));
        if (final)
            std::fprintf(stderr, "\n");
    } else {
        std::fprintf(stderr, "progress: %d/%d sites done, %.1f sites/s, left %s\n", done, m_total,
            rate, qUtf8Printable(eta));
    }
    std::fflush(stderr);
}

void BatchRunner::finish()
{
    m_finished = true;
    showProgress(true);
    int code = 0;
    const int filterItem = m_settings->filterItem;
    if (!m_output.isEmpty()) {
        const ExportOutcome outcome = ListExporter::writeResults(
            *m_model, m_output, filterItem, m_settings->filterMin, m_settings->filterMax);
        if (!outcome.ok) {
            printErr(QStringLiteral("refscope-batch: %1").arg(outcome.error));
            code = 1;
        }
    } else {
        QFile out;
        if (out.open(stdout, QIODevice::WriteOnly)) {
            for (int row = 0; row < m_model->rows(); ++row) {
                if (!ListExporter::passesFilter(
                        *m_model, row, filterItem, m_settings->filterMin, m_settings->filterMax))
                    continue;
                QByteArray line = '"' + m_model->site(row) + '"';
                for (int c = ResultModel::ColFirstQuery; c <= ResultModel::ColLastQuery; ++c)
                    line += ",\"" + m_model->cellText(row, c) + '"';
                out.write(Gbk::toUnicode(line).toUtf8() + '\n');
            }
            out.flush();
        }
    }
    Q_EMIT finished(code);
}
