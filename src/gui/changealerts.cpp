/*
 * Runs one alert check at a time on a worker thread: the arguments are copied into the thread, the
 * store is opened and used there alone, one Outcome gathers the check and the deliveries, and a
 * queued call brings it back as checked().
 */
#include "gui/changealerts.h"

#include "store/sessionstore.h"

#include <QMetaObject>

ChangeAlerts::ChangeAlerts(QObject *parent)
    : QObject(parent)
{ }

ChangeAlerts::~ChangeAlerts()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ChangeAlerts::check(const SessionLocation &location, const RunRecord &run,
    const QString &sessionName, const SecretValues &secrets)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier thread is
    // joined even when its work is over.
    if (m_thread.joinable())
        m_thread.join();
    m_done = false;
    m_thread = std::thread([this, location, run, sessionName, secrets] {
        AlertDelivery::Outcome outcome;
        {
            SessionStore store(location);
            if (store.open()) {
                AlertDelivery delivery(store);
                delivery.setSecrets(secrets);
                outcome = delivery.check(run, sessionName);
                delivery.deliverPending(outcome);
            } else {
                outcome.error = store.lastError();
            }
        }
        // Set before the outcome is queued, so isBusy() no longer counts this check when checked()
        // arrives.
        m_done = true;
        // The destructor joins this thread, so the object outlives the call; the queued call
        // runs on the window's thread.
        QMetaObject::invokeMethod(
            this, [this, outcome] { Q_EMIT checked(outcome); }, Qt::QueuedConnection);
    });
}
