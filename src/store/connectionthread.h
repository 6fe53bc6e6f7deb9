#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread for one database connection: jobs run on it one after another, in the order given
// (a Qt SQL connection belongs to the thread that made it), so a slow or lost server holds up
// this thread and never the caller's. Jobs still queued run before it ends.
class ConnectionThread
{
public:
    ConnectionThread();
    ~ConnectionThread();
    ConnectionThread(const ConnectionThread &) = delete;
    ConnectionThread &operator=(const ConnectionThread &) = delete;

    // Runs the job later, after those given before it.
    void post(std::function<void()> job);
    // Runs the job after those given before it and waits for it.
    void call(const std::function<void()> &job);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stop = false;
    // Last: it starts once everything it uses is made.
    std::thread m_thread;
};
