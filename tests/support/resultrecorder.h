#pragma once

#include "engine/queryreceiver.h"
#include "engine/queryresult.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

// Records what workers report, from their threads, in arrival order.
class ResultRecorder final : public QueryReceiver
{
public:
    void receiveResult(const QueryResult &result) override;
    void receiveSiteDone(qint64 rowId) override;
    void receiveLocalFault(qint64 rowId) override;

    // Waits (bounded) until this many sites have ended; false when they did not.
    bool waitSitesDone(int sites = 1, std::chrono::milliseconds limit = std::chrono::seconds(20));
    std::vector<QueryResult> results();
    std::vector<qint64> sitesDone();
    std::vector<qint64> localFaults();
    // How many results had arrived when the last site ended.
    size_t resultsBeforeLastDone();
    void reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<QueryResult> m_results;
    std::vector<qint64> m_sitesDone;
    std::vector<qint64> m_localFaults;
    size_t m_resultsBeforeLastDone = 0;
};
