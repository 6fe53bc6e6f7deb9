#pragma once

#include "core/querykindset.h"
#include "core/schedule.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

class QSqlQuery;

// A site list of a session as the schedules and the menus show it.
struct ListLabel
{
    qint64 listId = 0;
    QString name; // empty: none given
    QString group; // the client the list is for; empty: none
    QString source; // the site file it was imported from
    int rows = 0;
    qint64 importedAtMs = 0;
};

// One schedule: a list's, or (listId 0) every list of a group.
struct ScheduleEntry
{
    qint64 scheduleId = 0;
    qint64 listId = 0;
    QString group;
    Schedule schedule;
    QueryKindSet kinds;
    qint64 createdAtMs = 0;
    qint64 lastSlotMs = 0; // the time it last ran for; 0: never

    // The next time it runs after what it ran for (or after it was set).
    QDateTime nextRun() const;
    // The time due at the moment (the latest one it has not run for), or invalid.
    QDateTime dueAt(const QDateTime &now) const;
};

// The names, groups and schedules of a session's lists, on a session store's connection (the
// thread that made it). Plain SQL that SQLite and PostgreSQL both run.
class ScheduleStore
{
public:
    explicit ScheduleStore(QSqlDatabase &db);

    QString lastError() const { return m_error; }

    // Every list, the latest import first.
    QList<ListLabel> lists();
    bool setLabel(qint64 listId, const QString &name, const QString &group);
    // The list of that name (the latest imported, when several), else 0.
    qint64 listNamed(const QString &name);
    // The lists of the group, the latest import first.
    QList<qint64> listsOfGroup(const QString &group);

    QList<ScheduleEntry> schedules();
    // The list's (or the group's) schedule from now on, in place of one it had; its id, 0 on
    // failure.
    qint64 setSchedule(const ScheduleEntry &entry);
    // Removes the list's (or the group's) schedule; false when it has none or on failure.
    bool removeSchedule(qint64 listId, const QString &group);
    // Takes the due time for this process: true when the schedule had not run for it and now
    // has, false when another process took it first (or on failure).
    bool claim(const ScheduleEntry &entry, const QDateTime &slot);
    // The lists a schedule runs.
    QList<qint64> listsOf(const ScheduleEntry &entry);

private:
    bool exec(QSqlQuery &q);

    QSqlDatabase &m_db;
    QString m_error;
};
