/*
 * Turns the batch program's arguments into a BatchOptions, an error text or a request for help.
 * The parse walks the arguments once from left to right, finds each option in a static rule table
 * and lets that rule's reader check and store the value; other words are collected as positional.
 * Combinations are judged only after the walk, in a fixed order: dumping services, report,
 * schedules and alerts, resume, and last the sites of a plain run. The first failure ends the
 * parse with its message, and the half-filled options are dropped.
 */
#include "batch/batchoptions.h"

#include "core/schedule.h"
#include "run/runsettings.h"
#include "store/alertrule.h"
#include "store/alerttarget.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Blanks around the number are allowed, and *out is written only on success, so the caller's value
// survives a bad text. " 12 " gives 12, while "12s", "1.5" and "3000000000" (too large for an int)
// give false.
bool parseInt(const QString &text, int *out)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        *out = v;
    return ok;
}

// The minus sign is both separator and sign here: "3-20" gives 3 and 20, "-5--2" gives -5 and -2.
// The two bounds are not compared with each other. A number too long for an int passes the pattern
// and fails in parseInt, and by then *low may already be written.
bool parseRange(const QString &text, int *low, int *high)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(-?\\d+)\\s*-\\s*(-?\\d+)\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    return parseInt(m.captured(1), low) && parseInt(m.captured(2), high);
}

// Each reads one option into the options: false, with the message set, when its value is
// unusable.
using OptionReader
    = bool (*)(BatchOptions &o, const QString &option, const QString &value, QString *error);

// The set is built aside and stored only when each part has passed, so a repeated --kinds replaces
// the earlier list instead of adding to it. Empty parts are skipped: "1,,7," gives 1 and 7, and
// "," gives an empty set.
bool readKinds(BatchOptions &o, const QString &, const QString &value, QString *error)
{
    QueryKindSet kinds;
    for (const QString &part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        int k = 0;
        // The test follows kKindCount, but the message and the help text spell the range out, so a
        // change of the constant has to be carried into both by hand.
        if (!parseInt(part, &k) || k < 1 || k > RunSettings::kKindCount) {
            *error = BatchOptions::tr("--kinds: \"%1\" is not a query kind 1..13").arg(part);
            return false;
        }
        kinds.insert(k);
    }
    o.kinds = kinds;
    return true;
}

// Fills the optional only when the whole value is a number. An option that was not given leaves it
// empty, which keeps "not given" apart from a given 0. No range is applied here; callers that need
// one test it afterwards.
bool readNumber(
    const QString &option, const QString &value, QString *error, std::optional<int> *out)
{
    int n = 0;
    if (!parseInt(value, &n)) {
        *error = BatchOptions::tr("%1: \"%2\" is not a number").arg(option, value);
        return false;
    }
    *out = n;
    return true;
}

// A number that cannot be negative.
bool readCount(const QString &option, const QString &value, QString *error, std::optional<int> *out)
{
    if (!readNumber(option, value, error, out))
        return false;
    // The optional is certainly filled at this point, so it can be dereferenced. A negative number
    // stays in it on failure, but it goes no further, as parse then returns no options at all.
    if (**out < 0) {
        *error = BatchOptions::tr("%1: \"%2\" cannot be negative").arg(option, value);
        return false;
    }
    return true;
}

// A number of seconds, at least 1.
bool readSeconds(const QString &option, const QString &value, QString *error, int *out)
{
    // Going through a local leaves the plain int target, and whatever default it holds, unchanged
    // until the number has passed both tests. Zero fails here, where readCount would take it.
    std::optional<int> seconds;
    if (!readNumber(option, value, error, &seconds))
        return false;
    if (*seconds < 1) {
        *error = BatchOptions::tr("%1 must be at least 1").arg(option);
        return false;
    }
    *out = *seconds;
    return true;
}

