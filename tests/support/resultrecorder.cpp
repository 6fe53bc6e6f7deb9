#include "support/resultrecorder.h"

void ResultRecorder::receiveResult(const QueryResult &result)
{
    std::lock_guard lock(m_mutex);
    m_results.push_back(result);
    m_changed.notify_all();
}

void ResultRecorder::receiveSiteDone(qint64 rowId)
{
    std::lock_guard lock(m_mutex);
    m_sitesDone.push_back(rowId);
    m_resultsBeforeLastDone = m_results.size();
    m_changed.notify_all();
}

void ResultRecorder::receiveLocalFault(qint64 rowId)
{
    std::lock_guard lock(m_mutex);
    m_localFaults.push_back(rowId);
}

std::vector<qint64> ResultRecorder::localFaults()
{
    std::lock_guard lock(m_mutex);
    return m_localFaults;
}

bool ResultRecorder::waitSitesDone(int sites, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(
        lock, limit, [&] { return static_cast<int>(m_sitesDone.size()) >= sites; });
}

std::vector<QueryResult> ResultRecorder::results()
{
    std::lock_guard lock(m_mutex);
    return m_results;
}

std::vector<qint64> ResultRecorder::sitesDone()
{
    std::lock_guard lock(m_mutex);
    return m_sitesDone;
}

size_t ResultRecorder::resultsBeforeLastDone()
{
    std::lock_guard lock(m_mutex);
    return m_resultsBeforeLastDone;
}

void ResultRecorder::reset()
{
    std::lock_guard lock(m_mutex);
    m_results.clear();
    m_sitesDone.clear();
    m_localFaults.clear();
    m_resultsBeforeLastDone = 0;
}
