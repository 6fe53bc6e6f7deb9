/*
 * Carries out the options that change a session's schedules, alert rules and webhook targets.
 * run() opens the session, settles whether the options concern one list or a group, then applies
 * schedule, unschedule, alerts and webhook in that order, stopping at the first failure. Both
 * schedule changes end in install(), which brings the system timer into line with what the session
 * now stores. Status 2 stands for a request that cannot be met as given, 1 for a write or
 * installation that failed, and 0 lets the caller go on to the due runs.
 */
#include "batch/schedulecommand.h"

#include "batch/consoletext.h"

#include "core/settingsstore.h"
#include "run/runsettings.h"
#include "run/scheduleinstaller.h"
#include "store/alertstore.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// A list without a name is shown by the file name of its source; an id that matches no list gives
// an empty text.
QString listText(ScheduleStore &schedules, qint64 listId)
{
    for (const ListLabel &label : schedules.lists()) {
        if (label.listId == listId)
            return label.name.isEmpty() ? QFileInfo(label.source).fileName() : label.name;
    }
    return {};
}

// Kinds given on the command line win over the ones in the saved settings.
QueryKindSet kindsOf(const BatchOptions &o)
{
    SettingsStore store;
    store.open();
    RunSettings settings;
    settings.load(store);
    return o.kinds ? *o.kinds : settings.kinds();
}

// The timer (or the crontab lines) for every schedule of the session.
bool install(const BatchOptions &o, const SessionLocation &location, ScheduleStore &schedules)
{
    // The path in the environment is used only when the options name none, so the installer is
    // told of it explicitly either way.
    QString config = o.config;
    if (config.isEmpty())
        config = qEnvironmentVariable("REFSCOPE_CONFIG");
    ScheduleInstaller installer(QCoreApplication::applicationFilePath(), config);
    // Lets the environment put another command in place of systemctl.
    if (qEnvironmentVariableIsSet("REFSCOPE_SYSTEMCTL"))
        installer.setSystemctl(qEnvironmentVariable("REFSCOPE_SYSTEMCTL"));
    // The schedules are read back from the store, so the timer covers the whole session and not
    // just the entry changed by this call. The change must therefore be stored before install() is
    // called.
    const auto outcome = installer.install(location, schedules.schedules());
    switch (outcome.result) {
    case ScheduleInstaller::Result::Installed:
        printErr(ScheduleCommand::tr("refscope-batch: the user timer %1 is enabled")
                     .arg(outcome.timerPath));
        return true;
    case ScheduleInstaller::Result::Written:
        printErr(ScheduleCommand::tr("refscope-batch: wrote %1 and %2, but no user systemd answers "
                                     "here; add these lines to your crontab (crontab -e):")
                     .arg(outcome.timerPath, outcome.servicePath));
        // The crontab lines go to stdout and the messages to stderr, so the lines can be
        // redirected on their own.
        for (const QString &line : outcome.crontab)
            std::printf("%s\n", qUtf8Printable(line));
        return true;
    case ScheduleInstaller::Result::Removed:
        printErr(
            ScheduleCommand::tr("refscope-batch: no schedule is left; the user timer %1 is removed "
                                "(drop any crontab line that runs this session's --run-due)")
                .arg(outcome.timerPath));
        return true;
    // Leaves the switch for the shared error message below; the other results have already
    // returned true.
    case ScheduleInstaller::Result::Failed:
        break;
    }
    printErr(ScheduleCommand::tr("refscope-batch: ") + outcome.error);
    return false;
}

} // namespace

QDateTime ScheduleCommand::now()
{
    const QString text = qEnvironmentVariable("REFSCOPE_NOW");
    if (!text.isEmpty()) {
        // A text that does not parse is ignored, and the clock is used as if the variable were not
        // set.
        const QDateTime at = QDateTime::fromString(text, Qt::ISODate);
        if (at.isValid())
            return at;
    }
    return QDateTime::currentDateTime();
}