bool readLength(BatchOptions &o, const QString &, const QString &value, QString *error)
{
    // The bounds are parsed into locals because parseRange can write the first and still fail on
    // the second; o.length changes only as a complete pair.
    int lo = 0, hi = 0;
    if (!parseRange(value, &lo, &hi)) {
        *error = BatchOptions::tr("--length: \"%1\" is not MIN-MAX").arg(value);
        return false;
    }
    o.length = std::make_pair(lo, hi);
    return true;
}

// Cuts the value at its first colon and reads the two sides separately. For "2:10-500" the colon
// is at index 1, so the item is 2 and the bounds are 10 and 500. Item 0 is accepted as well as the
// numbered kinds.
bool readFilter(BatchOptions &o, const QString &, const QString &value, QString *error)
{
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    int item = 0;
    // The pattern only splits the bounds and is deliberately looser than digits, so that a bad or
    // overlong number reaches the loop below and gets a message naming the bound at fault. "-5-10"
    // splits into -5 and 10; "-5" alone splits into an empty lower bound and 5, and the empty text
    // then fails as a number.
    static const QRegularExpression range(
        QStringLiteral("^\\s*(-?[^-\\s]*)\\s*-\\s*(-?\\S*)\\s*$"));
    // Without a colon the index is -1 and mid(0) matches against the whole value. That does no
    // harm, because the condition tests the colon first and rejects the value whatever the match
    // gave.
    const auto m = range.match(value.mid(colon + 1));
    if (colon < 0 || !parseInt(value.left(colon), &item) || item < 0
        || item > RunSettings::kKindCount || !m.hasMatch()) {
        *error
            = BatchOptions::tr("--filter: \"%1\" is not ITEM:MIN-MAX with ITEM 0..13").arg(value);
        return false;
    }
    // Counts run to 63 bits, so do the bounds.
    qint64 bounds[2] = {0, 0};
    // Capture 0 is the whole match, so bound i sits in capture i + 1. toLongLong reports overflow
    // through ok, which is how a 20-digit number is turned away instead of being cut short.
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        bounds[i] = m.captured(i + 1).toLongLong(&ok);
        if (!ok) {
            *error = BatchOptions::tr(
                "--filter: the %1 \"%2\" is not a whole number of at most 63 bits")
                         .arg(i == 0 ? BatchOptions::tr("lower bound")
                                     : BatchOptions::tr("upper bound"),
                             m.captured(i + 1));
            return false;
        }
    }
    o.filter = std::make_tuple(item, bounds[0], bounds[1]);
    return true;
}

// "auto" is a valid answer here because an input file has bytes from which an encoding can be
// worked out; readOutputEncoding refuses it.
bool readEncoding(BatchOptions &o, const QString &, const QString &value, QString *error)
{
    const auto encoding = TextEncodings::fromName(value);
    if (!encoding) {
        *error = BatchOptions::tr("--encoding: \"%1\" is not auto, gbk or utf-8").arg(value);
        return false;
    }
    o.encoding = *encoding;
    return true;
}

bool readOutputEncoding(BatchOptions &o, const QString &, const QString &value, QString *error)
{
    const auto encoding = TextEncodings::fromName(value);
    // A file to be written needs one definite encoding, so Auto is refused together with unknown
    // names. The null test has to stay first, since the second half dereferences the result.
    if (!encoding || *encoding == TextEncoding::Auto) {
        *error = BatchOptions::tr("--output-encoding: \"%1\" is not gbk or utf-8").arg(value);
        return false;
    }
    o.outputEncoding = *encoding;
    return true;
}

// Tells whether the other proxy option was read earlier, and sets the message if so. Both readers
// call it before storing anything, so the conflict is found whichever of the two comes first on
// the command line.
bool bothProxyOptions(const BatchOptions &o, const QString &option, QString *error)
{
    // A list file can only come from --proxy-list, so that alone settles the case of --proxy. The
    // other way round, a mode without a list file must have come from --proxy. Giving the same
    // option twice is therefore no conflict, and the later value wins.
    const bool both = option == QLatin1String("--proxy") ? !o.proxyListFile.isEmpty()
                                                         : o.proxyMode && o.proxyListFile.isEmpty();
    if (both)
        *error = BatchOptions::tr("--proxy and --proxy-list exclude each other");
    return both;
}

