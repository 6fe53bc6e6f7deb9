/*
 * Serves one site at a time on a thread of its own and reports each answer to the task's receiver.
 * assign() puts a task into m_task under m_mutex and wakes run(), which opens the session, lets
 * runSite() go through the kinds and then reports the site's end. For each kind runQuery() builds
 * the request, passes the shared gate, fetches, and tells the gate and the proxy rotation how it
 * went. start() has to succeed first, as assign() accepts a task even with no thread to serve it;
 * after abort() it accepts none.
 */
#include "engine/queryworker.h"

#include "core/textutil.h"
#include "engine/pagerank.h"
#include "engine/proxyrotation.h"
#include "engine/queryreceiver.h"
#include "engine/queryresult.h"
#include "engine/queryselection.h"
#include "engine/servicecatalog.h"
#include "engine/servicedefinitions.h"
#include "engine/servicegate.h"
#include "engine/servicehosts.h"

namespace {

PageSession::Options sessionOptions(ConnectionShare *share)
{
    PageSession::Options options;
    options.share = share;
    return options;
}

// Only failures that another try may cure: no connection, a time-out or a 5xx status. A 404 is
// final, and so is a page that was not recognised.
bool worthRetrying(const QueryAnswer &a)
{
    using Reason = QueryAnswer::Reason;
    if (a.outcome != QueryAnswer::Outcome::Failed)
        return false;
    return a.reason == Reason::Unreachable || a.reason == Reason::TimeOut
        || (a.reason == Reason::HttpStatus && a.httpStatus >= 500);
}

} // namespace

// The selection and the gate are kept by reference, so both must outlive the worker.
QueryWorker::QueryWorker(const QuerySelection &selection, ServiceGate &gate, ConnectionShare *share)
    : m_selection(selection)
    , m_gate(gate)
    , m_session(sessionOptions(share))
{ }

// The session is closed last, when the thread can no longer be using it. abort() does not end a
// wait inside the gate, so join() lasts as long as that wait does.
QueryWorker::~QueryWorker()
{
    abort();
    join();
    m_session.close();
}

bool QueryWorker::start()
{
    try {
        m_thread = std::thread([this] { run(); });
    } catch (const std::system_error &) {
        return false;
    }
    return true;
}

// m_busy stays set until the site is finished, so a waiting task is never overwritten. A refused
// task is destroyed with the call and its receiver hears nothing.
bool QueryWorker::assign(std::unique_ptr<QueryTask> task)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_busy || m_aborted)
            return false;
        m_task = std::move(task);
        m_busy = true;
    }
    m_wake.notify_one();
    return true;
}

bool QueryWorker::isIdle() const
{
    std::lock_guard lock(m_mutex);
    return !m_busy && !m_aborted;
}

void QueryWorker::abort()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex, so run() cannot miss it between testing its condition and falling
        // asleep.
        m_aborted = true;
    }
    m_session.abort();
    m_wake.notify_all();
}

void QueryWorker::join()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void QueryWorker::run()
{
    for (;;) {
        std::unique_ptr<QueryTask> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_task || m_aborted; });
            // Tests the task and not m_aborted: a task accepted just before the abort is still
            // taken, none of its kinds is asked, and its end is reported.
            if (!m_task)
                return;
            task = std::move(m_task);
        }
        // Opened for the first site, and again when it could not be then.
        if (m_session.open())
            runSite(*task);
        else if (task->receiver && PageSession::descriptorsExhausted())
            task->receiver->receiveLocalFault(task->rowId);
        // Idle before the end is reported, so the dispatch that follows can hand it a site.
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        // m_mutex is free again here, so the receiver may call assign() from inside this call; the
        // new task waits in m_task for the next turn.
        if (task->receiver)
            task->receiver->receiveSiteDone(task->rowId);
        if (m_aborted)
            return;
    }
}

