// Bounds how many password hashes run at once. Each one takes 64 MiB and a core for a while; without a
// bound, every worker of the server could be hashing at the same moment. Callers beyond the bound wait for
// a free slot in arrival order of the operating system's semaphore.
#pragma once

#include <semaphore>

namespace roruvidor::server {

class HashingSlots
{
public:
    static constexpr int maxSlots = 64;

    // slots is clamped to 1..maxSlots.
    explicit HashingSlots(int slots);

    template <typename Work>
    auto run(Work &&work)
    {
        m_slots.acquire();
        const Release release{m_slots};
        return work();
    }

    int slots() const { return m_count; }

    // Two, or half the processors when there are more: enough to keep sign-ins flowing, never all cores.
    static int defaultSlots();

private:
    struct Release
    {
        std::counting_semaphore<maxSlots> &semaphore;
        ~Release() { semaphore.release(); }
    };

    int m_count;
    std::counting_semaphore<maxSlots> m_slots;
};

} // namespace roruvidor::server