bool readProxy(BatchOptions &o, const QString &option, const QString &value, QString *error)
{
    using Mode = ProxyRotation::Mode;
    if (bothProxyOptions(o, option, error))
        return false;
    // These two words are matched exactly, in lower case, before the value is tried as a URL. Any
    // other spelling goes on to parseUrl and stands or falls as a proxy address.
    if (value == QLatin1String("none") || value == QLatin1String("system")) {
        o.proxyMode = value == QLatin1String("none") ? Mode::None : Mode::System;
        return true;
    }
    QString why;
    // Parsed here only to reject a bad address early, with the parser's own reason in the message.
    // The result is dropped and the text is stored as typed, so the code that uses proxyUrl has to
    // parse it again.
    if (!ProxyRotation::parseUrl(value, {}, &why)) {
        *error = BatchOptions::tr("--proxy: ") + why;
        return false;
    }
    o.proxyMode = Mode::One;
    o.proxyUrl = value;
    return true;
}

// One row of the option table. The reader is a plain function pointer, so a lambda in the table
// must not capture anything; it gets the option as typed, which lets one helper name different
// options in its messages.
struct OptionRule
{
    const char *name;
    const char *shortName; // nullptr: none
    // When false, parse consumes no further argument and hands the reader an empty value, so the
    // reader must not look at it.
    bool takesValue;
    OptionReader read;
};