void QueryWorker::runSite(const QueryTask &task)
{
    const quint64 epoch = m_gate.epoch();
    m_plainText = TextUtil::lowerAscii(task.siteText);
    if (m_plainText.isEmpty())
        return;
    // Read once per site, while the retries are read for each kind and the gap before each try.
    m_session.setDeadlineSeconds(m_selection.deadlineSeconds.load());
    // One proxy for the whole site, in turn from the list.
    m_proxy = task.proxies ? task.proxies->pick() : std::nullopt;
    m_session.setProxy(m_proxy);
    m_session.setCaFile(task.caFile);
    for (const int kind : task.kinds) {
        if (m_aborted)
            return;
        if (!runQuery(task, kind, epoch))
            return;
    }
    if (task.intervalSeconds > 0)
        m_gate.sleepFor(task.intervalSeconds * 1000, epoch);
}

// A true return has reported one answer for the kind; a false one has reported none and also skips
// the remaining kinds and the interval.
bool QueryWorker::runQuery(const QueryTask &task, int kind, quint64 epoch)
{
    const ServiceDefinition &def = task.definitions->kind(kind);
    const ServiceHosts &hosts = *task.hosts;
    if (ServiceCatalog::isRetiredAt(def, hosts)) {
        report(task, kind, QueryAnswer::retired());
        return true;
    }
    // The double-quote option is read now: a change applies to the next query.
    QString missing;
    const auto request
        = ServiceCatalog::requestOf(def, task.siteText, m_selection.doubleQuote.load() != 0, hosts,
            task.secrets ? *task.secrets : SecretValues(), &missing);
    if (!request) {
        report(task, kind, QueryAnswer::failed(QueryAnswer::Reason::MissingKey));
        return true;
    }
    if (def.reader == ServiceDefinition::Reader::None) {
        // Nothing to ask: the column shows 0.
        report(task, kind, QueryAnswer::value(0));
        return true;
    }
    const QByteArray host = hosts.value(def.request.host);
    // Counts the tries after the first: 2 allows three fetches.
    const int retries = qMax(0, m_selection.retries.load());
    for (int attempt = 0;; ++attempt) {
        m_gate.setGapMs(m_selection.serviceGapMs.load());
        switch (m_gate.wait(host, epoch)) {
        case ServiceGate::Pass::Interrupted:
            // Not asked: the cell stays as it was.
            return false;
        case ServiceGate::Pass::Paused:
            report(task, kind, QueryAnswer::blocked(QueryAnswer::Reason::ServicePaused));
            return true;
        case ServiceGate::Pass::Go:
            break;
        }
        m_session.setClientHeaders(def.userAgent, def.acceptLanguage);
        const FetchResult fetched = m_session.fetch(*request);
        if (fetched.failure == FetchResult::Failure::Aborted)
            return false;
        if (fetched.failure == FetchResult::Failure::NoDescriptors) {
            // Not the service's fault: nothing is stored, the run is told.
            if (task.receiver)
                task.receiver->receiveLocalFault(task.rowId);
            return false;
        }
        // The proxy and the gate hear of every completed try, the receiver only of the last.
        reportProxy(task, fetched);
        const QueryAnswer answer = ServiceCatalog::readAnswer(def, fetched);
        m_gate.report(host, answer, fetched.retryAfterSeconds, fetched.noResponse);
        // The shift stops at 8, so a pause is 256 s at most and a large retry setting cannot
        // overflow the int.
        if (attempt < retries && worthRetrying(answer)) {
            // 1 s, 2 s, 4 s ... between the tries.
            if (!m_gate.sleepFor(1000 << qMin(attempt, 8), epoch))
                return false;
            continue;
        }
        report(task, kind, answer);
        return true;
    }
}

void QueryWorker::reportProxy(const QueryTask &task, const FetchResult &fetched)
{
    // Without a value the environment's proxy was used, with an empty one none: there is no list
    // entry to credit or blame.
    if (!task.proxies || !m_proxy || m_proxy->isEmpty())
        return;
    // No response at all through it: the proxy's fault. Any response: it carried the request.
    const bool failed = fetched.status == 0
        && (fetched.failure == FetchResult::Failure::Unreachable
            || fetched.failure == FetchResult::Failure::TimeOut);
    if (failed)
        task.proxies->reportFailure(*m_proxy);
    else
        task.proxies->reportSuccess(*m_proxy);
}

void QueryWorker::report(const QueryTask &task, int kind, const QueryAnswer &answer)
{
    if (task.receiver)
        task.receiver->receiveResult(
            QueryResult {task.rowId, static_cast<QueryKind>(kind), answer});
}
