#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into a signal on the main thread. The handler only writes the
// signal's number into a pipe that a QSocketNotifier watches; a second signal while the first
// is being handled ends the process at once with 128 + its number.
class SignalWatcher final : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;
    SignalWatcher(const SignalWatcher &) = delete;
    SignalWatcher &operator=(const SignalWatcher &) = delete;

    bool isWatching() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void signalled(int signal);

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};
