#include "engine/queryworker.h"

#include "core/messages.h"
#include "core/textutil.h"
#include "engine/messageposter.h"
#include "engine/pagerank.h"
#include "engine/queryselection.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"

#include <chrono>

QueryWorker::QueryWorker(std::unique_ptr<QueryTask> task, const QuerySelection &settings,
    std::shared_ptr<const ServiceHosts> hosts)
    : m_task(std::move(task))
    , m_settings(settings)
    , m_hosts(std::move(hosts))
{
    m_task->thread = this;
}

QueryWorker::~QueryWorker()
{
    abort();
    join();
    closeSession();
}

bool QueryWorker::start()
{
    try {
        m_thread = std::thread([this] { threadMain(m_task.get()); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

void QueryWorker::abort()
{
    m_aborted = true;
    m_session.abort();
    {
        std::lock_guard lock(m_waitMutex);
    }
    m_waitCondition.notify_all();
}

void QueryWorker::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

int QueryWorker::threadMain(QueryTask *task)
{
    QueryWorker *worker = task->thread;
    worker->runTask(*task);
    worker->m_finished = true;
    return 0;
}

void QueryWorker::runTask(const QueryTask &task)
{
    m_row = task.row;
    m_intervalSeconds = task.intervalSeconds;
    m_listView = task.listView;
    m_queryText = TextUtil::lowerAscii(task.siteText);

    if (m_queryText.isEmpty()) {
        post(WM_WORKER_DONE, 0);
        return;
    }
    m_plainText = m_queryText;
    m_queryText = ServiceCatalog::makeQueryText(task.siteText, m_settings.doubleQuote.load() != 0);
    m_hashSeed = PageRank::kHashSeed;

    if (!openSession()) {
        post(WM_WORKER_DONE, 0);
        return;
    }
    for (const int kind : ServiceCatalog::kindOrder) {
        if (m_aborted)
            break;
        if (m_settings.kind(kind))
            runQuery(kind);
    }
    closeSession();
    waitInterval(m_intervalSeconds);
    post(WM_WORKER_DONE, 0);
}

void QueryWorker::runQuery(int kind)
{
    const int message = WM_QUERY_RESULT_BASE + ServiceCatalog::columnOfKind(kind);
    if (kind == 9) {
        post(message, 0);
        return;
    }
    QByteArray url;
    if (kind == 6)
        url = PageRank::requestUrl(m_hosts->googleToolbarHost, m_plainText);
    else
        url = ServiceCatalog::queryUrl(kind, m_queryText, *m_hosts);

    const FetchResult page = fetchPage(url);
    if (!page.ok) {
        post(message, kQueryFailed);
        return;
    }
    if (kind == 6) {
        post(message, TextUtil::readDecimal(PageRank::readReply(page.body)));
        return;
    }
    post(message, ServiceCatalog::countFromPage(kind, page.body));
}

bool QueryWorker::openSession()
{
    return m_session.open();
}

FetchResult QueryWorker::fetchPage(const QByteArray &url)
{
    return m_session.fetch(url);
}

bool QueryWorker::closeRequest()
{
    return m_session.closeRequest();
}

bool QueryWorker::closeSession()
{
    return m_session.close();
}

void QueryWorker::post(int message, qint64 wParam)
{
    if (m_listView)
        m_listView->postMessage(message, wParam, m_row);
}

void QueryWorker::waitInterval(int seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_waitMutex);
    m_waitCondition.wait_for(
        lock, std::chrono::seconds(seconds), [this] { return m_aborted.load(); });
}
