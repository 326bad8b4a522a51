// What the user's kept mail says about a sender: whether mail from the sender's domain (its address, at a
// free mail provider) was kept before, and how often mail from the very address was. Kept mail is analysed
// mail in the inbox or the archive that arrived no later than the message asked about; mail the user marked
// as spam has left it. Both lookups go through the messages_by_sender index, whose expressions they repeat.
#pragma once

#include "db/connection.h"

#include <cstdint>
#include <string>

namespace roruvidor::server {

class Connection;

// The lookups' SQL for the engine: ?1 user, ?2 sender address, ?3 the message itself, ?4 its receipt time;
// the count also ?5, the most it counts.
std::string senderSeenSql(DatabaseEngine engine, bool sameAddressOnly);
std::string senderKeptCountSql(DatabaseEngine engine);

// `sender` is the lower-cased address.
bool senderSeenBefore(Connection &reader, std::int64_t userId, std::int64_t messageId,
                      const std::string &sender, std::int64_t receivedAt);
int senderKeptCount(Connection &reader, std::int64_t userId, std::int64_t messageId,
                    const std::string &sender, std::int64_t receivedAt, int cap);

} // namespace roruvidor::server
