/*
 * Reads and writes the mail_accounts table and decides how far ownership of an address is known.
 * Account rows are selected with accountColumns and turned into a MailAccountRecord by
 * readAccount, whose column indexes follow that list. linkMailAccount is the write path: it
 * refuses addresses held by other users, picks a default display name and an ownership level,
 * upserts on the address and reads the row back. The approval and sender checks match domains
 * against trusted and verified domains, parent domains included, or against the domain the
 * receiving server authenticated.
 */
#include "accounts/mail_accounts.h"

#include "db/connection.h"
#include "http/http_error.h"
#include "http/json_fields.h"
#include "util/clock.h"

namespace roruvidor::server {

namespace {

// The order matters: readAccount reads these columns by index, so a new column must go at the end
// of both.
const char *const accountColumns =
    "id, user_id, email, display_name, username, provider, created_at, last_synced_at, ownership";

// Any stored name other than proven or pending, including an empty one, reads as Unproven.
Ownership ownershipFromName(const std::string &name)
{
    if (name == "proven")
        return Ownership::Proven;
    if (name == "pending")
        return Ownership::Pending;
    return Ownership::Unproven;
}

MailAccountRecord readAccount(const Statement &row)
{
    return {row.integer(0),
            row.integer(1),
            row.text(2),
            row.text(3),
            row.text(4),
            row.text(5),
            row.integer(6),
            row.optionalInteger(7),
            ownershipFromName(row.text(8))};
}

} // namespace

// Scoped to the owner, so another user's account id gives nothing, just like a missing id.
std::optional<MailAccountRecord> findMailAccount(Connection &connection, std::int64_t id, std::int64_t userId)
{
    Statement row = connection.query(std::string("SELECT ") + accountColumns +
                                         " FROM mail_accounts WHERE id = ?1 AND user_id = ?2",
                                     id, userId);
    if (!row.step())
        return std::nullopt;
    return readAccount(row);
}

// The inverse of ownershipFromName. These are the strings the SQL in this file compares against.
std::string ownershipName(Ownership ownership)
{
    switch (ownership) {
    case Ownership::Proven:
        return "proven";
    case Ownership::Pending:
        return "pending";
    case Ownership::Unproven:
        break;
    }
    return "unproven";
}

// Finds the row whichever user holds it.
std::optional<MailAccountRecord> findMailAccountById(Connection &connection, std::int64_t id)
{
    Statement row =
        connection.query(std::string("SELECT ") + accountColumns + " FROM mail_accounts WHERE id = ?1", id);
    if (!row.step())
        return std::nullopt;
    return readAccount(row);
}

// Example: for the domain mail.example.com (16 characters) and a trusted domain example.com (11),
// substr from position 5 gives ".example.com", which matches. For badexample.com (14), position 3
// gives "dexample.com", which does not match.
bool addressNeedsApproval(Connection &connection, const std::string &email)
{
    const std::string domain = asciiLower(domainOf(email));
    // An address without a domain never needs approval.
    if (domain.empty())
        return false;
    // The address's domain or any parent of it: a subdomain of a verified company is the company's too.
    Statement row = connection.query(
        "SELECT 1 FROM trusted_domains WHERE ?1 = lower(domain) OR "
        "substr(?1, length(?1) - length(domain)) = '.' || lower(domain) "
        "UNION ALL SELECT 1 FROM verified_companies WHERE verified = 1 AND (?1 = lower(domain) OR "
        "substr(?1, length(?1) - length(domain)) = '.' || lower(domain)) LIMIT 1",
        domain);
    return row.step();
}

// An address linked here is judged only by its stored ownership, whatever domain was
// authenticated. Only unknown senders fall back to the authenticated domain, compared
// case-insensitively with the sender's domain.
bool senderOwnershipProven(Connection &connection, const std::string &senderEmail,
                           const std::string &authenticatedDomain)
{
    const std::string sender = asciiLower(trimmed(senderEmail));
    Statement row = connection.query("SELECT ownership FROM mail_accounts WHERE email = ?1", sender);
    if (row.step())
        return row.text(0) == "proven";
    // Mail from outside: its From domain proves nothing unless the receiving server authenticated it.
    return !authenticatedDomain.empty() && asciiLower(authenticatedDomain) == asciiLower(domainOf(sender));
}

// Ids go out as strings, and lastSyncedAt is left out until the first sync.
nlohmann::json mailAccountJson(const MailAccountRecord &account)
{
    nlohmann::json json{{"id", std::to_string(account.id)},
                        {"email", account.email},
                        {"displayName", account.displayName},
                        {"username", account.username},
                        {"provider", account.provider},
                        {"createdAt", isoFromMillis(account.createdAt)},
                        {"ownership", ownershipName(account.ownership)}};
    if (account.lastSyncedAt)
        json["lastSyncedAt"] = isoFromMillis(*account.lastSyncedAt);
    return json;
}

// Refuses when the address is another user's login address, or when another user has linked it.
// Without provingNow a link of any ownership refuses; with it, only a proven link does, because
// proof is about to replace the others.
void refuseOthersAddress(Connection &connection, std::int64_t userId, const std::string &email,
                         bool provingNow)
{
    Statement owner =
        connection.query("SELECT id FROM users WHERE email = ?1 AND id <> ?2 "
                         "UNION SELECT user_id FROM mail_accounts WHERE email = ?1 AND user_id <> ?2 "
                         "AND (?3 = 0 OR ownership = 'proven')",
                         email, userId, provingNow);
    if (owner.step())
        throw HttpError::conflict("This address belongs to another RoruvIdor user.");
}

MailAccountRecord linkMailAccount(Connection &writer, std::int64_t userId, const std::string &email,
                                  const std::string &displayName, const std::string &username,
                                  const std::string &provider, bool ownershipProven)
{
    // Runs inside the caller's write, so the check and the upsert see the same data.
    refuseOthersAddress(writer, userId, email);
    // now is both created_at and updated_at of a new row. An existing row keeps its user_id,
    // provider and created_at and gets only the new updated_at.
    const std::int64_t now = nowMillis();
    std::string name = displayName;
    if (name.empty()) {
        Statement user = writer.query("SELECT display_name, email FROM users WHERE id = ?1", userId);
        name = user.step() && user.text(1) == email ? user.text(0) : email.substr(0, email.find('@'));
    }
    const std::string login = username.empty() ? email : username;
    // Proof beats approval, so a proven link is never left Pending. On conflict, the empty checks
    // read the submitted values ?7 and ?8, not the defaults in ?3 and ?4, so a blank form field
    // keeps the stored name and user name.
    const Ownership ownership = ownershipProven                       ? Ownership::Proven
                                : addressNeedsApproval(writer, email) ? Ownership::Pending
                                                                      : Ownership::Unproven;
    // Linking again never lowers what is known; proof given now raises it.
    writer
        .query("INSERT INTO mail_accounts (user_id, email, display_name, username, provider, created_at, "
               "updated_at, ownership) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?9) ON CONFLICT (email) DO UPDATE SET "
               "display_name = CASE WHEN ?7 = '' THEN mail_accounts.display_name ELSE ?3 END, "
               "username = CASE WHEN ?8 = '' THEN mail_accounts.username ELSE ?4 END, updated_at = ?6, "
               "ownership = CASE WHEN ?9 = 'proven' THEN 'proven' ELSE mail_accounts.ownership END",
               userId, email, name, login, provider, now, displayName, username, ownershipName(ownership))
        .run();
    // The row is read back by address because it may have been inserted or updated; the upsert has
    // just written this address, so the select finds it.
    Statement row =
        writer.query(std::string("SELECT ") + accountColumns + " FROM mail_accounts WHERE email = ?1", email);
    row.step();
    return readAccount(row);
}

} // namespace roruvidor::server
