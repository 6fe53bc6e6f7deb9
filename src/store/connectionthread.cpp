/*
 * Runs queued jobs on a thread of its own: post adds a job under the mutex and wakes the loop in
 * run, while call posts one and blocks until it has finished.
 */
#include "store/connectionthread.h"

#include <future>
#include <utility>

ConnectionThread::ConnectionThread()
    : m_thread([this] { run(); })
{ }

ConnectionThread::~ConnectionThread()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void ConnectionThread::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void ConnectionThread::call(const std::function<void()> &job)
{
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    post([&job, &done] {
        job();
        done.set_value();
    });
    finished.wait();
}

void ConnectionThread::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        // The wait ended with nothing queued, so stop was set.
        if (m_jobs.empty())
            return;
        std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Released while the job runs, so other threads can go on posting.
        lock.unlock();
        job();
        lock.lock();
    }
}