// The single list of options the parser knows. A new option needs a row here, a member to store
// into and a hand-written entry in usage(), which is not generated from the table. A check placed
// in a reader sees just the options to its left; rules that involve several options belong after
// the loop in parse, except for the proxy pair, which is symmetric.
const OptionRule kOptionRules[] = {
    {"--quote", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.quote = true;
            return true;
        }},
    {"--www", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.www = true;
            return true;
        }},
    {"--kinds", nullptr, true, readKinds},
    {"--threads", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            // Any int passes here, as it does for --interval; the options that follow use
            // readCount and refuse negative numbers.
            return readNumber(option, value, error, &o.threads);
        }},
    {"--interval", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            return readNumber(option, value, error, &o.interval);
        }},
    {"--deadline", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            // Zero is let through on purpose: the help gives it the meaning of no limit, so it
            // must stay distinct from an option that was not given.
            return readCount(option, value, error, &o.deadline);
        }},
    {"--retries", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            return readCount(option, value, error, &o.retries);
        }},
    {"--service-gap", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            return readCount(option, value, error, &o.serviceGap);
        }},
    {"--ignore", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            // The words are kept as one unsplit text, and an empty value is accepted.
            o.ignore = value;
            return true;
        }},
    {"--length", nullptr, true, readLength},
    {"--filter", nullptr, true, readFilter},
    {"--output", "-o", true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.output = value;
            return true;
        }},
    {"--encoding", nullptr, true, readEncoding},
    {"--output-encoding", nullptr, true, readOutputEncoding},
    {"--config", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.config = value;
            return true;
        }},
    {"--hosts", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            // Stored as UTF-8 bytes and not checked here, so a malformed address passes the parse.
            o.hostsAt = value.toUtf8();
            return true;
        }},
    {"--services", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.services = value;
            return true;
        }},
    {"--proxy", nullptr, true, readProxy},
    {"--proxy-list", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            // Must come before the two assignments: once the list file is set, a mode left by
            // --proxy could no longer be told apart.
            if (bothProxyOptions(o, option, error))
                return false;
            // Mode and file are set together. bothProxyOptions reads the pair, and a mode without
            // its file would look like the work of --proxy.
            o.proxyMode = ProxyRotation::Mode::List;
            o.proxyListFile = value;
            return true;
        }},
    {"--ca-file", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.caFile = value;
            return true;
        }},
    {"--dump-services", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.dumpServices = true;
            return true;
        }},
    {"--check-services", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.checkServices = true;
            return true;
        }},
    {"--secrets-file", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.secretsFile = value;
            return true;
        }},
    {"--session", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.session = value;
            return true;
        }},
    {"--lease", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            // A lease of 0 seconds would run out the moment it was taken, hence the reader that
            // demands at least 1.
            return readSeconds(option, value, error, &o.leaseSeconds);
        }},
    {"--server-wait", nullptr, true,
        [](BatchOptions &o, const QString &option, const QString &value, QString *error) {
            return readSeconds(option, value, error, &o.serverWaitSeconds);
        }},
    {"--resume", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.resume = true;
            return true;
        }},
    // The report for clients.
    {"--report", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *error) {
            // Only the text after the last dot counts, in either case: "Week.PDF" passes,
            // "report.html.bak" does not. The name is stored as typed.
            const QString suffix = QFileInfo(value).suffix().toLower();
            if (suffix != QLatin1String("html") && suffix != QLatin1String("pdf")) {
                *error
                    = BatchOptions::tr("--report: \"%1\" is not a .html or .pdf file").arg(value);
                return false;
            }
            o.report = value;
            return true;
        }},
    // A list or a group: the report's, the one the imported list is given, or the one the
    // schedule and alert options set.
    {"--list", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            // One option serves two uses, and which one applies is known only after all arguments
            // are read, so both members are filled. The report's copy keeps the text as given,
            // while the name for an imported or scheduled list loses its outer blanks. --group
            // does the same.
            o.reportList = value;
            o.listName = value.trimmed();
            return true;
        }},
    {"--group", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *) {
            o.reportGroup = value;
            o.group = value.trimmed();
            return true;
        }},
    {"--since", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *error) {
            // The text must fit the format exactly, and a day that does not exist, such as
            // 2023-02-30, gives an invalid date. parse later takes a valid date as the sign that
            // --since was given.
            o.reportSince = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!o.reportSince.isValid()) {
                *error = BatchOptions::tr("--since: \"%1\" is not a date YYYY-MM-DD").arg(value);
                return false;
            }
            return true;
        }},

    // Schedules and change alerts.
    {"--schedule", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *error) {
            // The parse is a check only; its result is dropped and the text itself is stored. On
            // failure the parser leaves its reason in *error, and the next line puts the option's
            // name in front of it.
            if (!Schedule::parse(value, QDate::currentDate(), error)) {
                *error = BatchOptions::tr("--schedule: ") + *error;
                return false;
            }
            o.schedule = value;
            return true;
        }},
    {"--unschedule", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.unschedule = true;
            return true;
        }},
    {"--run-due", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.runDue = true;
            return true;
        }},
    {"--alert", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *error) {
            if (!AlertRule::parse(value, error)) {
                *error = BatchOptions::tr("--alert: ") + *error;
                return false;
            }
            // Rules add up over repeated --alert options, in the order given, unlike the
            // single-valued options, where the last one wins. Each is checked before it is added.
            o.alertRules << value;
            return true;
        }},
    {"--webhook", nullptr, true,
        [](BatchOptions &o, const QString &, const QString &value, QString *error) {
            // The first equals sign is the separator, so further ones in the URL's query part stay
            // with the URL: "generic=U?a=b" splits into "generic" and "U?a=b".
            const qsizetype equals = value.indexOf(QLatin1Char('='));
            const QString url = value.mid(equals + 1);
            // The missing-separator test comes first because left(-1) would return the whole value
            // as the template name. The URL's scheme is compared in lower case only.
            if (equals < 0 || !AlertTarget::templateFrom(value.left(equals))
                || !(url.startsWith(QLatin1String("http://"))
                    || url.startsWith(QLatin1String("https://")))) {
                *error = BatchOptions::tr("--webhook: not TEMPLATE=URL with TEMPLATE generic, "
                                          "dingtalk or wecom and an http:// or https:// URL");
                return false;
            }
            // A robot's URL carries its token: it belongs in the secrets file, never in the
            // arguments or the session.
            if (value.left(equals).compare(QLatin1String("generic"), Qt::CaseInsensitive) != 0
                && !url.contains(QLatin1String("{secret:"))) {
                *error
                    = QStringLiteral("--webhook: name the robot's token as {secret:NAME} and keep "
                                     "NAME=token in the secrets file");
                return false;
            }
            // The whole TEMPLATE=URL text is stored with the {secret:NAME} placeholder still in
            // it; the token is not looked up while parsing.
            o.webhook = value;
            return true;
        }},
    {"--no-webhook", nullptr, false,
        [](BatchOptions &o, const QString &, const QString &, QString *) {
            o.noWebhook = true;
            return true;
        }},
};

