#pragma once

#include "store/schedulestore.h"
#include "store/sessionlocation.h"

#include <QString>
#include <QStringList>

// What makes the clock start a session's due runs (refscope-batch --session S --run-due): a
// user timer and service of systemd (refscope-NAME.timer and .service in the user's unit
// folder, Persistent= so a time missed while the machine was off runs at the next start),
// enabled when a user systemd can be reached; else the crontab lines to add (with an @reboot
// line for the missed times).
class ScheduleInstaller
{
public:
    enum class Result {
        Installed, // the units are written and the timer enabled
        Written, // the units are written; no user systemd: the crontab lines are the way
        Removed, // no schedule left: the units are gone (and the crontab lines to drop given)
        Failed,
    };
    struct Outcome
    {
        Result result = Result::Failed;
        QString timerPath;
        QString servicePath;
        QStringList crontab; // the lines to add (Written) or drop (Removed)
        // Why it failed, for the window and the batch to word.
        enum class Problem {
            None,
            CannotCreateFolder, // path
            CannotWrite, // path, systemCode, systemText
            CommandStuck, // command: systemctl did not finish
            CommandRefused, // command, systemText: what it wrote to standard error
        };
        Problem problem = Problem::None;
        QString path;
        QString command;
        int systemCode = 0;
        QString systemText;
    };

    // batchPath: the absolute path of refscope-batch; config: the settings file it reads, empty
    // for its default.
    ScheduleInstaller(QString batchPath, QString config);

    // systemctl, or another program in its place (tests).
    void setSystemctl(const QString &program) { m_systemctl = program; }

    // "refscope-" and the session file's name (or the server session's), letters, digits, "-"
    // and "_" only, and a short digest of where it is, so two sessions of one name differ.
    static QString unitName(const SessionLocation &location);
    // $XDG_CONFIG_HOME/systemd/user (~/.config/systemd/user when unset).
    static QString unitFolder();
    // The OnCalendar= values that cover the schedules (an every-N-days schedule wakes daily;
    // --run-due knows the days).
    static QStringList calendars(const QList<ScheduleEntry> &entries);

    // The command the timer runs, as arguments.
    QStringList command(const SessionLocation &location) const;
    QByteArray serviceText(const SessionLocation &location) const;
    QByteArray timerText(
        const SessionLocation &location, const QList<ScheduleEntry> &entries) const;
    QStringList crontabLines(
        const SessionLocation &location, const QList<ScheduleEntry> &entries) const;

    // Writes (or, without schedules, removes) the units and tells systemd when it is there.
    Outcome install(const SessionLocation &location, const QList<ScheduleEntry> &entries) const;
    // Whether `systemctl --user` reaches a user systemd.
    bool hasUserSystemd() const;

private:
    bool systemctl(const QStringList &arguments, Outcome *failed) const;

    QString m_batchPath;
    QString m_config;
    QString m_systemctl = QStringLiteral("systemctl");
};
