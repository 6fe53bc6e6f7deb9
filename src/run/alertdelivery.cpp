/*
 * Turns a run's changes into webhook posts in two steps that meet in the session's database.
 * check() finds the changes and stores one delivery for each target and body; deliverPending()
 * reads back what is still waiting, posts it and writes down how it went. So check() has to come
 * first for a run's own changes to go out, and both add to one Outcome. The secrets, waits and CA
 * file matter only to the second step.
 */
#include "run/alertdelivery.h"

#include "engine/webhookpost.h"
#include "run/alertmessage.h"
#include "store/changedetector.h"
#include "store/sessionstore.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

namespace {

// The limit for one try, not for one delivery: with the default waits, four tries that all run to
// the limit take 4 × 15 + 1 + 2 + 4 = 67 s.
constexpr int kPostTimeoutMs = 15000;

// The names a message shows. A list without a name goes by its source's file name, without the
// directories.
AlertMessage::Context contextOf(SessionStore &store, qint64 listId, const QString &session)
{
    AlertMessage::Context context {
        session.isEmpty() ? AlertMessage::defaultSessionName() : session, {}, {}};
    for (const ListLabel &label : ScheduleStore(store.database()).lists()) {
        if (label.listId != listId)
            continue;
        context.list = label.name.isEmpty() ? QFileInfo(label.source).fileName() : label.name;
        context.group = label.group;
    }
    // Reached when the id is not among the lists, or when the list has neither name nor source:
    // list 7 then reads "#7", so this part of the message is never blank.
    if (context.list.isEmpty())
        context.list = QStringLiteral("#%1").arg(listId);
    return context;
}

} // namespace

AlertDelivery::AlertDelivery(SessionStore &store)
    : m_store(store)
{ }

// Only the secret's value is percent-encoded; the text around it is copied as it stands, since its
// separators must keep their meaning. With KEY set to "a/b", "/send?key={secret:KEY}" becomes
// "/send?key=a%2Fb".
QByteArray AlertDelivery::fillUrl(const QString &url, const SecretValues &secrets, QString *missing)
{
    // A name with other characters, such as {secret:my-key}, does not match and stays in the URL
    // as written.
    static const QRegularExpression placeholder(QStringLiteral("\\{secret:([A-Za-z0-9_]+)\\}"));
    QByteArray out;
    qsizetype at = 0;
    auto it = placeholder.globalMatch(url);
    while (it.hasNext()) {
        const auto m = it.next();
        const QByteArray value = secrets.value(m.captured(1));
        if (value.isEmpty()) {
            *missing = m.captured(1);
            return {};
        }
        // "at" is the end of the placeholder before, so this copies the plain text between the
        // two.
        out += url.mid(at, m.capturedStart() - at).toUtf8()
            + QUrl::toPercentEncoding(QString::fromUtf8(value));
        at = m.capturedEnd();
    }
    return out + url.mid(at).toUtf8();
}

QString AlertDelivery::Failure::storedText() const
{
    switch (why) {
    case Why::NotSent:
        return detail.isEmpty() ? QStringLiteral("libcurl could not start") : detail;
    case Why::SecretUnset:
        return QStringLiteral("the secret %1 is not set").arg(detail);
    case Why::HttpStatus:
        return QStringLiteral("HTTP %1").arg(code);
    // The detail goes in last, so a "%1" inside the robot's message is not taken for a place to
    // fill.
    case Why::Refused:
        return QStringLiteral("errcode %1: %2").arg(code).arg(detail);
    }
    return detail;
}

