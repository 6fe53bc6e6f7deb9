#include "run/dispatcher.h"

#include "core/prompter.h"
#include "engine/queryresult.h"
#include "engine/querytask.h"
#include "run/runsettings.h"
#include "table/resultmodel.h"

#include <QCoreApplication>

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
    int waiting = 0;
    for (int i = first; i < rowCount; ++i) {
        if (!m_model.isWaiting(i))
            continue;
        // Rows past the free slots are only counted; one is enough to know the run goes on.
        if (waiting++ >= freeSlots)
            break;
        m_model.setRunning(i);
        startWorker(i);
    }
    if (waiting == 0)
        Q_EMIT nothingWaiting();
}

bool Dispatcher::startWorker(int row)
{
    auto task = std::make_unique<QueryTask>();
    task->receiver = this;
    task->siteText = m_model.site(row);
    task->rowId = m_model.rowId(row);
    task->intervalSeconds = m_settings.intervalSeconds;
    if (!m_pool.startWorker(std::move(task))) {
        if (Prompter *p = Prompter::instance())
            p->messageBox(m_dialogOwner, QCoreApplication::applicationName(),
                QStringLiteral("无法启动新的线程。"), Prompter::Icon::Critical, false);
        return false;
    }
    ++m_running;
    ++m_started;
    Q_EMIT workerStarted(m_running);
    return true;
}

void Dispatcher::receiveResult(const QueryResult &result)
{
    QMetaObject::invokeMethod(
        this, [this, result] { storeResult(result); }, Qt::QueuedConnection);
}

void Dispatcher::receiveSiteDone(qint64)
{
    QMetaObject::invokeMethod(this, &Dispatcher::endWorker, Qt::QueuedConnection);
}

void Dispatcher::storeResult(const QueryResult &result)
{
    const int column = QueryKinds::columnOf(result.kind);
    if (result.failed)
        m_model.storeFailure(result.rowId, column);
    else
        m_model.storeCount(result.rowId, column, result.count);
    Q_EMIT resultStored();
}

void Dispatcher::endWorker()
{
    --m_running;
    ++m_finished;
    Q_EMIT workerEnded(m_running);
}

void Dispatcher::shutdown()
{
    m_shutDown = true;
    m_pool.shutdown();
}
