#pragma once

#include "run/alertdelivery.h"
#include "store/runrecord.h"
#include "store/sessionlocation.h"

#include <QObject>

#include <thread>

// The window's change alerts after a run: the changes past the list's rules and the webhook
// deliveries, on a thread of their own with a connection of their own (a delivery waits between
// its tries); the outcome comes back to the window's thread.
class ChangeAlerts final : public QObject
{
    Q_OBJECT

public:
    explicit ChangeAlerts(QObject *parent = nullptr);
    ~ChangeAlerts() override;

    bool isBusy() const { return m_thread.joinable() && !m_done; }
    // Checks the run; checked() follows. A check still going is waited for first.
    void check(const SessionLocation &location, const RunRecord &run, const QString &sessionName,
        const SecretValues &secrets);

Q_SIGNALS:
    void checked(const AlertDelivery::Outcome &outcome);

private:
    std::thread m_thread;
    std::atomic<bool> m_done {true};
};
