/*
 * Turns a session's schedule entries into a systemd user service and timer, and into crontab lines
 * for machines without a user systemd. All of these start one command, built in command() and
 * quoted for whichever program reads it. install() asks first whether a user systemd answers, then
 * either takes the units away (no entries) or writes them, works out the crontab lines and has
 * systemctl reload and enable. The units are found again by unitName() alone, so it must give one
 * session the same name each time. An Outcome starts as Failed and carries the reason until a path
 * ends well.
 */
#include "run/scheduleinstaller.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

namespace {

// Monday stands at index 0, while the weekday bits count from 1 (Monday) to 7 (Sunday); hence the
// d - 1 in calendars().
const char *const kCalendarDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// One argument of ExecStart=: quoted when it must be; "%" and "$" are systemd's own.
QString unitArgument(QString text)
{
    // Doubled before the test below, which lets both signs through: a%b becomes a%%b and still
    // needs no quotes.
    text.replace(QLatin1Char('%'), QStringLiteral("%%"))
        .replace(QLatin1Char('$'), QStringLiteral("$$"));
    // The + asks for at least one character, so an empty argument falls through to the quotes and
    // stays an argument of its own.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_@%+=:,./$-]+$"));
    if (plain.match(text).hasMatch())
        return text;
    // Backslashes go first. The other way round, the backslash put before a quote would itself be
    // doubled, and the quote would end the argument early.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// One word of a crontab line: the shell's single quotes; "%" ends cron's command.
QString cronArgument(QString text)
{
    // Nothing can be escaped inside single quotes, so each quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    text.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Serves both the command line and the digest in unitName(); a change here renames the units of
// sessions already installed. A file's path is made absolute because systemd and cron start the
// command in a working directory of their own.
QString sessionText(const SessionLocation &location)
{
    // A server's password is never written: libpq finds it (PGPASSWORD, ~/.pgpass).
    return location.isServer() ? location.displayName()
                               : QFileInfo(location.database).absoluteFilePath();
}

} // namespace

ScheduleInstaller::ScheduleInstaller(QString batchPath, QString config)
    : m_batchPath(std::move(batchPath))
    , m_config(std::move(config))
{ }

QString ScheduleInstaller::unitName(const SessionLocation &location)
{
    QString base
        = location.isServer() ? location.session : QFileInfo(location.database).completeBaseName();
    // A file my list.v2.db gives the base my list.v2, which becomes my_list_v2.
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    // Taken from the full location, not from the cleaned base: "a b" and "a_b" both clean to a_b,
    // and long names can agree in their first 40 characters.
    const QByteArray digest
        = QCryptographicHash::hash(sessionText(location).toUtf8(), QCryptographicHash::Sha1)
              .toHex()
              .left(8);
    // At most 9 + 40 + 1 + 8 = 58 characters before the .timer or .service ending.
    return QStringLiteral("refscope-") + base.left(40) + QLatin1Char('-')
        + QString::fromLatin1(digest);
}

QString ScheduleInstaller::unitFolder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A variable set to nothing counts as unset.
    if (config.isEmpty())
        config = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(config).filePath(QStringLiteral("systemd/user"));
}

QStringList ScheduleInstaller::calendars(const QList<ScheduleEntry> &entries)
{
    QStringList out;
    for (const ScheduleEntry &e : entries) {
        // The seconds are literal zeros, so entries within one minute give the same text and fold
        // together below.
        const QString at = e.schedule.time.toString(QStringLiteral("HH:mm:00"));
        QString days;
        if (e.schedule.repeat == Schedule::Repeat::Weekdays) {
            QStringList names;
            for (int d = 1; d <= 7; ++d) {
                // Bit d is weekday d, bit 0 is not looked at. Monday and Friday are 2 + 32 = 34,
                // which at 08:30 gives "Mon,Fri *-*-* 08:30:00".
                if (e.schedule.weekdays & (1u << d))
                    names << QLatin1String(kCalendarDays[d - 1]);
            }
            days = names.join(QLatin1Char(',')) + QLatin1Char(' ');
        }
        const QString calendar = days + QStringLiteral("*-*-* ") + at;
        // Two lists due at the same time need one wake-up, since the command runs whatever is due
        // in the session.
        if (!out.contains(calendar))
            out << calendar;
    }
    return out;
}

// Plain arguments without quoting; serviceText() and crontabLines() each add their own.
QStringList ScheduleInstaller::command(const SessionLocation &location) const
{
    QStringList args {m_batchPath};
    if (!m_config.isEmpty())
        args << QStringLiteral("--config") << QFileInfo(m_config).absoluteFilePath();
    args << QStringLiteral("--session") << sessionText(location) << QStringLiteral("--run-due");
    return args;
}

QByteArray ScheduleInstaller::serviceText(const SessionLocation &location) const
{
    QStringList exec;
    for (const QString &arg : command(location))
        exec << unitArgument(arg);
    // oneshot keeps the service starting until the batch exits, so a timer that elapses meanwhile
    // does not start a second one beside it. Both texts go into one arg() call: a chained second
    // call would also search the text the first had put in, and a session name can hold a %
    // followed by a digit.
    return QStringLiteral("[Unit]\n"
                          "Description=refscope: the scheduled runs of the session %1\n"
                          "\n"
                          "[Service]\n"
                          "Type=oneshot\n"
                          "ExecStart=%2\n")
        .arg(location.displayName().replace(QLatin1Char('%'), QStringLiteral("%%")),
            exec.join(QLatin1Char(' ')))
        .toUtf8();
}

QByteArray ScheduleInstaller::timerText(
    const SessionLocation &location, const QList<ScheduleEntry> &entries) const
{
    QString text = QStringLiteral("[Unit]\n"
                                  "Description=refscope: when the session %1 runs its lists\n"
                                  "\n"
                                  "[Timer]\n")
                       .arg(location.displayName().replace(QLatin1Char('%'), QStringLiteral("%%")));
    // OnCalendar= lines add up: the timer elapses at each of them.
    for (const QString &calendar : calendars(entries))
        text += QStringLiteral("OnCalendar=") + calendar + QLatin1Char('\n');
    // A time missed while the machine was off runs at the next start.
    text += QStringLiteral("Persistent=true\n"
                           "Unit=%1.service\n"
                           "\n"
                           "[Install]\n"
                           "WantedBy=timers.target\n")
                .arg(unitName(location));
    return text.toUtf8();
}

QStringList ScheduleInstaller::crontabLines(
    const SessionLocation &location, const QList<ScheduleEntry> &entries) const
{
    QStringList words;
    for (const QString &arg : command(location))
        words << cronArgument(arg);
    const QString run = words.join(QLatin1Char(' '));
    QStringList lines;
    for (const ScheduleEntry &e : entries) {
        QString days = QStringLiteral("*");
        if (e.schedule.repeat == Schedule::Repeat::Weekdays) {
            QStringList numbers;
            for (int d = 1; d <= 7; ++d) {
                // cron counts Sunday as 0, so 7 % 7 gives 0 and the other days keep their number:
                // Monday and Sunday become "1,0".
                if (e.schedule.weekdays & (1u << d))
                    numbers << QString::number(d % 7);
            }
            days = numbers.join(QLatin1Char(','));
        }
        // Monday and Sunday at 08:05 start the line with "5 8 * * 1,0". Days and command are
        // filled in together, in one pass, so a % in the command is not taken for a place marker.
        const QString line = QStringLiteral("%1 %2 * * %3 %4")
                                 .arg(e.schedule.time.minute())
                                 .arg(e.schedule.time.hour())
                                 .arg(days, run);
        // A repeated line would make cron start the command twice in the same minute.
        if (!lines.contains(line))
            lines << line;
    }
    // cron has no Persistent=: a time missed while the machine was off runs at its start.
    if (!lines.isEmpty())
        lines << QStringLiteral("@reboot ") + run;
    return lines;
}

// Blocks the caller until systemctl ends or the waits run out. On failure it fills in the problem
// and leaves failed->result alone, which install() relies on.
bool ScheduleInstaller::systemctl(const QStringList &arguments, Outcome *failed) const
{
    // For the message only; the process gets its arguments as a list, with no shell between.
    const QString command
        = m_systemctl + QStringLiteral(" --user ") + arguments.join(QLatin1Char(' '));
    QProcess p;
    p.start(m_systemctl, QStringList {QStringLiteral("--user")} + arguments);
    if (!p.waitForStarted(5000) || !p.waitForFinished(15000)) {
        // A program that could not be started ends here too. The short wait lets the killed
        // process go before p is destroyed.
        p.kill();
        p.waitForFinished(1000);
        failed->problem = Outcome::Problem::CommandStuck;
        failed->command = command;
        return false;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        failed->problem = Outcome::Problem::CommandRefused;
        failed->command = command;
        failed->systemText = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool ScheduleInstaller::hasUserSystemd() const
{
    QProcess p;
    p.start(m_systemctl, {QStringLiteral("--user"), QStringLiteral("is-system-running")});
    if (!p.waitForStarted(5000) || !p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    // The word is read and not the exit code, which is non-zero for every state but "running". No
    // output at all counts as no systemd.
    const QByteArray state = p.readAllStandardOutput().trimmed();
    // "degraded": a unit failed, the manager is there all the same.
    return state == "running" || state == "degraded" || state == "starting"
        || state == "initializing";
}

ScheduleInstaller::Outcome ScheduleInstaller::install(
    const SessionLocation &location, const QList<ScheduleEntry> &entries) const
{
    Outcome outcome;
    const QDir folder(unitFolder());
    const QString name = unitName(location);
    outcome.timerPath = folder.filePath(name + QStringLiteral(".timer"));
    outcome.servicePath = folder.filePath(name + QStringLiteral(".service"));
    const bool systemd = hasUserSystemd();
    if (entries.isEmpty()) {
        // Removal goes on whatever systemctl says: a session that was never installed has no timer
        // to disable.
        Outcome ignored;
        if (systemd)
            systemctl({QStringLiteral("disable"), QStringLiteral("--now"),
                          name + QStringLiteral(".timer")},
                &ignored);
        // The timer is disabled while its file is still there, as systemctl needs the unit to find
        // its links; the reload afterwards makes systemd forget both.
        QFile::remove(outcome.timerPath);
        QFile::remove(outcome.servicePath);
        if (systemd)
            systemctl({QStringLiteral("daemon-reload")}, &ignored);
        outcome.result = Result::Removed;
        return outcome;
    }
    if (!QDir().mkpath(folder.path())) {
        outcome.problem = Outcome::Problem::CannotCreateFolder;
        outcome.path = folder.path();
        return outcome;
    }
    // The service comes first, so a first install that breaks off halfway leaves no timer naming a
    // service that does not exist.
    const std::pair<QString, QByteArray> files[] = {
        {outcome.servicePath, serviceText(location)},
        {outcome.timerPath, timerText(location, entries)},
    };
    for (const auto &[path, text] : files) {
        // The text goes to a temporary file that replaces the unit at commit(), so a failed write
        // leaves the earlier unit whole.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
            outcome.problem = Outcome::Problem::CannotWrite;
            outcome.path = path;
            // Qt's text: the error number is gone by the time the save has failed.
            outcome.systemText = file.errorString();
            return outcome;
        }
    }
    // Filled in before the branch, so the lines are there in the Installed outcome as well as in
    // Written.
    outcome.crontab = crontabLines(location, entries);
    if (!systemd) {
        outcome.result = Result::Written;
        return outcome;
    }
    // The reload must come before enable, or systemd would go by the units it had read earlier.
    // When either call fails the written units stay on disk.
    if (!systemctl({QStringLiteral("daemon-reload")}, &outcome)
        || !systemctl(
            {QStringLiteral("enable"), QStringLiteral("--now"), name + QStringLiteral(".timer")},
            &outcome))
        return outcome;
    outcome.result = Result::Installed;
    return outcome;
}
