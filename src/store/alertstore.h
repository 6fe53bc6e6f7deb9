#pragma once

#include "store/alertrule.h"
#include "store/alerttarget.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class QSqlQuery;

// A body for a webhook, kept in the session from before its first try until it is delivered:
// one that failed, or whose process died, is sent again by a later run.
struct AlertDeliveryRecord
{
    qint64 deliveryId = 0;
    qint64 runId = 0;
    // The target it is for: the list it was given to and its template. A target changed since
    // (a new URL) gets it at its new URL.
    qint64 targetList = 0;
    AlertTarget::Template form = AlertTarget::Template::Generic;
    QString url; // as the target named it: {secret:NAME} unfilled
    QByteArray body;
    qint64 createdAtMs = 0;
    int attempts = 0;
    QString lastError;
};

// The alert rules and webhook targets of a session's lists and the deliveries waiting, on a
// session store's connection. Plain SQL that SQLite and PostgreSQL both run.
class AlertStore
{
public:
    explicit AlertStore(QSqlDatabase &db);

    QString lastError() const { return m_error; }

    QList<AlertRule> rules(qint64 listId);
    bool setRules(qint64 listId, const QList<AlertRule> &rules);
    // The targets of the list: its own and those of every list (list 0).
    QList<AlertTarget> targets(qint64 listId);
    // The targets given to the list (0: every list) from now on, in place of its old ones.
    bool setTargets(qint64 listId, const QList<AlertTarget> &targets);
    // Only the targets given to that list id itself.
    QList<AlertTarget> ownTargets(qint64 listId);

    // Kept before it is sent; its id, 0 on failure.
    qint64 addDelivery(const AlertDeliveryRecord &delivery);
    // Every delivery not delivered yet, the oldest first.
    QList<AlertDeliveryRecord> pendingDeliveries();
    bool markDelivered(qint64 deliveryId, int attempts, qint64 atMs);
    bool markFailed(qint64 deliveryId, int attempts, const QString &reason);

private:
    bool exec(QSqlQuery &q);
    bool replace(const QString &table, qint64 listId, const QStringList &values,
        const std::function<void(QSqlQuery &, int)> &bindExtra, const QString &insert);

    QSqlDatabase &m_db;
    QString m_error;
};
