// Keeps the learning spam filter's memory bounded: an owner's tokens seen in one learned message only are
// forgotten once many messages were learned after it (most such words never come back), and past a cap on
// tokens per owner the ones no learned message had for longest go. Each call deletes a bounded batch, so the
// write transaction it runs in stays short; calling it again continues where it stopped.
#pragma once

#include <cstdint>

namespace roruvidor::server {

class Connection;

struct TokenExpiry
{
    std::int64_t maxTokens = 150'000; // per owner
    std::int64_t rareAfter = 2'000;   // learned messages after a one-message token's last one
    std::int64_t batch = 5'000;       // tokens deleted per call at most
};

// Deletes at most expiry.batch of the owner's expired tokens and returns how many it deleted. The learned
// message totals stay: what was learned still happened, only its rarest traces are gone.
std::int64_t expireLearnedTokens(Connection &writer, std::int64_t owner, const TokenExpiry &expiry = {});

} // namespace roruvidor::server
