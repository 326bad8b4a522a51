/*
 * Runs delayed message analysis and spam-filter learning on one worker thread. Callers add ids or
 * learning jobs under m_mutex and wake the worker. The worker runs learning jobs first, sweeps the
 * database every orphanSweep for abandoned pending rows, and analyses a due message only after
 * leasing its row. drain and the destructor depend on m_done, which the worker signals after each
 * job and on exit. Database work runs with the mutex released, so enqueue callers do not wait for
 * it.
 */
#include "mail/analysis_queue.h"

#include "db/database.h"
#include "mail/message_analysis.h"
#include "util/clock.h"

#include <cstdio>

namespace roruvidor::server {

AnalysisQueue::AnalysisQueue(Database &database, std::chrono::milliseconds delay)
    : m_database(database)
    , m_delay(delay)
    , m_worker([this] { run(); })
{}

AnalysisQueue::~AnalysisQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    // Waits for a job under way to finish; callers blocked in drain are let go because their
    // predicate also accepts m_stopping.
    m_worker.join();
}

void AnalysisQueue::enqueue(std::int64_t messageId)
{
    {
        std::lock_guard lock(m_mutex);
        // m_queued rejects an id that is already waiting or being analysed, so this instance never
        // holds it twice.
        if (!m_queued.insert(messageId).second)
            return;
        m_due.emplace(Clock::now() + m_delay, messageId);
    }
    m_wake.notify_all();
}

void AnalysisQueue::enqueueLearning(std::function<void(Connection &)> learning)
{
    {
        std::lock_guard lock(m_mutex);
        m_learning.push_back(std::move(learning));
    }
    m_wake.notify_all();
}

void AnalysisQueue::enqueuePendingMessages()
{
    const std::vector<std::int64_t> pending = m_database.read([](Connection &reader) {
        std::vector<std::int64_t> ids;
        Statement row = reader.query("SELECT id FROM messages WHERE analysis_state = 'pending' ORDER BY id");
        while (row.step())
            ids.push_back(row.integer(0));
        return ids;
    });
    for (const std::int64_t id : pending)
        enqueue(id);
}

std::int64_t AnalysisQueue::analysedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_analysed;
}

bool AnalysisQueue::claim(std::int64_t messageId)
{
    const std::int64_t now = nowMillis();
    return m_database.write([&](Connection &writer) {
        // The update succeeds only while the row is pending and its lease is absent or expired, so
        // of several instances racing for one row only one sees a changed row. Example: at now
        // 1000000 the lease runs until 1060000.
        writer
            .query(
                "UPDATE messages SET analysis_lease_until = ?2 WHERE id = ?1 AND analysis_state = 'pending' "
                "AND (analysis_lease_until IS NULL OR analysis_lease_until < ?3)",
                messageId, now + std::chrono::milliseconds(lease).count(), now)
            .run();
        return writer.changes() == 1;
    });
}

std::vector<std::int64_t> AnalysisQueue::orphans()
{
    const std::int64_t now = nowMillis();
    // Older than a queued message's delay and a sweep: another instance would have analysed it by now.
    const std::int64_t before = now - (m_delay + std::chrono::milliseconds(orphanSweep)).count();
    return m_database.read([&](Connection &reader) {
        std::vector<std::int64_t> ids;
        Statement row =
            reader.query("SELECT id FROM messages WHERE analysis_state = 'pending' AND created_at < ?1 "
                         "AND (analysis_lease_until IS NULL OR analysis_lease_until < ?2) ORDER BY id",
                         before, now);
        while (row.step())
            ids.push_back(row.integer(0));
        return ids;
    });
}

void AnalysisQueue::setPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        m_paused = paused;
    }
    m_wake.notify_all();
}

void AnalysisQueue::drain()
{
    std::unique_lock lock(m_mutex);
    // A counter rather than a flag, so with several concurrent drains the worker keeps ignoring
    // due times and the pause until the last one returns.
    ++m_draining;
    m_wake.notify_all();
    m_done.wait(lock, [this] {
        return (m_queued.empty() && m_learning.empty() && !m_learningUnderWay) || m_stopping;
    });
    --m_draining;
}

void AnalysisQueue::run()
{
    std::unique_lock lock(m_mutex);
    Clock::time_point nextSweep = Clock::now() + orphanSweep;
    while (!m_stopping) {
        if (!m_learning.empty()) {
            const std::function<void(Connection &)> learning = std::move(m_learning.front());
            m_learning.pop_front();
            m_learningUnderWay = true;
            // The mutex is released for the write so enqueue and drain callers are not blocked; a
            // failed job is logged and dropped.
            lock.unlock();
            try {
                m_database.write(learning);
            } catch (const std::exception &error) {
                std::fprintf(stderr, "roruvidor-server: learning from marked mail failed: %s\n",
                             error.what());
            }
            lock.lock();
            // drain waits on this flag too, since the job has already left m_learning.
            m_learningUnderWay = false;
            m_done.notify_all();
            continue;
        }
        if (Clock::now() >= nextSweep) {
            nextSweep = Clock::now() + orphanSweep;
            lock.unlock();
            std::vector<std::int64_t> found;
            try {
                found = orphans();
            } catch (const std::exception &error) {
                std::fprintf(stderr, "roruvidor-server: looking for pending analyses failed: %s\n",
                             error.what());
            }
            lock.lock();
            // Found ids are due at once; ids already queued keep their own due time.
            for (const std::int64_t id : found)
                if (m_queued.insert(id).second)
                    m_due.emplace(Clock::now(), id);
            continue;
        }
        // While paused without a drain, due messages wait; waking at nextSweep keeps the sweeps
        // running.
        if ((m_paused && m_draining == 0) || m_due.empty()) {
            m_wake.wait_until(lock, nextSweep);
            continue;
        }
        const auto next = m_due.begin();
        // Without a drain the worker sleeps until the first due time or the next sweep, whichever
        // comes first; a drain skips the delay.
        if (m_draining == 0 && next->first > Clock::now()) {
            m_wake.wait_until(lock, std::min(next->first, nextSweep));
            continue;
        }
        const std::int64_t messageId = next->second;
        m_due.erase(next);
        lock.unlock();
        bool analysed = false;
        try {
            // Another instance may have it already, or have finished it.
            analysed = claim(messageId) && analyzeStoredMessage(m_database, messageId);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "roruvidor-server: analysis of message %lld failed: %s\n",
                         static_cast<long long>(messageId), error.what());
        }
        lock.lock();
        if (analysed)
            ++m_analysed;
        // The id leaves m_queued whether the analysis succeeded, was taken elsewhere or threw, so
        // only a later enqueue or sweep can queue it again.
        m_queued.erase(messageId);
        m_done.notify_all();
    }
    m_done.notify_all();
}

} // namespace roruvidor::server