int ScheduleCommand::run(const BatchOptions &o)
{
    SessionLocation location;
    QString error;
    if (!SessionLocation::fromText(o.session, &location, &error)) {
        printErr(tr("refscope-batch: ") + error);
        return 2;
    }
    if (location.isSqlite() && !QFileInfo(location.database).isFile()) {
        printErr(tr("refscope-batch: no session %1").arg(location.displayName()));
        return 2;
    }
    SessionStore store(location);
    if (!store.open()) {
        printErr(tr("refscope-batch: cannot open the session %1: %2")
                     .arg(location.displayName(), ConsoleText::store(store.lastFailure())));
        return 2;
    }
    ScheduleStore schedules(store.database());
    AlertStore alerts(store.database());
    // A schedule for a group names no list; everything else sets one list.
    const bool forGroup = o.listName.isEmpty() && !o.group.isEmpty();
    // 0 stands for "no list": it stays 0 for a group, and the look-ups below return it when they
    // find nothing.
    qint64 listId = 0;
    if (!o.listName.isEmpty()) {
        listId = schedules.listNamed(o.listName);
        if (listId == 0) {
            printErr(tr("refscope-batch: the session has no list named \"%1\"").arg(o.listName));
            return 2;
        }
    } else if (!forGroup) {
        // With neither a list nor a group named, the options apply to the session's latest list.
        listId = store.latestListId();
        if (listId == 0) {
            printErr(tr("refscope-batch: the session has no list yet"));
            return 2;
        }
    }
    // Rules and targets are stored under a list id, which a group does not have. Refusing here,
    // before the first write, leaves the session unchanged.
    if (forGroup && (!o.alertRules.isEmpty() || !o.webhook.isEmpty() || o.noWebhook)) {
        printErr(tr("refscope-batch: --alert and --webhook set one list: name it with --list"));
        return 2;
    }
    const QString what = forGroup ? tr("the group \"%1\"").arg(o.group)
                                  : tr("the list \"%1\"").arg(listText(schedules, listId));
    if (!o.schedule.isEmpty()) {
        // Read once, so that the date the schedule is parsed against and the creation time come
        // from the same moment.
        const QDateTime at = now();
        ScheduleEntry entry;
        entry.listId = listId;
        entry.group = forGroup ? o.group : QString();
        entry.schedule = *Schedule::parse(o.schedule, at.date(), &error);
        entry.kinds = kindsOf(o);
        entry.createdAtMs = at.toMSecsSinceEpoch();
        // Tested before the entry is stored, so a schedule that would ask for nothing never
        // reaches the session.
        if (entry.kinds.isEmpty()) {
            printErr(tr("refscope-batch: no kind is ticked (--kinds LIST)"));
            return 2;
        }
        if (schedules.setSchedule(entry) == 0) {
            printErr(tr("refscope-batch: cannot write the session: ") + schedules.lastError());
            return 1;
        }
        printErr(tr("refscope-batch: %1 runs %2; next run %3")
                     .arg(what, entry.schedule.text(),
                         entry.nextRun().toString(QStringLiteral("yyyy-MM-dd HH:mm"))));
        // The entry is already stored by now: if the installation fails, the status is 1 but the
        // schedule remains in the session.
        if (!install(o, location, schedules))
            return 1;
    }
    if (o.unschedule) {
        if (!schedules.removeSchedule(listId, o.group)) {
            printErr(tr("refscope-batch: %1 has no schedule").arg(what));
            return 2;
        }
        printErr(tr("refscope-batch: %1 runs by the clock no more").arg(what));
        // After the last schedule is gone the installer gets an empty list, and can answer
        // Removed.
        if (!install(o, location, schedules))
            return 1;
    }
    if (!o.alertRules.isEmpty()) {
        QList<AlertRule> rules;
        for (const QString &text : o.alertRules)
            rules << *AlertRule::parse(text, &error);
        // The rules are handed over as one complete set for the list, not added one by one.
        if (!alerts.setRules(listId, rules)) {
            printErr(tr("refscope-batch: cannot write the session: ") + alerts.lastError());
            return 1;
        }
        printErr(
            tr("refscope-batch: %1 tells: %2").arg(what, o.alertRules.join(QStringLiteral(", "))));
    }
    if (!o.webhook.isEmpty() || o.noWebhook) {
        // Left empty for --no-webhook alone, which is how a list's posting is switched off. If a
        // webhook is given as well, it is the one that counts.
        QList<AlertTarget> targets;
        if (!o.webhook.isEmpty()) {
            // Only the first "=" divides the template's name from the address, so later ones stay
            // in the address: "form=host?a=1" gives "form" and "host?a=1".
            const qsizetype equals = o.webhook.indexOf(QLatin1Char('='));
            targets.append({0, listId, *AlertTarget::templateFrom(o.webhook.left(equals)),
                o.webhook.mid(equals + 1)});
        }
        if (!alerts.setTargets(listId, targets)) {
            printErr(tr("refscope-batch: cannot write the session: ") + alerts.lastError());
            return 1;
        }
        printErr(targets.isEmpty()
                ? tr("refscope-batch: %1 posts no more").arg(what)
                : tr("refscope-batch: %1 posts its changes (%2)")
                      .arg(what, AlertTarget::templateName(targets.first().form)));
    }
    return 0;
}
