// Messages waiting for their analysis. Each one completes about `delay` after it was queued, on one
// background thread, so a first detail fetch can answer "analysisPending" and a second one the result.
// Several server instances may share the database: an instance claims a message in the database (a lease)
// before it analyses it, so each message is analysed once, and every instance now and then takes up the
// pending messages whose lease ran out (their instance died) or that nobody queued.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace roruvidor::server {

class Connection;
class Database;

class AnalysisQueue
{
public:
    AnalysisQueue(Database &database, std::chrono::milliseconds delay);
    AnalysisQueue(const AnalysisQueue &) = delete;
    AnalysisQueue &operator=(const AnalysisQueue &) = delete;
    ~AnalysisQueue();

    // Queues the message unless it is queued already.
    void enqueue(std::int64_t messageId);

    // Queues a change to the learning spam filter; the worker runs it in its own write transaction,
    // before any analysis waiting, so a request that marks mail never waits for the learning.
    void enqueueLearning(std::function<void(Connection &)> learning);

    // Queues every stored message whose analysis is still pending (after a restart).
    void enqueuePendingMessages();

    // While paused nothing is analysed; tests use it to see the pending state without racing the clock.
    void setPaused(bool paused);

    // Messages this instance analysed since it started.
    std::int64_t analysedCount() const;

    // Learns and analyses everything queued now, without waiting for its delay (and also while paused), and
    // returns once nothing is queued or under way. Tests use it instead of polling for the delay.
    void drain();

    // How long a claim holds; an analysis takes milliseconds, so a claim this old is its dead instance's.
    static constexpr std::chrono::seconds lease{60};
    // How often the worker looks for pending messages left behind.
    static constexpr std::chrono::seconds orphanSweep{30};

private:
    using Clock = std::chrono::steady_clock;
    void run();
    bool claim(std::int64_t messageId);
    std::vector<std::int64_t> orphans();

    Database &m_database;
    std::chrono::milliseconds m_delay;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    // Signalled whenever a message's analysis ends.
    std::condition_variable m_done;
    std::multimap<Clock::time_point, std::int64_t> m_due;
    std::set<std::int64_t> m_queued;
    std::deque<std::function<void(Connection &)>> m_learning;
    bool m_learningUnderWay = false;
    bool m_paused = false;
    // Callers inside drain(): while any waits, due times and the pause are ignored.
    int m_draining = 0;
    bool m_stopping = false;
    std::int64_t m_analysed = 0;
    std::thread m_worker;
};

} // namespace roruvidor::server
