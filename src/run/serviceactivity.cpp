/*
 * Counts how the stored answers of each query kind ended and, when asked, folds the counts into
 * one line per service. count() runs on the dispatcher's signal and touches just the array;
 * snapshot() joins it with what the worker pool holds at that moment, so nothing is kept per
 * service.
 */
#include "run/serviceactivity.h"

#include "core/querykind.h"
#include "engine/proxyrotation.h"
#include "engine/servicedefinitions.h"
#include "engine/servicehosts.h"
#include "run/dispatcher.h"

#include <algorithm>

ServiceActivity::ServiceActivity(Dispatcher &dispatcher, QObject *parent)
    : QObject(parent)
    , m_dispatcher(dispatcher)
{
    connect(&dispatcher, &Dispatcher::resultStored, this, &ServiceActivity::count);
}

void ServiceActivity::count(const QueryResult &result)
{
    const int kind = static_cast<int>(result.kind);
    // The kind is used as an array index below; slot 0 stays unused.
    if (kind < 1 || kind > QueryKinds::kCount)
        return;
    Counts &c = m_kinds[kind];
    switch (result.answer.outcome) {
    case QueryAnswer::Outcome::Failed:
        ++c.failures;
        break;
    case QueryAnswer::Outcome::Blocked:
        ++c.refusals;
        break;
    // Any outcome but Failed and Blocked counts as an answer.
    default:
        ++c.answers;
        break;
    }
}

void ServiceActivity::reset()
{
    for (Counts &c : m_kinds)
        c = {};
}

ServiceActivity::Snapshot ServiceActivity::snapshot() const
{
    Snapshot s;
    WorkerPool &pool = m_dispatcher.workers();
    const std::shared_ptr<const ServiceDefinitions> definitions = pool.definitions();
    const std::shared_ptr<const ServiceHosts> hosts = pool.hosts();
    ServiceGate &gate = pool.gate();
    for (const int kind : QueryKinds::kOrder) {
        const ServiceDefinition &def = definitions->kind(kind);
        auto line = std::find_if(s.services.begin(), s.services.end(),
            [&def](const ServiceLine &l) { return l.service == def.service; });
        // Kinds that share a service add to the same line.
        if (line == s.services.end()) {
            s.services.append({def.service});
            // Taken anew, as append() may have moved the list.
            line = s.services.end() - 1;
        }
        const Counts &c = m_kinds[kind];
        line->answers += c.answers;
        line->failures += c.failures;
        line->refusals += c.refusals;
        // The counts are in already; without a host there is just no hold to look up.
        if (!hosts || def.request.host.isEmpty())
            continue;
        const QByteArray host = hosts->value(def.request.host);
        // Hosts held for 300 and 1200 ms show 1200.
        line->heldMs = qMax<qint64>(line->heldMs, gate.backOffLeft(host).count());
        line->paused = line->paused || gate.isPaused(host);
    }
    if (const std::shared_ptr<ProxyRotation> proxies = pool.proxies()) {
        for (const ProxyRotation::State &p : proxies->states())
            s.proxies.append(
                {ProxyRotation::displayUrl(p.url), p.failures, p.failuresInARow, p.setAside});
    }
    return s;
}
