// A task run every interval on a thread of its own, from construction until destruction (which waits for
// a round under way). A round that throws is reported on stderr; the next one runs anyway.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace roruvidor::server {

class PeriodicWorker
{
public:
    // name: what the task does, for the report of a failed round.
    PeriodicWorker(std::string name, std::chrono::milliseconds interval, std::function<void()> task);
    PeriodicWorker(const PeriodicWorker &) = delete;
    PeriodicWorker &operator=(const PeriodicWorker &) = delete;
    ~PeriodicWorker();

private:
    void run();

    std::string m_name;
    std::chrono::milliseconds m_interval;
    std::function<void()> m_task;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread; // last: starts once everything above is ready
};

} // namespace roruvidor::server
