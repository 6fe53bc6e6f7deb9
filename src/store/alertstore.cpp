/*
 * Keeps alert rules, alert targets and queued deliveries in the session's database. Rules and
 * targets are saved as whole sets per list, both through replace(), which swaps the old rows for
 * the new in one transaction. A delivery is added as pending, is returned by pendingDeliveries()
 * until markDelivered() gives it a time, and stays pending through markFailed(). Failed statements
 * leave their reason in m_error.
 */
#include "store/alertstore.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Ids drawn at random: processes on one server never need to take turns for them.
qint64 newId()
{
    // The shift leaves 62 bits, so the id is positive in a signed 64-bit column, and adding 1
    // keeps it from being 0, which addDelivery() returns for failure.
    return qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
}

} // namespace

AlertStore::AlertStore(QSqlDatabase &db)
    : m_db(db)
{ }

// Runs a prepared query and records the reason when it fails. A later success does not clear
// m_error, so it means something only after a call that failed.
bool AlertStore::exec(QSqlQuery &q)
{
    if (q.exec())
        return true;
    m_error = q.lastError().text();
    return false;
}

QList<AlertRule> AlertStore::rules(qint64 listId)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT rule FROM alert_rules WHERE list_id = ? ORDER BY rule_id"));
    q.addBindValue(listId);
    QList<AlertRule> out;
    // An empty result can mean a failed query as well as a list without rules.
    if (!exec(q))
        return out;
    while (q.next()) {
        QString error;
        // A stored text that parse() does not accept is skipped, and the other rules still load.
        if (const auto rule = AlertRule::parse(q.value(0).toString(), &error))
            out << *rule;
    }
    return out;
}

