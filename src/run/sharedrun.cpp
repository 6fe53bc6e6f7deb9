#include "run/sharedrun.h"

#include "run/dispatcher.h"
#include "run/sessioncontrol.h"
#include "store/connectionthread.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QHash>
#include <QMetaObject>
#include <QSysInfo>

#include <utility>

SharedRun::SharedRun(ResultModel &model, SessionControl &session, Dispatcher &dispatcher,
    std::unique_ptr<ConnectionThread> thread, std::unique_ptr<RowClaims> claims, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_session(session)
    , m_dispatcher(dispatcher)
    , m_thread(std::move(thread))
    , m_claims(std::move(claims))
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SharedRun::tick);
    dispatcher.setRowGate([this](int row) { return mayTake(row); });
}

SharedRun::~SharedRun()
{
    m_session.forgetLink(SessionControl::Link::Pool);
    // The connection ends on the thread that made it; a round still queued runs first.
    m_thread->call([this] { m_claims.reset(); });
}

std::unique_ptr<SharedRun> SharedRun::join(ResultModel &model, SessionControl &session,
    Dispatcher &dispatcher, const SessionLocation &location, const QString &worker,
    const std::function<bool()> &whileConnecting, const std::function<bool()> &underLock,
    QString *error)
{
    auto thread = std::make_unique<ConnectionThread>();
    std::unique_ptr<RowClaims> claims;
    const auto drop = [&] { thread->call([&] { claims.reset(); }); };
    bool ok = false;
    QString claimsError;
    // The lock ends with the connection on every way out. Each connection to a server far away
    // costs round trips of its own: the pool's is made beside whatever whileConnecting opens.
    thread->post([&] {
        claims = std::make_unique<RowClaims>(location, worker);
        ok = claims->open() && claims->lockJoining();
        if (!ok)
            claimsError = claims->lastError();
    });
    const bool before = !whileConnecting || whileConnecting();
    // After the connection's job: the locals it uses are there until then.
    thread->call([] {});
    if (!before) {
        error->clear();
        drop();
        return nullptr;
    }
    if (!ok) {
        *error = claimsError;
        drop();
        return nullptr;
    }
    if (underLock && !underLock()) {
        error->clear();
        drop();
        return nullptr;
    }
    if (!session.joinRun()) {
        *error = session.lastError();
        drop();
        return nullptr;
    }
    // Verdict and deleted rows are never asked: no process has to take them.
    QList<int> settled;
    for (int i = 0; i < model.loadedRows(); ++i) {
        const int row = model.rowOf(model.idOfLoadIndex(i));
        if (row < 0 || model.isVerdict(row))
            settled << i;
    }
    const qint64 runId = session.tableRun()->runId;
    const int rows = model.loadedRows();
    thread->call([&] {
        ok = claims->join(runId, rows, settled, true);
        if (!ok)
            *error = claims->lastError();
    });
    if (!ok) {
        drop();
        return nullptr;
    }
    return std::make_unique<SharedRun>(
        model, session, dispatcher, std::move(thread), std::move(claims));
}

QString SharedRun::workerName()
{
    return QStringLiteral("%1:%2").arg(
        QSysInfo::machineHostName(), QString::number(QCoreApplication::applicationPid()));
}

void SharedRun::setBlock(int rows, qint64 leaseMs)
{
    m_blockRows = qMax(1, rows);
    m_leaseMs = qMax<qint64>(1000, leaseMs);
}

void SharedRun::start()
{
    m_running = true;
    tick();
    m_timer.start();
}

void SharedRun::stop()
{
    // A round still at the server is not taken in when it comes back.
    m_running = false;
    m_timer.stop();
}

void SharedRun::release()
{
    stop();
    // What was finished here counts as done (committed first, then marked); the rest is for
    // the others at once, not after the lease. After any round still queued.
    m_session.flush();
    noteFinished();
    const QList<int> done = committedRows();
    m_thread->call([this, &done] {
        if (m_claims->ready()) {
            m_claims->markDone(done);
            m_claims->release();
        }
    });
    m_claimed.clear();
    m_finishing.clear();
}

bool SharedRun::mayTake(int row) const
{
    return m_claimed.contains(ResultModel::loadIndexOf(m_model.rowId(row)));
}

bool SharedRun::isFinished(int loadIndex) const
{
    const int row = m_model.rowOf(m_model.idOfLoadIndex(loadIndex));
    if (row < 0 || m_model.isVerdict(row))
        return true;
    // Every asked kind answered, not the status cell: it holds the first kind's answer while
    // the row's other kinds are still being asked.
    const auto run = m_session.tableRun();
    return !m_model.isWaiting(row) && run && m_model.hasAnswers(row, run->kinds);
}

QList<int> SharedRun::committedRows() const
{
    // A row is done in the pool only once its answers are committed: a process that dies
    // before that leaves the row to be claimed again, never a cell unasked.
    const qint64 committed = m_session.committedCells();
    QList<int> done;
    for (auto it = m_finishing.cbegin(); it != m_finishing.cend(); ++it) {
        if (it.value() <= committed)
            done << it.key();
    }
    return done;
}

void SharedRun::noteFinished()
{
    const qint64 enqueued = m_session.enqueuedCells();
    for (const int i : std::as_const(m_claimed)) {
        if (!m_finishing.contains(i) && isFinished(i))
            m_finishing.insert(i, enqueued);
    }
}

