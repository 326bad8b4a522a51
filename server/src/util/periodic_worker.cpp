/*
 * Runs a task on a thread of its own once per interval until destruction. The mutex guards only
 * m_stopping. The destructor sets it, wakes the waiting thread and joins it, so a round already
 * under way completes first.
 */
#include "util/periodic_worker.h"

#include <cstdio>
#include <exception>

namespace roruvidor::server {

PeriodicWorker::PeriodicWorker(std::string name, std::chrono::milliseconds interval,
                               std::function<void()> task)
    : m_name(std::move(name))
    , m_interval(interval)
    , m_task(std::move(task))
    , m_thread([this] { run(); })
{}

PeriodicWorker::~PeriodicWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void PeriodicWorker::run()
{
    std::unique_lock lock(m_mutex);
    // The predicate is checked before each sleep, so a stop set while a task ran is seen at once.
    // The first round comes one interval after construction.
    while (!m_wake.wait_for(lock, m_interval, [this] { return m_stopping; })) {
        lock.unlock();
        try {
            m_task();
        } catch (const std::exception &error) {
            std::fprintf(stderr, "roruvidor-server: %s failed: %s\n", m_name.c_str(), error.what());
        }
        lock.lock();
    }
}

} // namespace roruvidor::server
