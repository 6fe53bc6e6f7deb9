#include "run/sharedrun.h"

#include "run/dispatcher.h"
#include "run/sessioncontrol.h"
#include "table/resultmodel.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <utility>

SharedRun::SharedRun(ResultModel &model, SessionControl &session, Dispatcher &dispatcher,
    std::unique_ptr<RowClaims> claims, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_session(session)
    , m_dispatcher(dispatcher)
    , m_claims(std::move(claims))
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &SharedRun::tick);
    dispatcher.setRowGate([this](int row) { return mayTake(row); });
}

std::unique_ptr<SharedRun> SharedRun::join(ResultModel &model, SessionControl &session,
    Dispatcher &dispatcher, const SessionLocation &location, const QString &worker,
    const std::function<bool()> &underLock, QString *error)
{
    auto claims = std::make_unique<RowClaims>(location, worker);
    // The lock ends with the connection on every way out.
    if (!claims->open() || !claims->lockJoining()) {
        *error = claims->lastError();
        return nullptr;
    }
    if (underLock && !underLock()) {
        error->clear();
        return nullptr;
    }
    if (!session.joinRun()) {
        *error = session.lastError();
        return nullptr;
    }
    // Verdict and deleted rows are never asked: no process has to take them.
    QList<int> settled;
    for (int i = 0; i < model.loadedRows(); ++i) {
        const int row = model.rowOf(model.idOfLoadIndex(i));
        if (row < 0 || model.isVerdict(row))
            settled << i;
    }
    if (!claims->join(session.tableRun()->runId, model.loadedRows(), settled)) {
        *error = claims->lastError();
        return nullptr;
    }
    claims->unlockJoining();
    return std::make_unique<SharedRun>(model, session, dispatcher, std::move(claims));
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
    tick();
    m_timer.start();
}

void SharedRun::stop()
{
    m_timer.stop();
}

void SharedRun::release()
{
    stop();
    // What was finished here counts as done (committed first, then marked); the rest is for
    // the others at once, not after the lease.
    m_session.flush();
    markCommittedDone();
    markCommittedDone();
    m_claims->release();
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

void SharedRun::markCommittedDone()
{
    // A row is done in the pool only once its answers are committed: a process that dies
    // before that leaves the row to be claimed again, never a cell unasked.
    const qint64 committed = m_session.committedCells();
    QList<int> done;
    for (auto it = m_finishing.cbegin(); it != m_finishing.cend(); ++it) {
        if (it.value() <= committed)
            done << it.key();
    }
    if (!done.isEmpty()) {
        // Tried again at the next tick.
        if (!m_claims->markDone(done))
            return;
        for (const int i : done) {
            m_finishing.remove(i);
            m_claimed.remove(i);
        }
    }
    const qint64 enqueued = m_session.enqueuedCells();
    for (const int i : std::as_const(m_claimed)) {
        if (!m_finishing.contains(i) && isFinished(i))
            m_finishing.insert(i, enqueued);
    }
}

void SharedRun::continueTakenOver(const QList<int> &rows)
{
    const auto run = m_session.tableRun();
    if (!run || rows.isEmpty())
        return;
    // A row of a process that died may have some answers stored: only the kinds it lacks are
    // asked again. Without them (a failed read) the row is asked in full, which is no harm.
    const auto cells = m_claims->answersOf(rows);
    if (!cells || cells->empty())
        return;
    QHash<int, std::vector<std::pair<int, QueryAnswer>>> byRow;
    for (const StoredCell &c : *cells)
        byRow[c.rowIndex].emplace_back(c.kind, c.answer);
    for (auto it = byRow.cbegin(); it != byRow.cend(); ++it)
        m_model.continueRow(m_model.idOfLoadIndex(it.key()), it.value(), run->kinds);
}

void SharedRun::tick()
{
    markCommittedDone();
    bool ok = m_claims->renew(m_leaseMs);
    // The next block is claimed while half of this one is still at work.
    const int atWork = int(m_claimed.size() - m_finishing.size());
    if (ok && atWork <= m_blockRows / 2) {
        const auto rows = m_claims->claim(m_blockRows - atWork, m_leaseMs);
        ok = rows.has_value();
        if (ok)
            continueTakenOver(*rows);
        if (ok) {
            const qint64 enqueued = m_session.enqueuedCells();
            for (const int i : *rows) {
                m_claimed.insert(i);
                // A verdict row (or one gone) is never dispatched: done as it is.
                const int row = m_model.rowOf(m_model.idOfLoadIndex(i));
                if (row < 0 || !m_model.isWaiting(row))
                    m_finishing.insert(i, enqueued);
            }
        }
    }
    if (!ok) {
        if (!m_failing)
            Q_EMIT claimFailed(m_claims->lastError());
        m_failing = true;
        return;
    }
    m_failing = false;
    if (!m_claimed.isEmpty() || m_claims->openRows() != 0)
        return;
    if (!m_session.reloadTable()) {
        Q_EMIT claimFailed(m_session.lastError());
        return;
    }
    m_timer.stop();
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
