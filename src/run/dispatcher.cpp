#include "run/dispatcher.h"

#include "core/prompter.h"
#include "engine/queryresult.h"
#include "engine/querytask.h"
#include "engine/servicedefinitions.h"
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
    task->kindMask = m_model.kindsLeft(row);
    if (!m_pool.startWorker(std::move(task))) {
        if (Prompter *p = Prompter::instance())
            p->messageBox(m_dialogOwner, QCoreApplication::applicationName(),
                QStringLiteral("Cannot Start New Thread"), Prompter::Icon::Critical, false);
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

void Dispatcher::receiveSiteDone(qint64 rowId)
{
    QMetaObject::invokeMethod(
        this, [this, rowId] { endWorker(rowId); }, Qt::QueuedConnection);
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
    if (m_refusing.contains(service))
        return;
    m_refusing.insert(service);
    Q_EMIT serviceRefused(service, result.answer.reasonText());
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
