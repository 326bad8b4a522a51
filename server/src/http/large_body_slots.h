// Bounds the large request bodies (mail with attachments) one user sends at once: each is held whole in
// memory while it is parsed, so a user's parallel requests must not multiply that.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

namespace roruvidor::server {

class LargeBodySlots
{
public:
    // A few at once: a user may send from more than one window, but not by the hundred.
    static constexpr int defaultPerUser = 4;

    explicit LargeBodySlots(int perUser = defaultPerUser);

    // Held while one body is received and handled; empty() when the user already has all slots.
    class Slot
    {
    public:
        Slot() = default;
        Slot(Slot &&other) noexcept;
        Slot &operator=(Slot &&other) noexcept;
        Slot(const Slot &) = delete;
        ~Slot();
        bool empty() const { return m_owner == nullptr; }

    private:
        friend class LargeBodySlots;
        Slot(LargeBodySlots *owner, std::int64_t userId);
        LargeBodySlots *m_owner = nullptr;
        std::int64_t m_userId = 0;
    };

    Slot take(std::int64_t userId);

private:
    void give(std::int64_t userId);

    const int m_perUser;
    std::mutex m_mutex;
    std::map<std::int64_t, int> m_held;
};

} // namespace roruvidor::server