// Deletes the list's rows and inserts one per value; an empty values list just clears them. The
// insert statement must take its placeholders in the order id, list id, whatever bindExtra binds,
// value. The table name is put into the SQL as text because a placeholder cannot stand for it, so
// it must come from the code.
bool AlertStore::replace(const QString &table, qint64 listId, const QStringList &values,
    const std::function<void(QSqlQuery &, int)> &bindExtra, const QString &insert)
{
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    QSqlQuery drop(m_db);
    drop.prepare(QStringLiteral("DELETE FROM %1 WHERE list_id = ?").arg(table));
    drop.addBindValue(listId);
    bool ok = exec(drop);
    // Ids in the order given, so that reading them back keeps it.
    const qint64 first = newId() & ~qint64(0xffff);
    for (int i = 0; ok && i < values.size(); ++i) {
        QSqlQuery add(m_db);
        add.prepare(insert);
        add.addBindValue(first + i);
        add.addBindValue(listId);
        if (bindExtra)
            bindExtra(add, i);
        add.addBindValue(values.at(i));
        ok = exec(add);
    }
    // A failed statement has already set m_error, so only a failed commit is recorded here, before
    // the rollback. The rollback brings back the deleted rows, so the list keeps its former set.
    if (!ok || !m_db.commit()) {
        if (ok)
            m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

bool AlertStore::setRules(qint64 listId, const QList<AlertRule> &rules)
{
    QStringList texts;
    for (const AlertRule &rule : rules)
        texts << rule.text();
    return replace(QStringLiteral("alert_rules"), listId, texts, nullptr,
        QStringLiteral("INSERT INTO alert_rules (rule_id, list_id, rule) VALUES (?, ?, ?)"));
}

QList<AlertTarget> AlertStore::targets(qint64 listId)
{
    QSqlQuery q(m_db);
    // Targets stored under list 0 apply to every list, so they are returned along with the list's
    // own.
    q.prepare(QStringLiteral("SELECT target_id, list_id, template, url FROM alert_targets WHERE "
                             "list_id = ? OR list_id = 0 ORDER BY list_id, target_id"));
    q.addBindValue(listId);
    QList<AlertTarget> out;
    if (!exec(q))
        return out;
    while (q.next()) {
        const auto form = AlertTarget::templateFrom(q.value(2).toString());
        // A target whose template name is unknown is left out, unlike a queued delivery, which
        // falls back to Generic.
        if (!form)
            continue;
        out.append(
            {q.value(0).toLongLong(), q.value(1).toLongLong(), *form, q.value(3).toString()});
    }
    return out;
}

// Leaves out the list 0 targets. Passing the result of targets() to setTargets() instead would
// store those again under this list.
QList<AlertTarget> AlertStore::ownTargets(qint64 listId)
{
    QList<AlertTarget> out;
    for (const AlertTarget &target : targets(listId)) {
        if (target.listId == listId)
            out << target;
    }
    return out;
}

bool AlertStore::setTargets(qint64 listId, const QList<AlertTarget> &targets)
{
    QStringList urls;
    for (const AlertTarget &target : targets)
        urls << target.url;
    // Only the form and url of each target are saved; its ids are replaced by new ones and listId.
    // The template name is bound between list id and url, as the column order requires.
    return replace(
        QStringLiteral("alert_targets"), listId, urls,
        [&](QSqlQuery &q, int i) { q.addBindValue(AlertTarget::templateName(targets.at(i).form)); },
        QStringLiteral(
            "INSERT INTO alert_targets (target_id, list_id, template, url) VALUES (?, ?, ?, ?)"));
}

qint64 AlertStore::addDelivery(const AlertDeliveryRecord &delivery)
{
    const qint64 id = newId();
    QSqlQuery q(m_db);
    // A delivered_at of 0 marks the row as pending, which is what pendingDeliveries() selects on.
    q.prepare(QStringLiteral("INSERT INTO alert_deliveries (delivery_id, run_id, target_list, "
                             "template, url, body, created_at, attempts, delivered_at, last_error) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, '')"));
    q.addBindValue(id);
    q.addBindValue(delivery.runId);
    q.addBindValue(delivery.targetList);
    q.addBindValue(AlertTarget::templateName(delivery.form));
    q.addBindValue(delivery.url);
    q.addBindValue(QString::fromUtf8(delivery.body));
    q.addBindValue(delivery.createdAtMs);
    return exec(q) ? id : 0;
}

QList<AlertDeliveryRecord> AlertStore::pendingDeliveries()
{
    QSqlQuery q(m_db);
    // Oldest first. Ids are random, so delivery_id only gives a fixed order to deliveries created
    // in the same millisecond.
    q.prepare(QStringLiteral("SELECT delivery_id, run_id, template, url, body, created_at, "
                             "attempts, last_error, target_list FROM alert_deliveries WHERE "
                             "delivered_at = 0 ORDER BY created_at, delivery_id"));
    QList<AlertDeliveryRecord> out;
    if (!exec(q))
        return out;
    while (q.next()) {
        AlertDeliveryRecord d;
        d.deliveryId = q.value(0).toLongLong();
        d.runId = q.value(1).toLongLong();
        d.form = AlertTarget::templateFrom(q.value(2).toString())
                     .value_or(AlertTarget::Template::Generic);
        d.url = q.value(3).toString();
        d.body = q.value(4).toString().toUtf8();
        d.createdAtMs = q.value(5).toLongLong();
        d.attempts = q.value(6).toInt();
        d.lastError = q.value(7).toString();
        d.targetList = q.value(8).toLongLong();
        out << d;
    }
    return out;
}

bool AlertStore::markDelivered(qint64 deliveryId, int attempts, qint64 atMs)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("UPDATE alert_deliveries SET delivered_at = ?, attempts = ?, "
                             "last_error = '' WHERE delivery_id = ?"));
    // At least 1, since a time of 0 would leave the delivery pending and it would be returned
    // again.
    q.addBindValue(qMax<qint64>(atMs, 1));
    q.addBindValue(attempts);
    q.addBindValue(deliveryId);
    return exec(q);
}

bool AlertStore::markFailed(qint64 deliveryId, int attempts, const QString &reason)
{
    QSqlQuery q(m_db);
    // delivered_at is left alone, so the delivery stays pending. The attempts value is stored as
    // given; counting up is the caller's part.
    q.prepare(QStringLiteral(
        "UPDATE alert_deliveries SET attempts = ?, last_error = ? WHERE delivery_id = ?"));
    q.addBindValue(attempts);
    // Qt binds a null QString as SQL NULL, so an empty text is stored in its place.
    q.addBindValue(reason.isNull() ? QStringLiteral("") : reason);
    q.addBindValue(deliveryId);
    return exec(q);
}
