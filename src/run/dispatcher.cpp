#include "run/dispatcher.h"

#include "engine/queryresult.h"
#include "engine/querytask.h"
#include "engine/servicedefinitions.h"
#include "run/runsettings.h"
#include "table/resultmodel.h"

Dispatcher::Dispatcher(ResultModel &model, RunSettings &settings, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_settings(settings)
    , m_pool(settings)
{
    // A status cell never becomes empty again until the rows are reloaded, reordered or
    // deleted; only then may a waiting row stand before the scan's start.
    const auto rescan = [this] { m_scanFrom = 0; };
    connect(&m_model, &QAbstractItemModel::modelReset, this, rescan);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, rescan);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, rescan);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, rescan);
    connect(&m_model, &ResultModel::rowsRequeued, this, rescan);
}

Dispatcher::~Dispatcher()
{
    shutdown();
}

void Dispatcher::dispatchRows(int freeSlots)
{
    // A tick or a refill that comes after the window closed must not start new workers: they
    // would outlive what they report to.
    if (m_shutDown)
        return;
    const int rowCount = m_model.rows();
    // Every finished site dispatches, so the rows known not to wait are not walked again.
    int first = qMin(m_scanFrom, rowCount);
    while (first < rowCount && !m_model.isWaiting(first))
        ++first;
    m_scanFrom = first;
    int started = 0;
    for (int i = first; i < rowCount && started < freeSlots; ++i) {
        if (!m_model.isWaiting(i) || (m_rowGate && !m_rowGate(i)))
            continue;
        const Start s = startWorker(i);
        if (s == Start::NoWorker) {
            if (m_running == 0)
                Q_EMIT cannotStartWorkers();
            return;
        }
        started += s == Start::Started ? 1 : 0;
    }
    if (m_model.waitingCount() == 0)
        Q_EMIT nothingWaiting();
}

void Dispatcher::beginRun()
{
    m_pool.gate().reset();
    m_refusing.clear();
    m_startFailureShown = false;
}

Dispatcher::Start Dispatcher::startWorker(int row)
{
    auto task = std::make_unique<QueryTask>();
    // A row queued again (failed cells, a resumed run) asks only the kinds it has left; a new
    // one every ticked kind.
    const QueryKindSet left = m_model.kindsLeft(row);
    task->kinds = left.isEmpty() ? m_settings.kinds() : m_settings.kinds() & left;
    const qint64 id = m_model.rowId(row);
    if (task->kinds.isEmpty()) {
        m_model.setRunning(row);
        m_model.finishRow(id);
        ++m_started;
        ++m_finished;
        return Start::NothingToAsk;
    }
    task->receiver = this;
    task->siteText = m_model.site(row);
    task->rowId = id;
    task->intervalSeconds = m_settings.intervalSeconds;
    if (!m_pool.startWorker(std::move(task))) {
        // Told once until a worker starts again; the row keeps waiting.
        if (!m_startFailureShown) {
            m_startFailureShown = true;
            Q_EMIT workerStartFailed();
        }
        return Start::NoWorker;
    }
    m_startFailureShown = false;
    m_model.setRunning(row);
    ++m_running;
    ++m_started;
    Q_EMIT workerStarted(m_running);
    return Start::Started;
}

void Dispatcher::receiveResult(const QueryResult &result)
{
    QMetaObject::invokeMethod(
        this, [this, result] { storeResult(result); }, Qt::QueuedConnection);
}

void Dispatcher::receiveSiteDone(qint64 rowId)
{
    QMetaObject::invokeMethod(
        this, [this, rowId] { endWorker(rowId); }, Qt::QueuedConnection);
}

void Dispatcher::receiveLocalFault(qint64 rowId)
{
    QMetaObject::invokeMethod(
        this, [this, rowId] { Q_EMIT localFault(rowId); }, Qt::QueuedConnection);
}

void Dispatcher::storeResult(const QueryResult &result)
{
    m_model.storeAnswer(result.rowId, QueryKinds::columnOf(result.kind), result.answer);
    trackRefusals(result);
    Q_EMIT resultStored(result);
}

void Dispatcher::trackRefusals(const QueryResult &result)
{
    const QString service = m_pool.definitions()->kind(static_cast<int>(result.kind)).service;
    if (result.answer.outcome != QueryAnswer::Outcome::Blocked) {
        if (result.answer.isCount())
            m_refusing.remove(service);
        return;
    }
    // Told when a service starts refusing, and again when it is paused for the run.
    const QueryAnswer &answer = result.answer;
    const bool paused = answer.reason == QueryAnswer::Reason::ServicePaused;
    const auto known = m_refusing.constFind(service);
    if (known != m_refusing.constEnd()
        && (!paused || (known->reason == answer.reason && known->httpStatus == answer.httpStatus)))
        return;
    m_refusing.insert(service, answer);
    Q_EMIT serviceRefused(service, answer);
}

void Dispatcher::endWorker(qint64 rowId)
{
    // A row asked nothing (no kind ticked) is done all the same.
    m_model.finishRow(rowId);
    --m_running;
    ++m_finished;
    Q_EMIT workerEnded(m_running);
}

void Dispatcher::shutdown()
{
    m_shutDown = true;
    m_pool.shutdown();
}