void SharedRun::continueTakenOver(const std::vector<StoredCell> &cells)
{
    const auto run = m_session.tableRun();
    if (!run || cells.empty())
        return;
    QHash<int, std::vector<std::pair<int, QueryAnswer>>> byRow;
    for (const StoredCell &c : cells)
        byRow[c.rowIndex].emplace_back(c.kind, c.answer);
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it)
        m_model.continueRow(m_model.idOfLoadIndex(it.key()), it.value(), run->kinds);
}

void SharedRun::tick()
{
    // One round at the server at a time; it runs on the connection's thread, so a slow server
    // holds up neither the dispatch nor a window.
    if (m_roundPending)
        return;
    const QList<int> done = committedRows();
    noteFinished();
    // More rows are claimed while three quarters of the block are still at work: the workers
    // have rows through a round at the server, and at the end of the pool no process holds
    // much that the others could have taken.
    const int atWork = int(m_claimed.size() - m_finishing.size());
    const int wanted = atWork <= m_blockRows * 3 / 4 ? m_blockRows - atWork : 0;
    m_roundPending = true;
    m_thread->post([this, done, wanted, lease = m_leaseMs] {
        Round r;
        if (!m_claims->ready()) {
            // Lost, and not made again yet: the next tick tries when the back-off allows.
            r.lost = true;
            r.error = m_claims->lastError();
            QMetaObject::invokeMethod(this, [this, r] { finishRound(r); });
            return;
        }
        // The round may have taken effect before the connection dropped: marking done and
        // renewing again change nothing more, and a claim whose answer was lost is found again
        // among the held rows after the reconnect.
        const bool recheck = m_claims->takeReconnected();
        const auto round = m_claims->round(done, wanted, lease);
        r.ok = round.has_value();
        if (r.ok) {
            r.marked = done;
            r.claimed = round->claimed;
            // A row of a process that died may have answers stored: only the kinds it lacks are
            // asked again.
            r.cells = round->cells;
            r.open = round->open;
        }
        if (r.ok && recheck) {
            // What is still ours: leases may have run out meanwhile and others taken the rows.
            const auto held = m_claims->heldRows();
            QList<int> unknown;
            if (held) {
                for (const int row : *held) {
                    if (!r.claimed.contains(row))
                        unknown << row;
                }
            }
            const auto cells = held ? m_claims->answersOf(unknown) : std::nullopt;
            r.ok = cells.has_value();
            if (r.ok) {
                r.rechecked = true;
                r.held = *held;
                r.cells.insert(r.cells.end(), cells->begin(), cells->end());
            }
        }
        r.ok = r.ok && r.open >= 0;
        if (!r.ok) {
            r.error = m_claims->lastError();
            r.lost = m_claims->checkLost();
        }
        QMetaObject::invokeMethod(this, [this, r] { finishRound(r); });
    });
}

void SharedRun::takeBack(const QList<int> &held)
{
    // Rows claimed here that another process holds now: not begun here, they are its own.
    // Those at work or finished here go on (their answers are one cell each however often they
    // are stored).
    const QSet<int> ours(held.cbegin(), held.cend());
    for (auto it = m_claimed.begin(); it != m_claimed.end();) {
        const int row = m_model.rowOf(m_model.idOfLoadIndex(*it));
        if (!ours.contains(*it) && !m_finishing.contains(*it) && row >= 0 && m_model.isWaiting(row))
            it = m_claimed.erase(it);
        else
            ++it;
    }
}

void SharedRun::finishRound(const Round &r)
{
    m_roundPending = false;
    if (!m_running)
        return;
    for (const int i : r.marked) {
        m_finishing.remove(i);
        m_claimed.remove(i);
    }
    if (r.rechecked)
        takeBack(r.held);
    // Held rows not known here are claims whose answer the dropped connection lost.
    QList<int> taken = r.claimed;
    for (const int i : r.held) {
        if (!m_claimed.contains(i) && !taken.contains(i))
            taken << i;
    }
    std::vector<StoredCell> cells;
    for (const StoredCell &c : r.cells) {
        if (taken.contains(c.rowIndex))
            cells.push_back(c);
    }
    continueTakenOver(cells);
    const qint64 enqueued = m_session.enqueuedCells();
    for (const int i : std::as_const(taken)) {
        m_claimed.insert(i);
        // A verdict row (or one gone) is never dispatched: done as it is.
        const int row = m_model.rowOf(m_model.idOfLoadIndex(i));
        if (row < 0 || !m_model.isWaiting(row))
            m_finishing.insert(i, enqueued);
    }
    if (!taken.isEmpty())
        Q_EMIT rowsClaimed();
    if (r.lost) {
        m_session.setLinkLost(SessionControl::Link::Pool, true, r.error);
        return;
    }
    m_session.setLinkLost(SessionControl::Link::Pool, false);
    if (!r.ok) {
        if (!m_failing)
            Q_EMIT claimFailed(r.error);
        m_failing = true;
        return;
    }
    m_failing = false;
    if (!m_claimed.isEmpty() || r.open != 0)
        return;
    if (!m_session.reloadTable()) {
        Q_EMIT claimFailed(m_session.lastError());
        return;
    }
    stop();
    // A row the pool calls done but the session lacks answers of (not expected) is asked here
    // rather than waited for forever.
    if (m_model.waitingCount() > 0) {
        Q_EMIT claimFailed(QStringLiteral("%1 rows are done in the pool without all their "
                                          "answers; asking them here")
                               .arg(m_model.waitingCount()));
        m_dispatcher.setRowGate(nullptr);
    }
    Q_EMIT poolDone();
}
