/*
 * Counts, per user and under one mutex, the large-body slots handed out. A Slot gives its count
 * back in its destructor, and moving it hands that duty to the target and leaves the source empty.
 */
#include "http/large_body_slots.h"

#include <utility>

namespace roruvidor::server {

LargeBodySlots::LargeBodySlots(int perUser)
    : m_perUser(perUser)
{}

LargeBodySlots::Slot::Slot(LargeBodySlots *owner, std::int64_t userId)
    : m_owner(owner)
    , m_userId(userId)
{}

LargeBodySlots::Slot::Slot(Slot &&other) noexcept
    : m_owner(std::exchange(other.m_owner, nullptr))
    , m_userId(other.m_userId)
{}

LargeBodySlots::Slot &LargeBodySlots::Slot::operator=(Slot &&other) noexcept
{
    if (this != &other) {
        // The slot being overwritten is released first, or its count would never come back.
        if (m_owner)
            m_owner->give(m_userId);
        m_owner = std::exchange(other.m_owner, nullptr);
        m_userId = other.m_userId;
    }
    return *this;
}

LargeBodySlots::Slot::~Slot()
{
    if (m_owner)
        m_owner->give(m_userId);
}

LargeBodySlots::Slot LargeBodySlots::take(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    int &held = m_held[userId];
    if (held >= m_perUser)
        return {};
    ++held;
    return Slot(this, userId);
}

void LargeBodySlots::give(std::int64_t userId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_held.find(userId);
    // A user's entry is erased when the count reaches zero, so the map holds only users who have
    // slots out.
    if (found != m_held.end() && --found->second <= 0)
        m_held.erase(found);
}

} // namespace roruvidor::server
