#include "engine/queryworker.h"

#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/queryreceiver.h"
#include "engine/queryresult.h"
#include "engine/queryselection.h"
#include "engine/servicecatalog.h"
#include "engine/servicehosts.h"

#include <chrono>

QueryWorker::QueryWorker(std::unique_ptr<QueryTask> task, const QuerySelection &selection,
    std::shared_ptr<const ServiceHosts> hosts)
    : m_task(std::move(task))
    , m_selection(selection)
    , m_hosts(std::move(hosts))
{ }

QueryWorker::~QueryWorker()
{
    abort();
    join();
    m_session.close();
}

bool QueryWorker::start()
{
    try {
        m_thread = std::thread([this] {
            run();
            m_finished = true;
        });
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

void QueryWorker::run()
{
    const QueryTask &task = *m_task;
    m_plainText = TextUtil::lowerAscii(task.siteText);
    if (!m_plainText.isEmpty()) {
        m_queryText
            = ServiceCatalog::makeQueryText(task.siteText, m_selection.doubleQuote.load() != 0);
        if (m_session.open()) {
            for (const int kind : QueryKinds::kOrder) {
                if (m_aborted)
                    break;
                if (m_selection.kind(kind))
                    runQuery(kind);
            }
            m_session.close();
            waitInterval(task.intervalSeconds);
        }
    }
    if (task.receiver)
        task.receiver->receiveSiteDone(task.rowId);
}

void QueryWorker::runQuery(int kind)
{
    // Kind 9 has no service left to ask: its column stays 0.
    if (kind == 9) {
        report(kind, false, 0);
        return;
    }
    const bool pageRank = kind == static_cast<int>(QueryKind::PageRank);
    const QByteArray url = pageRank ? PageRank::requestUrl(m_hosts->googleToolbarHost, m_plainText)
                                    : ServiceCatalog::queryUrl(kind, m_queryText, *m_hosts);

    const FetchResult page = m_session.fetch(url);
    if (!page.ok) {
        report(kind, true, 0);
        return;
    }
    if (pageRank) {
        report(kind, false, TextUtil::readDecimal(PageRank::readReply(page.body)));
        return;
    }
    report(kind, false, ServiceCatalog::countFromPage(kind, page.body));
}

void QueryWorker::report(int kind, bool failed, qint64 count)
{
    if (m_task->receiver)
        m_task->receiver->receiveResult(
            QueryResult {m_task->rowId, static_cast<QueryKind>(kind), failed, count});
}

void QueryWorker::waitInterval(int seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_waitMutex);
    m_waitCondition.wait_for(
        lock, std::chrono::seconds(seconds), [this] { return m_aborted.load(); });
}