// Compares whole arguments only, so "--threads=4" finds no rule and parse reports it as unknown;
// the value has to be the next argument. The returned pointer leads into the static table and
// stays valid for the life of the program. nullptr means the argument is no option of the table.
const OptionRule *ruleFor(const QString &argument)
{
    for (const OptionRule &rule : kOptionRules) {
        if (argument == QLatin1String(rule.name)
            || (rule.shortName && argument == QLatin1String(rule.shortName)))
            return &rule;
    }
    return nullptr;
}

// Help stands outside the table because it stores nothing and ends the parse at once.
bool isHelp(const QString &argument)
{
    return argument == QLatin1String("-h") || argument == QLatin1String("--help");
}

// A site file by its name, there or not: a name ending in an extension the site files have, or a
// path (a separator before any dot: "/tmp/x", "./x", "lists/x"; "shop.example/x" is a site).
bool looksLikeFile(const QString &argument)
{
    const QString suffix = QFileInfo(argument).suffix().toLower();
    if (suffix == QLatin1String("txt") || suffix == QLatin1String("csv"))
        return true;
    const qsizetype separator = argument.indexOf(QRegularExpression(QStringLiteral("[/\\\\]")));
    if (separator < 0 || argument.contains(QLatin1String("://")))
        return false;
    // A host name has its dot before the first slash, a path usually does not. "lists/x.dat" has
    // the separator at 5 and the dot at 7, so it is a file; "shop.example/x" has the dot at 4 and
    // the separator at 12, so it is a site. "./x" and "../x" begin with a dot and would fail this
    // test, hence the two prefixes.
    const qsizetype dot = argument.indexOf(QLatin1Char('.'));
    return dot < 0 || dot > separator || argument.startsWith(QLatin1String("./"))
        || argument.startsWith(QLatin1String("../"));
}

// With -o, or a single argument naming a file (one that is there, or a name only a file has),
// the argument is the site file; a missing one is then an error, never a site.
bool placeSites(BatchOptions &o, const QStringList &positional, QString *error)
{
    // A "-" on the command line rules this branch out, as the sites then come from standard input.
    // With -o a lone argument is a file however much it looks like a site, so "-o out.csv
    // shop.example" looks for a file of that name.
    if (!o.readStdin && positional.size() == 1
        && (!o.output.isEmpty() || QFileInfo(positional.first()).isFile()
            || looksLikeFile(positional.first()))) {
        o.siteFile = positional.first();
        return true;
    }
    // Reached with -o only when there are several arguments, a "-" or none at all; of these, only
    // several arguments are refused.
    if (!o.output.isEmpty() && positional.size() > 1) {
        *error = BatchOptions::tr("-o takes one site file");
        return false;
    }
    // Sites named on the command line are kept even when "-" was given too, so both can be set.
    // With no argument at all standard input becomes the source, just as if "-" had been typed.
    o.sites = positional;
    if (positional.isEmpty())
        o.readStdin = true;
    return true;
}

} // namespace

