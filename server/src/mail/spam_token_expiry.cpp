#include "mail/spam_token_expiry.h"

#include "db/connection.h"

#include <optional>

namespace roruvidor::server {

std::int64_t expireLearnedTokens(Connection &writer, std::int64_t owner, const TokenExpiry &expiry)
{
    std::int64_t sequence = 0;
    {
        Statement row =
            writer.query("SELECT learned_sequence FROM spam_filter_totals WHERE owner_id = ?1", owner);
        if (!row.step())
            return 0;
        sequence = row.integer(0);
    }
    std::int64_t deleted = 0;
    // Rare and old: found through the age index, oldest first.
    writer
        .query("DELETE FROM spam_filter_tokens WHERE owner_id = ?1 AND token IN (SELECT token FROM "
               "spam_filter_tokens WHERE owner_id = ?1 AND learned_at <= ?2 AND spam_count + ham_count <= 1 "
               "ORDER BY learned_at LIMIT ?3)",
               owner, sequence - expiry.rareAfter, expiry.batch)
        .run();
    deleted += writer.changes();
    const std::int64_t left = expiry.batch - deleted;
    if (left <= 0)
        return deleted;
    // Over the cap: the age of the newest token that no longer fits, then the oldest up to it (a message's
    // tokens share their age, so that message's go together).
    std::optional<std::int64_t> cut;
    {
        Statement row = writer.query("SELECT learned_at FROM spam_filter_tokens WHERE owner_id = ?1 ORDER BY "
                                     "learned_at DESC LIMIT 1 OFFSET ?2",
                                     owner, expiry.maxTokens);
        if (row.step())
            cut = row.integer(0);
    }
    if (!cut)
        return deleted;
    writer
        .query("DELETE FROM spam_filter_tokens WHERE owner_id = ?1 AND token IN (SELECT token FROM "
               "spam_filter_tokens WHERE owner_id = ?1 AND learned_at <= ?2 ORDER BY learned_at LIMIT ?3)",
               owner, *cut, left)
        .run();
    return deleted + writer.changes();
}

} // namespace roruvidor::server
