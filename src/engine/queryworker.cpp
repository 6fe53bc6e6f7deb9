#include "engine/queryworker.h"

#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/queryreceiver.h"
#include "engine/queryresult.h"
#include "engine/queryselection.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"

#include <chrono>

QueryWorker::QueryWorker(std::unique_ptr<QueryTask> task, const QuerySelection &selection,
    std::shared_ptr<const ServiceHosts> hosts,
    std::shared_ptr<const ServiceDefinitions> definitions)
    : m_task(std::move(task))
    , m_selection(selection)
    , m_hosts(std::move(hosts))
    , m_definitions(std::move(definitions))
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
        if (m_session.open()) {
            for (const int kind : QueryKinds::kOrder) {
                if (m_aborted)
                    break;
                if (m_selection.kind(kind) && task.asks(kind))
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
    const ServiceDefinition &def = m_definitions->kind(kind);
    QByteArray url;
    switch (def.reader) {
    case ServiceDefinition::Reader::None:
        // Nothing to ask: the column shows 0.
        report(kind, QueryAnswer::value(0));
        return;
    case ServiceDefinition::Reader::PageRank:
        url = PageRank::requestUrl(m_hosts->value(def.request.host), m_plainText);
        break;
    case ServiceDefinition::Reader::Markers:
        // The double-quote option is read now: a change applies to the next query.
        url = ServiceCatalog::queryUrl(
            kind, m_task->siteText, m_selection.doubleQuote.load() != 0, *m_hosts, *m_definitions);
        break;
    }
    report(kind, ServiceCatalog::readAnswer(def, m_session.fetch(url)));
}

void QueryWorker::report(int kind, const QueryAnswer &answer)
{
    if (m_task->receiver)
        m_task->receiver->receiveResult(
            QueryResult {m_task->rowId, static_cast<QueryKind>(kind), answer});
}

void QueryWorker::waitInterval(int seconds)
{
    if (seconds <= 0)
        return;
    std::unique_lock lock(m_waitMutex);
    m_waitCondition.wait_for(
        lock, std::chrono::seconds(seconds), [this] { return m_aborted.load(); });
}