// Written by hand and separate from kOptionRules: options, defaults, ranges and exit statuses
// stated here have to be kept in step with the code that implements them. The text is returned as
// it stands, without going through tr().
QString BatchOptions::usage()
{
    return QStringLiteral(
        "Usage: refscope-batch [options] SITE...\n"
        "       refscope-batch [options] SITES.txt [-o RESULTS.csv]\n"
        "       refscope-batch [options] - < sites.txt\n"
        "\n"
        "Queries every site with the ticked kinds and prints one line per site: the site and the\n"
        "13 result columns, each in double quotes (empty where not asked, 失败 where no count\n"
        "could be read, 被拦截 where the service refused the query). With -o the lines go to\n"
        "RESULTS.csv exactly as the window's result export writes them (GBK, CR LF; a device or\n"
        "pipe is written, never replaced).\n"
        "\n"
        "Options (settings not given come from the settings file):\n"
        "  --kinds LIST        query kinds to run, e.g. 1,2,7 (1..13)\n"
        "  --threads N         thread count (the first limit is at most 30)\n"
        "  --interval S        seconds each worker waits after its site\n"
        "  --deadline S        seconds a whole fetch may take (default 30; 0: no limit)\n"
        "  --retries N         tries again of a fetch that failed: unreachable, timed out,\n"
        "                      HTTP 5xx (default 0)\n"
        "  --service-gap MS    least milliseconds between two requests to one service\n"
        "                      (default 0); a refusing service is backed off on its own\n"
        "  --quote             wrap the site in double quotes in query texts\n"
        "  --www               add a missing \"www.\" prefix at import\n"
        "  --ignore WORDS      ignore sites containing any of these words\n"
        "  --length MIN-MAX    accepted length of the first label\n"
        "  --filter ITEM:MIN-MAX  write only rows whose column ITEM (1..13) lies in MIN..MAX\n"
        "  -o, --output FILE   write the result file instead of printing\n"
        "  --output-encoding E the result file's encoding: gbk (default) or utf-8 (with BOM)\n"
        "  --encoding E        the site file's encoding: auto, gbk or utf-8 (default: as the\n"
        "                      settings file says, automatic at first; standard input: utf-8)\n"
        "  --hosts [https://]HOST:PORT  send every service query to this address (an\n"
        "                      emulator), over http unless https:// is given\n"
        "  --proxy URL         every query through this proxy: http://, https://, socks5://\n"
        "                      or socks5h://, HOST:PORT for http; \"none\" for no proxy,\n"
        "                      \"system\" for the environment's (http_proxy, ...)\n"
        "  --proxy-list FILE   a proxy per site from FILE in turn (one URL per line); one that\n"
        "                      fails 3 times in a row is set aside\n"
        "  --ca-file FILE      trust the certificate authorities of FILE (PEM) for https,\n"
        "                      in place of libcurl's bundle (default: the settings file's\n"
        "                      cafile, else none); verification is never turned off\n"
        "  --config FILE       settings file to read (default: $REFSCOPE_CONFIG or\n"
        "                      ~/.config/refscope/refscope.ini)\n"
        "  --services FILE     service definitions (JSON) over the built-in ones (default:\n"
        "                      services.json beside the settings file, when it exists)\n"
        "  --dump-services     print the definitions in force, in the form FILE takes\n"
        "  --check-services    ask every ticked kind once for a well-known site and print\n"
        "                      what came back; a page not recognised is saved beside the\n"
        "                      settings file (unrecognised-KIND.html); exit status 1 unless\n"
        "                      every kind still in service read a count\n"
        "  --secrets-file FILE the API keys the definitions name, NAME=value lines, readable\n"
        "                      by its owner only (default: secrets beside the settings file);\n"
        "                      REFSCOPE_SECRET_NAME in the environment wins over the file\n"
        "  --session FILE.db   keep the sites and every answer, as it arrives, in this session\n"
        "                      (created when missing); a new run of the sites each time;\n"
        "                      postgresql://USER@HOST[:PORT]/DB?session=NAME keeps it on a\n"
        "                      PostgreSQL server (password: in the URL, PGPASSWORD or ~/.pgpass)\n"
        "  --resume            continue the session's latest run: query only what it has not\n"
        "                      answered, with its kinds; the sites come from the session\n"
        "  --lease SECONDS     a session on a server: the rows this process claims go back to\n"
        "                      the other processes when it has not renewed them for this long\n"
        "                      (default: 30)\n"
        "  --server-wait S     a session on a server: how many seconds a lost server is tried\n"
        "                      again before the run stops with exit status 4, the sites done\n"
        "                      written (default: 300)\n"
        "  --report FILE       write a report of the session for clients and stop: FILE.html\n"
        "                      (one file, charts inline) or FILE.pdf; per site the latest\n"
        "                      counts and their change, a chart per kind, what failed\n"
        "  --list NAME_OR_ID   the report's list: its id, name or site file's name (default:\n"
        "                      the list imported last); with sites: the imported list's name;\n"
        "                      else the list the schedule and alert options set\n"
        "  --group NAME        the report covers every list of this group; with sites: the\n"
        "                      list's group (a client); with --schedule and no --list: the\n"
        "                      schedule runs every list of the group\n"
        "  --since YYYY-MM-DD  the report also gives the change since this day\n"
        "\n"
        "Schedules and change alerts (with --session):\n"
        "  --schedule WHEN     run the list by the clock: \"daily HH:MM\", \"every N days\n"
        "                      HH:MM\" or \"mon,wed,fri HH:MM\", with --kinds (default: the\n"
        "                      ticked kinds); installs a systemd user timer, or prints the\n"
        "                      crontab lines to add where there is no user systemd\n"
        "  --unschedule        the list (or --group) runs by the clock no more\n"
        "  --run-due           run every list whose time has come, each as a new run, then\n"
        "                      exit (what the timer calls); a session another process has\n"
        "                      open is left alone with exit status 0\n"
        "  --alert RULE        a change the list's runs tell (each time given; replaces the\n"
        "                      list's rules): \"fall N\", \"fall N%\", \"rise N\", \"rise N%\",\n"
        "                      \"blocked\", \"failed\" or \"zero\"\n"
        "  --webhook TEMPLATE=URL  post the changes to URL: TEMPLATE generic (JSON), dingtalk\n"
        "                      or wecom (their group robots); name the token {secret:NAME}\n"
        "                      and keep it in the secrets file\n"
        "  --no-webhook        the list posts no more\n"
        "  -h, --help          show this help\n"
        "\n"
        "Ctrl-C (SIGINT) or SIGTERM stops: transfers in flight are aborted, the sites done so\n"
        "far are written (with -o) and the exit status is 130 or 143; a second Ctrl-C ends at\n"
        "once.\n"
        "\n"
        "After a run in a session each cell is compared with its last known value; a change\n"
        "past one of the list's rules is written to standard error, one line each\n"
        "(\"refscope-batch: change: ...\"), and posted to the list's webhook.\n"
        "\n"
        "Exit status: 0 done, 1 the results could not be written, 2 a wrong option or input, 3 a\n"
        "site could not be finished, 4 the session's server stayed out of reach, 5 done, and\n"
        "changes past the rules were found, 6 an alert could not be delivered (it is kept and\n"
        "sent again by the next run), 130 or 143 a signal.\n");
}