// *why is written only on a refusal.
bool AlertDelivery::accepted(
    AlertTarget::Template form, int status, const QByteArray &reply, Failure *why)
{
    if (status < 200 || status > 299) {
        why->why = Failure::Why::HttpStatus;
        why->code = status;
        return false;
    }
    if (form == AlertTarget::Template::Generic)
        return true;
    // The robots answer 200 and say in errcode whether they took it.
    const QJsonObject o = QJsonDocument::fromJson(reply).object();
    // A reply that is not a JSON object, or has no numeric errcode, gives -1 and so counts as
    // refused.
    const int code = o.value(QStringLiteral("errcode")).toInt(-1);
    if (code == 0)
        return true;
    why->why = Failure::Why::Refused;
    why->code = code;
    why->detail = o.value(QStringLiteral("errmsg")).toString().left(200);
    return false;
}

AlertDelivery::Outcome AlertDelivery::check(const RunRecord &run, const QString &sessionName)
{
    Outcome outcome;
    AlertStore alerts(m_store.database());
    const QList<AlertRule> rules = alerts.rules(run.listId);
    // Asked before the rules are used: an empty list of rules could also mean a failed read.
    if (!alerts.lastError().isEmpty()) {
        outcome.error = alerts.lastError();
        return outcome;
    }
    outcome.changes = ChangeDetector::detect(m_store, run, rules, &outcome.error);
    if (!outcome.error.isEmpty() || outcome.changes.isEmpty())
        return outcome;
    const AlertMessage::Context context = contextOf(m_store, run.listId, sessionName);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (const AlertTarget &target : alerts.targets(run.listId)) {
        for (const QByteArray &body : AlertMessage::bodies(target.form, context, outcome.changes)) {
            AlertDeliveryRecord record;
            record.runId = run.runId;
            record.targetList = target.listId;
            record.form = target.form;
            // The URL is kept with its placeholders, so the secrets' values are not written into
            // the record.
            record.url = target.url;
            record.body = body;
            record.createdAtMs = now;
            if (alerts.addDelivery(record) == 0) {
                outcome.error = alerts.lastError();
                return outcome;
            }
        }
    }
    return outcome;
}

void AlertDelivery::deliverPending(Outcome &outcome)
{
    AlertStore alerts(m_store.database());
    for (const AlertDeliveryRecord &d : alerts.pendingDeliveries()) {
        // The target as it is now: its URL may have been put right since.
        QString target = d.url;
        // Without a target of this form on the list any more, the URL stored with the delivery is
        // used.
        for (const AlertTarget &t : alerts.ownTargets(d.targetList)) {
            if (t.form == d.form)
                target = t.url;
        }
        QString missing;
        const QByteArray url = fillUrl(target, m_secrets, &missing);
        Failure failure;
        failure.target = target;
        int attempts = d.attempts;
        bool done = false;
        // Nothing is posted without the secret, so the delivery is marked failed with its number
        // of attempts unchanged.
        if (url.isEmpty()) {
            failure.why = Failure::Why::SecretUnset;
            failure.detail = missing;
        } else {
            // One try more than there are waits: i runs from 0 to 3 for three waits, and an empty
            // list of waits still gives one try.
            for (int i = 0; i <= m_backoffMs.size() && !done; ++i) {
                if (i > 0)
                    QThread::msleep(ulong(m_backoffMs.at(i - 1)));
                ++attempts;
                const WebhookPost::Reply reply
                    = WebhookPost::post(url, d.body, kPostTimeoutMs, m_caFile);
                // Cleared on each try, so that the code or detail of an earlier one is not
                // reported with the last.
                failure = Failure();
                failure.target = target;
                if (!reply.sent)
                    failure.detail = reply.error;
                else
                    done = accepted(d.form, reply.status, reply.body, &failure);
            }
        }
        if (done) {
            alerts.markDelivered(d.deliveryId, attempts, QDateTime::currentMSecsSinceEpoch());
            ++outcome.delivered;
        } else {
            alerts.markFailed(d.deliveryId, attempts, failure.storedText());
            outcome.failures.append(failure);
        }
    }
    // An error already in the outcome, from check(), is kept over a later one.
    if (!alerts.lastError().isEmpty() && outcome.error.isEmpty())
        outcome.error = alerts.lastError();
}
