/*
 * Sizes the semaphore that bounds concurrent password hashes and picks its default size.
 */
#include "auth/hashing_slots.h"

#include <algorithm>
#include <thread>

namespace roruvidor::server {

// m_count is declared before m_slots, so the semaphore starts with the clamped count: 0 becomes 1
// and 100 becomes 64.
HashingSlots::HashingSlots(int slots)
    : m_count(std::clamp(slots, 1, maxSlots))
    , m_slots(m_count)
{}

int HashingSlots::defaultSlots()
{
    return std::max(2, static_cast<int>(std::thread::hardware_concurrency() / 2));
}

} // namespace roruvidor::server
