#include "run/sharedsession.h"

#include "core/querykind.h"
#include "run/dispatcher.h"
#include "run/runcontrol.h"
#include "run/runsettings.h"
#include "run/sessioncontrol.h"
#include "run/sharedrun.h"
#include "store/sessionwatcher.h"
#include "table/resultmodel.h"

#include <QHash>

namespace {
constexpr qint64 kLeaseMs = 30000;
} // namespace

SharedSession::SharedSession(ResultModel &model, RunSettings &settings, SessionControl &session,
    Dispatcher &dispatcher, RunControl &runControl, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_session(session)
    , m_dispatcher(dispatcher)
    , m_runControl(runControl)
{
    m_session.setRunJoiner([this] { return joinRun(); });
    connect(&m_runControl, &RunControl::runStopped, this, &SharedSession::leaveRun);
    connect(&m_runControl, &RunControl::runDone, this, &SharedSession::leaveRun);
}

SharedSession::~SharedSession()
{
    m_session.setRunJoiner({});
    blockRows();
    m_dispatcher.setRowGate(nullptr);
}

void SharedSession::blockRows()
{
    // No row of a shared run is asked here unless this process claimed it; the gate of a
    // SharedRun being let go must not outlive it.
    m_dispatcher.setRowGate([](int) { return false; });
    m_shared.reset();
}

void SharedSession::follow()
{
    blockRows();
    m_watcher.reset();
    m_session.forgetLink(SessionControl::Link::Watcher);
    m_workers.clear();
    Q_EMIT workersChanged();
    if (!m_session.isServer()) {
        m_dispatcher.setRowGate(nullptr);
        return;
    }
    if (const auto run = m_session.tableRun())
        watch(run->runId);
}

void SharedSession::watch(qint64 runId)
{
    m_session.forgetLink(SessionControl::Link::Watcher);
    m_watcher = std::make_unique<SessionWatcher>(m_session.location(), runId);
    connect(m_watcher.get(), &SessionWatcher::rowsDone, this, &SharedSession::applyRows);
    connect(m_watcher.get(), &SessionWatcher::workersSeen, this,
        [this](const QList<WorkerActivity> &workers) {
            m_workers = workers;
            Q_EMIT workersChanged();
        });
    connect(m_watcher.get(), &SessionWatcher::watchFailed, this, &SharedSession::problem);
    connect(m_watcher.get(), &SessionWatcher::watchRecovered, this, &SharedSession::recovered);
    connect(m_watcher.get(), &SessionWatcher::connectionLost, this, [this](const QString &reason) {
        m_session.setLinkLost(SessionControl::Link::Watcher, true, reason);
    });
    connect(m_watcher.get(), &SessionWatcher::connectionBack, this,
        [this] { m_session.setLinkLost(SessionControl::Link::Watcher, false); });
    m_watcher->start();
}

bool SharedSession::joinRun()
{
    blockRows();
    QString error;
    m_shared = SharedRun::join(m_model, m_session, m_dispatcher, m_session.location(),
        SharedRun::workerName(), {}, {}, &error);
    if (!m_shared) {
        blockRows();
        m_session.setError(error);
        return false;
    }
    // The table as the run stands now: the rows others finished are not asked again, and a
    // run other than the one shown (other kinds) starts from its own answers.
    if (!m_session.reloadTable()) {
        blockRows();
        return false;
    }
    // Two rows per thread, and the batch's default lease.
    m_shared->setBlock(2 * m_settings.threadLimit, kLeaseMs);
    connect(m_shared.get(), &SharedRun::claimFailed, this, &SharedSession::problem);
    connect(m_shared.get(), &SharedRun::rowsClaimed, &m_runControl, &RunControl::rowsAvailable);
    const qint64 runId = m_session.tableRun()->runId;
    if (!m_watcher || m_watcher->runId() != runId)
        watch(runId);
    m_shared->start();
    return true;
}

void SharedSession::leaveRun()
{
    if (!m_shared)
        return;
    // The rows it had not finished go to the other processes now rather than after the lease.
    m_shared->release();
    blockRows();
}

void SharedSession::applyRows(const QList<int> &rows, const std::vector<StoredCell> &cells)
{
    const auto run = m_session.tableRun();
    if (!run || !m_watcher || m_watcher->runId() != run->runId)
        return;
    QHash<int, QList<const StoredCell *>> byRow;
    for (const StoredCell &c : cells)
        byRow[c.rowIndex] << &c;
    int arrived = 0;
    for (const int loadIndex : rows) {
        const qint64 id = m_model.idOfLoadIndex(loadIndex);
        const int row = m_model.rowOf(id);
        if (row < 0 || m_model.isVerdict(row))
            continue;
        // While this process takes part, a row that does not wait is its own. Else a row it
        // left part-asked at a stop takes what another process finished.
        const bool waiting = m_model.isWaiting(row);
        if (!waiting && (m_shared || m_model.hasAnswers(row, run->kinds)))
            continue;
        if (waiting)
            m_model.setRunning(row);
        for (const StoredCell *c : byRow.value(loadIndex)) {
            if (c->kind >= 1 && c->kind <= QueryKinds::kCount)
                m_model.storeAnswer(id, QueryKinds::columnOf(c->kind), c->answer);
        }
        if (waiting)
            m_model.finishRow(id);
        ++arrived;
    }
    if (arrived > 0)
        Q_EMIT rowsArrived(arrived);
}
