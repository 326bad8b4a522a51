// Which server instance may talk to a linked mailbox now: one at a time syncs it and sends its queued
// changes back, whichever of several instances on the same database runs its background worker or serves
// the user's "sync". The holder renews nothing: a lease ends when its holder releases it or when it runs out
// (an instance that died mid-sync blocks the mailbox for at most that long).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace roruvidor::server {

class Connection;

// Longer than a first sync of a large mailbox takes.
inline constexpr std::chrono::minutes syncLeaseLength{10};

// Takes the mailbox for `holder` until `until` (milliseconds) when nobody holds it, its lease ran out, or
// `holder` holds it already; false when another instance holds it.
bool claimSyncLease(Connection &writer, std::int64_t accountId, const std::string &holder, std::int64_t now,
                    std::int64_t until);

// Gives the mailbox back, if `holder` still holds it.
void releaseSyncLease(Connection &writer, std::int64_t accountId, const std::string &holder);

} // namespace roruvidor::server
