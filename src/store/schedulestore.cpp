#include "store/schedulestore.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// An empty text is bound as '', never as NULL (that matches nothing and fits no NOT NULL column).
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

} // namespace

QDateTime ScheduleEntry::nextRun() const
{
    const qint64 after = qMax(lastSlotMs, createdAtMs);
    return schedule.nextAfter(QDateTime::fromMSecsSinceEpoch(after));
}

QDateTime ScheduleEntry::dueAt(const QDateTime &now) const
{
    const QDateTime slot = schedule.lastAtOrBefore(now);
    if (!slot.isValid() || slot.toMSecsSinceEpoch() <= qMax(lastSlotMs, createdAtMs))
        return {};
    return slot;
}

ScheduleStore::ScheduleStore(QSqlDatabase &db)
    : m_db(db)
{ }

bool ScheduleStore::exec(QSqlQuery &q)
{
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}

QList<ListLabel> ScheduleStore::lists()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT list_id, name, group_name, source, row_count, imported_at "
                             "FROM site_lists ORDER BY imported_at DESC, list_id DESC"));
    QList<ListLabel> out;
    if (!exec(q))
        return out;
    while (q.next()) {
        out.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toInt(), q.value(5).toLongLong()});
    }
    return out;
}

bool ScheduleStore::setLabel(qint64 listId, const QString &name, const QString &group)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE site_lists SET name = ?, group_name = ? WHERE list_id = ?"));
    q.addBindValue(text(name));
    q.addBindValue(text(group));
    q.addBindValue(listId);
    return exec(q) && q.numRowsAffected() == 1;
}

qint64 ScheduleStore::listNamed(const QString &name)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT list_id FROM site_lists WHERE name = ? ORDER BY imported_at "
                             "DESC, list_id DESC"));
    q.addBindValue(text(name));
    return exec(q) && q.next() ? q.value(0).toLongLong() : 0;
}

QList<qint64> ScheduleStore::listsOfGroup(const QString &group)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT list_id FROM site_lists WHERE group_name = ? ORDER BY "
                             "imported_at DESC, list_id DESC"));
    q.addBindValue(text(group));
    QList<qint64> out;
    if (!exec(q))
        return out;
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

QList<ScheduleEntry> ScheduleStore::schedules()
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT schedule_id, list_id, group_name, rule, anchor_day, kinds, "
                             "created_at, last_slot FROM schedules ORDER BY schedule_id"));
    QList<ScheduleEntry> out;
    if (!exec(q))
        return out;
    while (q.next()) {
        ScheduleEntry e;
        e.scheduleId = q.value(0).toLongLong();
        e.listId = q.value(1).toLongLong();
        e.group = q.value(2).toString();
        QString error;
        const auto schedule = Schedule::parse(
            q.value(3).toString(), QDate::fromString(q.value(4).toString(), Qt::ISODate), &error);
        // A rule this program cannot read (a newer one's) is left alone.
        if (!schedule)
            continue;
        e.schedule = *schedule;
        e.kinds = QueryKindSet::fromMask(q.value(5).toUInt());
        e.createdAtMs = q.value(6).toLongLong();
        e.lastSlotMs = q.value(7).toLongLong();
        out << e;
    }
    return out;
}

qint64 ScheduleStore::setSchedule(const ScheduleEntry &entry)
{
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return 0;
    }
    QSqlQuery drop(m_db);
    drop.prepare(QStringLiteral("DELETE FROM schedules WHERE list_id = ? AND group_name = ?"));
    drop.addBindValue(entry.listId);
    drop.addBindValue(text(entry.listId != 0 ? QString() : entry.group));
    // Ids drawn at random: processes on one server never need to take turns for them.
    const qint64 id = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
    QSqlQuery add(m_db);
    add.prepare(QStringLiteral("INSERT INTO schedules (schedule_id, list_id, group_name, rule, "
                               "anchor_day, kinds, created_at, last_slot) VALUES (?, ?, ?, ?, ?, "
                               "?, ?, 0)"));
    add.addBindValue(id);
    add.addBindValue(entry.listId);
    add.addBindValue(text(entry.listId != 0 ? QString() : entry.group));
    add.addBindValue(entry.schedule.text());
    add.addBindValue(entry.schedule.anchor.toString(Qt::ISODate));
    add.addBindValue(int(entry.kinds.toMask()));
    add.addBindValue(entry.createdAtMs);
    if (!exec(drop) || !exec(add) || !m_db.commit()) {
        if (m_error.isEmpty())
            m_error = m_db.lastError().text();
        m_db.rollback();
        return 0;
    }
    return id;
}

bool ScheduleStore::removeSchedule(qint64 listId, const QString &group)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("DELETE FROM schedules WHERE list_id = ? AND group_name = ?"));
    q.addBindValue(listId);
    q.addBindValue(text(listId != 0 ? QString() : group));
    return exec(q) && q.numRowsAffected() > 0;
}

bool ScheduleStore::claim(const ScheduleEntry &entry, const QDateTime &slot)
{
    // Compare and set: of two processes only one moves last_slot from the value both read.
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral(
        "UPDATE schedules SET last_slot = ? WHERE schedule_id = ? AND last_slot = ?"));
    q.addBindValue(slot.toMSecsSinceEpoch());
    q.addBindValue(entry.scheduleId);
    q.addBindValue(entry.lastSlotMs);
    return exec(q) && q.numRowsAffected() == 1;
}

QList<qint64> ScheduleStore::listsOf(const ScheduleEntry &entry)
{
    if (entry.listId != 0)
        return {entry.listId};
    return listsOfGroup(entry.group);
}
