/*
 * Works out which lists are due in a session and runs them one at a time. start() checks the
 * session, claims the due times and fills m_due; runNext() then takes one entry per turn, gives it
 * to a fresh BatchRunner, and comes back through the event loop when that runner finishes.
 * m_exitCode gathers the worst status on the way, and end() reports it once the queue is empty. An
 * event loop must be running after start() returns true, since the rest is driven by zero timers.
 */
#include "batch/duerunner.h"

#include "batch/consoletext.h"

#include "batch/batchrunner.h"
#include "batch/schedulecommand.h"
#include "store/schedulestore.h"
#include "store/sessionstore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

void printErr(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

// Whether another process has the session file open: its lock is held by a live process.
bool heldElsewhere(const SessionLocation &location)
{
    if (!location.isSqlite())
        return false;
    QLockFile lock(QFileInfo(location.database).absoluteFilePath() + QStringLiteral(".lock"));
    // With 0 a lock never goes stale by age, so a run of many hours still counts as live; the lock
    // of a process that has died can still be taken over.
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) {
        // The lock was taken only to see whether it could be, so it is given back at once.
        lock.unlock();
        return false;
    }
    // Other errors, such as a directory that cannot be written, do not count as held; opening the
    // store reports those.
    return lock.error() == QLockFile::LockFailedError;
}

// The worse of two exit statuses: a failure over "changes found" over done.
int worse(int a, int b)
{
    // Ranks, not values, are compared: worse(5, 2) is 2, worse(0, 5) is 5, and of two failures the
    // first is kept.
    const auto rank = [](int code) { return code == 0 ? 0 : code == 5 ? 1 : 2; };
    return rank(b) > rank(a) ? b : a;
}

} // namespace

DueRunner::DueRunner(QObject *parent)
    : QObject(parent)
{ }

DueRunner::~DueRunner() = default;

bool DueRunner::start(const BatchOptions &options)
{
    m_options = options;
    SessionLocation location;
    QString error;
    if (!SessionLocation::fromText(options.session, &location, &error)) {
        printErr(tr("refscope-batch: ") + error);
        return false;
    }
    if (location.isSqlite() && !QFileInfo(location.database).isFile()) {
        printErr(tr("refscope-batch: no session %1").arg(location.displayName()));
        return false;
    }
    if (heldElsewhere(location)) {
        printErr(tr("refscope-batch: the session %1 is in use by another process (a "
                    "run still going): already running, nothing started")
                     .arg(location.displayName()));
        // Emitted from the event loop, because the caller enters it only after start() returns,
        // and an exit() before that would have no effect.
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(0); });
        return true;
    }
    SessionStore store(location);
    if (!store.open()) {
        printErr(tr("refscope-batch: cannot open the session %1: %2")
                     .arg(location.displayName(), ConsoleText::store(store.lastFailure())));
        return false;
    }
    ScheduleStore schedules(store.database());
    const QDateTime now = ScheduleCommand::now();
    QDateTime next;
    QSet<qint64> queued;
    for (const ScheduleEntry &entry : schedules.schedules()) {
        const QDateTime due = entry.dueAt(now);
        if (!due.isValid()) {
            // Nothing has come due for this entry; the earliest of the coming runs is kept for the
            // message below.
            const QDateTime at = entry.nextRun();
            if (at.isValid() && (!next.isValid() || at < next))
                next = at;
            continue;
        }
        // Taken by another process meanwhile: it runs them.
        if (!schedules.claim(entry, due))
            continue;
        for (const qint64 listId : schedules.listsOf(entry)) {
            // A list that two schedules cover runs once.
            if (queued.contains(listId))
                continue;
            // If two due schedules cover list 7, it is queued once, with the kinds of the schedule
            // met first.
            queued.insert(listId);
            QString name;
            for (const ListLabel &label : schedules.lists()) {
                if (label.listId == listId)
                    name = label.name.isEmpty() ? QFileInfo(label.source).fileName() : label.name;
            }
            m_due.append({listId, entry.kinds,
                tr("the list \"%1\" (%2, due %3)")
                    .arg(name, entry.schedule.text(),
                        due.toString(QStringLiteral("yyyy-MM-dd HH:mm")))});
        }
    }
    if (!schedules.lastError().isEmpty()) {
        printErr(tr("refscope-batch: cannot read the schedules of %1: %2")
                     .arg(location.displayName(), schedules.lastError()));
        return false;
    }
    store.close();
    if (m_due.isEmpty()) {
        printErr(next.isValid() ? tr("refscope-batch: nothing is due; the next run is at %1")
                                      .arg(next.toString(QStringLiteral("yyyy-MM-dd HH:mm")))
                                : tr("refscope-batch: nothing is due"));
    }
    // Also done with an empty queue: runNext() then goes straight to end(), so finished() still
    // arrives.
    QTimer::singleShot(0, this, &DueRunner::runNext);
    return true;
}

void DueRunner::runNext()
{
    // Destroying the previous runner is possible here because this call comes from a timer, not
    // from inside that runner's own finished() signal.
    m_runner.reset();
    if (m_due.isEmpty()) {
        end();
        return;
    }
    const Due due = m_due.takeFirst();
    printErr(tr("refscope-batch: running ") + due.what);
    BatchOptions o = m_options;
    // The copy asks for one list's run instead of the due lists; m_options stays as given for the
    // next entry.
    o.runDue = false;
    o.runListId = due.listId;
    o.kinds = due.kinds;
    m_runner = std::make_unique<BatchRunner>();
    connect(m_runner.get(), &BatchRunner::finished, this, [this](int code) {
        m_exitCode = worse(m_exitCode, code);
        QTimer::singleShot(0, this, &DueRunner::runNext);
    });
    if (!m_runner->start(o)) {
        // A run that cannot start counts as status 2, and the remaining lists still get their
        // turn.
        m_exitCode = worse(m_exitCode, 2);
        QTimer::singleShot(0, this, &DueRunner::runNext);
    }
}

void DueRunner::end()
{
    Q_EMIT finished(m_exitCode);
}
