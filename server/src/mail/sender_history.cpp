/*
 * Builds and runs two lookups over the user's kept mail from a sender. keptFromSender assembles
 * one shared subquery. It matches the same user and the same sender domain case-insensitively, and
 * optionally the same address. It excludes the message itself and allows only inbox or archive
 * mail whose analysis is complete, received no later and not composed. senderSeenSql wraps it in
 * EXISTS, and senderKeptCountSql counts it up to a limit. senderSeenBefore narrows to the exact
 * address only for free mail domains, while senderKeptCount always narrows to it.
 */
#include "mail/sender_history.h"

#include "http/json_fields.h"

#include <string_view>

namespace roruvidor::server {

namespace {

// Anyone can have an address at these, so only the same address, not the domain, makes a sender known.
constexpr std::string_view freeMailDomains[] = {
    "gmail.com", "googlemail.com", "yahoo.com", "hotmail.com", "outlook.com", "live.com", "msn.com",
    "aol.com",   "icloud.com",     "me.com",    "mail.com",    "gmx.com",     "gmx.net",  "web.de",
    "yandex.ru", "yandex.com",     "qq.com",    "163.com",     "126.com",     "sina.com", "protonmail.com"};

// The kept mail of the sender's domain (or address); SQLite's planner, without statistics, would rather walk
// the folder index, PostgreSQL's has them.
std::string keptFromSender(DatabaseEngine engine, bool sameAddressOnly)
{
    return std::string("SELECT 1 FROM messages ") +
           (engine == DatabaseEngine::Sqlite ? "INDEXED BY messages_by_sender " : "") +
           "WHERE user_id = ?1 AND lower(substr(sender_email, instr(sender_email, '@') + 1)) = "
           "lower(substr(?2, instr(?2, '@') + 1)) " +
           (sameAddressOnly ? "AND lower(sender_email) = lower(?2) " : "") +
           "AND id <> ?3 AND folder IN ('inbox', 'archive') AND analysis_state = 'complete' "
           "AND received_at <= ?4 AND origin <> 'compose'";
}

} // namespace

std::string senderSeenSql(DatabaseEngine engine, bool sameAddressOnly)
{
    return "SELECT EXISTS (" + keptFromSender(engine, sameAddressOnly) + ")";
}

std::string senderKeptCountSql(DatabaseEngine engine)
{
    // The LIMIT inside the subquery stops at cap rows, so the result never exceeds cap.
    return "SELECT count(*) FROM (" + keptFromSender(engine, true) + " LIMIT ?5) AS kept";
}

bool senderSeenBefore(Connection &reader, std::int64_t userId, std::int64_t messageId,
                      const std::string &sender, std::int64_t receivedAt)
{
    const std::string domain = domainOf(sender);
    // Both lookups return early, without querying, when there is no '@' or domainOf yields
    // nothing.
    if (domain.empty() || sender.find('@') == std::string::npos)
        return false;
    bool freeMail = false;
    for (const std::string_view provider : freeMailDomains)
        freeMail = freeMail || domain == provider;
    Statement row =
        reader.query(senderSeenSql(reader.engine(), freeMail), userId, sender, messageId, receivedAt);
    // SELECT EXISTS always returns one row, so the step result is not checked.
    row.step();
    return row.boolean(0);
}

int senderKeptCount(Connection &reader, std::int64_t userId, std::int64_t messageId,
                    const std::string &sender, std::int64_t receivedAt, int cap)
{
    if (domainOf(sender).empty() || sender.find('@') == std::string::npos)
        return 0;
    Statement row =
        reader.query(senderKeptCountSql(reader.engine()), userId, sender, messageId, receivedAt, cap);
    row.step();
    return static_cast<int>(row.integer(0));
}

} // namespace roruvidor::server
