/*
 * Reads a session's table on a worker thread and hands it to the thread the job lives on. The
 * worker keeps its results in locals and posts them as one queued call, which fills the members
 * and emits finished(). The two threads otherwise share only the control's cancel flag and
 * progress. That call needs an event loop on the job's thread.
 */
#include "run/sessionopenjob.h"

#include "store/sessionstore.h"
#include "table/listcleaner.h"
#include "table/resultmodel.h"

#include <QMetaObject>
#include <QThread>

SessionOpenJob::SessionOpenJob(
    SessionLocation location, qint64 listId, bool withRun, QObject *parent)
    : QObject(parent)
    , m_location(std::move(location))
    , m_withRun(withRun)
    , m_listId(listId)
    , m_thread([this, home = thread()] {
        // Made on the worker because moveToThread() must be called from the thread an object
        // belongs to.
        auto table = std::make_unique<ResultModel>();
        qint64 listId = m_listId;
        std::optional<RunRecord> run;
        StoreFailure failure;
        bool ok = false;
        {
            // The store lives only in this block, so its failure is copied out before it goes.
            SessionStore store(m_location);
            if (store.open()) {
                if (listId == 0)
                    listId = store.latestListId();
                if (m_withRun && listId != 0)
                    run = store.latestRunOf(listId);
                if (listId == 0) {
                    table->beginLoad();
                    table->endLoad();
                    ok = true;
                } else {
                    ok = store.loadTable(listId, run ? &*run : nullptr, *table, &m_control);
                }
            }
            if (!ok)
                failure = store.lastFailure();
        }
        // Read once, so that dropping the table and m_succeeded agree; succeeded() checks the flag
        // again for a later cancel.
        const bool cancelled = m_control.cancel.load();
        int invalid = 0;
        if (cancelled || !ok) {
            table.reset();
        } else {
            // The window tells them once the session is open: at a million rows that count is
            // a stop of its own.
            for (int row = 0; row < table->rows(); ++row)
                invalid += ListCleaner::isInvalid(*table, row) ? 1 : 0;
            table->moveToThread(home);
        }
        // What was read is this object's only once its own thread takes it.
        QMetaObject::invokeMethod(
            this,
            [this, table = std::shared_ptr<ResultModel>(table.release()), listId,
                run = std::move(run), failure, ok, cancelled, invalid] {
                m_listId = listId;
                m_run = run;
                m_failure = failure;
                m_succeeded = ok && !cancelled;
                m_invalidRows = invalid;
                m_table = std::move(table);
                m_finished = true;
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    })
{ }

SessionOpenJob::~SessionOpenJob()
{
    // Set before the join, which would otherwise wait for the whole read. A result still queued is
    // discarded with the QObject.
    m_control.cancel = true;
    m_thread.join();
}

void SessionOpenJob::cancel()
{
    m_control.cancel = true;
}

int SessionOpenJob::permille() const
{
    // Relaxed is enough for a progress figure: no other data is read on the strength of it. A
    // failed or cancelled read also ends at 1000.
    return m_finished ? 1000 : m_control.permille.load(std::memory_order_relaxed);
}

std::shared_ptr<ResultModel> SessionOpenJob::takeTable()
{
    // Null before the end, after a failed or cancelled read, and on a second call.
    return m_finished ? std::exchange(m_table, nullptr) : nullptr;
}