// True when an option changes what the session stores about a list: its schedule, its alert rules
// or its webhook. --run-due is left out because it runs lists instead of setting them up, so parse
// tests it separately.
bool BatchOptions::setsUpSession() const
{
    return !schedule.isEmpty() || unschedule || !alertRules.isEmpty() || !webhook.isEmpty()
        || noWebhook;
}

// An empty result has two meanings: with *help true the user asked for help and *error is empty,
// otherwise *error holds the reason. Both pointers are written without a test, so the caller must
// pass valid ones.
std::optional<BatchOptions> BatchOptions::parse(
    const QStringList &arguments, QString *error, bool *help)
{
    BatchOptions o;
    QStringList positional;
    *help = false;
    error->clear();
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Help wins over whatever follows it, but a wrong option to its left has already ended the
        // parse with an error.
        if (isHelp(a)) {
            *help = true;
            return std::nullopt;
        }
        if (const OptionRule *rule = ruleFor(a)) {
            QString value;
            if (rule->takesValue) {
                // Tested before the index moves on, so an option at the very end gives a message
                // instead of a read past the list.
                if (i + 1 >= arguments.size()) {
                    *error = BatchOptions::tr("option %1 needs a value").arg(a);
                    return std::nullopt;
                }
                // The next argument is taken whatever it looks like. That lets "--length -5-10"
                // work, and it also means that "--list -h" names a list "-h" and shows no help.
                // Moving i here keeps the loop from reading the value again as an argument.
                value = arguments.at(++i);
            }
            if (!rule->read(o, a, value, error))
                return std::nullopt;
        } else if (a == QLatin1String("-")) {
            // A lone dash has to be caught before the test for unknown options, which also looks
            // for a leading dash.
            o.readStdin = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            *error = BatchOptions::tr("unknown option %1").arg(a);
            return std::nullopt;
        } else {
            // Only collected for now: whether a word is a site or a site file depends on -o and
            // "-", which may still follow it.
            positional << a;
        }
    }
    // Printing the definitions reads no sites.
    if (o.dumpServices)
        return o;
    // A report reads the session, no sites.
    if (!o.report.isEmpty() || o.reportSince.isValid()) {
        // --since alone also leads into this block, so that it is refused instead of being ignored
        // in an ordinary run.
        if (o.report.isEmpty()) {
            *error = BatchOptions::tr("--since must go with --report FILE");
            return std::nullopt;
        }
        if (o.session.isEmpty()) {
            *error = BatchOptions::tr("--report needs --session FILE");
            return std::nullopt;
        }
        // The two exclude each other only for a report, which covers one list or one group. With
        // sites they name the imported list and its group, so the same pair is accepted further
        // down.
        if (!o.reportList.isEmpty() && !o.reportGroup.isEmpty()) {
            *error = BatchOptions::tr("--list and --group exclude each other");
            return std::nullopt;
        }
        // placeSites has not run yet, so readStdin is true here only if "-" was typed; a report
        // without any site argument passes.
        if (!positional.isEmpty() || o.readStdin || o.resume || !o.output.isEmpty()) {
            *error
                = QStringLiteral("--report reads the session: it takes no sites, -o or --resume");
            return std::nullopt;
        }
        return o;
    }
    // These options work on lists the session already holds, so one shared test covers the need
    // for a session and the refusal of sites. They may be combined with each other.
    const bool schedules = o.runDue || o.setsUpSession();
    if (schedules && o.session.isEmpty()) {
        *error = BatchOptions::tr("--schedule, --unschedule, --run-due, --alert and --webhook need "
                                  "--session FILE");
        return std::nullopt;
    }
    if (schedules && (!positional.isEmpty() || o.readStdin || o.resume)) {
        *error = BatchOptions::tr("--schedule, --unschedule, --run-due, --alert and --webhook take "
                                  "no sites and no --resume");
        return std::nullopt;
    }
    // Leaving here keeps placeSites from running, which would find no arguments and turn standard
    // input on.
    if (schedules)
        return o;
    if (o.resume && o.session.isEmpty()) {
        *error = BatchOptions::tr("--resume needs --session FILE");
        return std::nullopt;
    }
    // A resumed run takes its sites from the session; a site file named as well is not read.
    if (o.resume)
        return o;
    // Comes last because it needs the final state of -o and "-". It is reached only by a plain
    // run, the one case in which an empty argument list means reading standard input.
    if (!placeSites(o, positional, error))
        return std::nullopt;
    return o;
}
