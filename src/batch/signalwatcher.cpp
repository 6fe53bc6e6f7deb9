/*
 * Carries SIGINT and SIGTERM from the handler to the event loop through a pipe: onSignal() writes
 * the number, the notifier wakes readPipe(), and that emits signalled(). The pipe and the counter
 * are shared by the whole process, so one watcher at a time can exist.
 */
#include "batch/signalwatcher.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int s_pipe[2] = {-1, -1};
std::atomic<int> s_received {0};

void onSignal(int signal)
{
    // For SIGINT (2), the first call sees 0 and writes; the next sees 1 and exits with 130.
    if (s_received.fetch_add(1) > 0)
        _exit(128 + signal);
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t n = write(s_pipe[1], &byte, 1);
}

} // namespace

SignalWatcher::SignalWatcher(QObject *parent)
    : QObject(parent)
{
    // Non-blocking, so the handler cannot stall and readPipe()'s loop ends once the pipe is empty.
    if (pipe2(s_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(s_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

SignalWatcher::~SignalWatcher()
{
    if (!m_notifier)
        return;
    // The handlers go first, so that none writes to a closed pipe.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;
    m_notifier = nullptr;
    close(s_pipe[0]);
    close(s_pipe[1]);
    s_pipe[0] = s_pipe[1] = -1;
}

void SignalWatcher::readPipe()
{
    unsigned char byte = 0;
    while (read(s_pipe[0], &byte, 1) == 1)
        Q_EMIT signalled(byte);
}

#else

SignalWatcher::SignalWatcher(QObject *parent)
    : QObject(parent)
{ }

SignalWatcher::~SignalWatcher() = default;

void SignalWatcher::readPipe() { }

#endif
