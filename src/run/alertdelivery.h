#pragma once

#include "core/secretsfile.h"
#include "store/alertchange.h"
#include "store/alertstore.h"
#include "store/runrecord.h"
#include "store/schedulestore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class SessionStore;

// The change alerts of a run: the changes its list's rules tell, each target's bodies kept in
// the session before they are sent, then every body not delivered yet (this run's and those
// an earlier run could not deliver) posted, each tried again with a growing wait. Blocking:
// the window runs it on a thread of its own, with a store of that thread.
class AlertDelivery
{
public:
    struct Failure
    {
        enum class Why : quint8 {
            NotSent, // detail: libcurl's reason (empty when it could not start)
            SecretUnset, // detail: the secret's name
            HttpStatus, // code: the status
            Refused, // a robot's answer: code its errcode, detail its message
        };
        QString target; // the URL as the target names it ({secret:NAME} unfilled)
        Why why = Why::NotSent;
        int code = 0;
        QString detail;
        // The plain form kept in the session as the delivery's last error.
        QString storedText() const;
    };
    struct Outcome
    {
        QList<AlertChange> changes;
        int delivered = 0;
        QList<Failure> failures; // kept in the session, sent again by the next run
        QString error; // the session could not be read or written
    };

    explicit AlertDelivery(SessionStore &store);

    // The waits between the tries of one body (default 1, 2 and 4 s: four tries).
    void setBackoff(const QList<int> &waitsMs) { m_backoffMs = waitsMs; }
    void setSecrets(const SecretValues &secrets) { m_secrets = secrets; }
    void setCaFile(const QString &caFile) { m_caFile = caFile; }

    // The run's changes, queued for the list's targets.
    Outcome check(const RunRecord &run, const QString &sessionName);
    // Posts every delivery waiting, adding to the outcome.
    void deliverPending(Outcome &outcome);

    // The URL with its {secret:NAME} filled in (percent-encoded); empty, with the name in
    // *missing, when a secret is not set.
    static QByteArray fillUrl(const QString &url, const SecretValues &secrets, QString *missing);
    // Whether the receiver took the body: a 2xx answer, and for the robots an errcode of 0.
    static bool accepted(
        AlertTarget::Template form, int status, const QByteArray &reply, Failure *why);

private:
    SessionStore &m_store;
    QList<int> m_backoffMs {1000, 2000, 4000};
    SecretValues m_secrets;
    QString m_caFile;
};
