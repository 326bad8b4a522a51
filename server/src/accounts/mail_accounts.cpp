#include "accounts/mail_accounts.h"

#include "db/connection.h"
#include "http/http_error.h"
#include "util/clock.h"

namespace roruvidor::server {

namespace {

const char *const accountColumns =
    "id, user_id, email, display_name, username, provider, created_at, last_synced_at";

MailAccountRecord readAccount(const Statement &row)
{
    return {row.integer(0), row.integer(1), row.text(2),    row.text(3),
            row.text(4),    row.text(5),    row.integer(6), row.optionalInteger(7)};
}

} // namespace

std::optional<MailAccountRecord> findMailAccount(Connection &connection, std::int64_t id, std::int64_t userId)
{
    Statement row = connection.query(std::string("SELECT ") + accountColumns +
                                         " FROM mail_accounts WHERE id = ?1 AND user_id = ?2",
                                     id, userId);
    if (!row.step())
        return std::nullopt;
    return readAccount(row);
}

nlohmann::json mailAccountJson(const MailAccountRecord &account)
{
    nlohmann::json json{
        {"id", std::to_string(account.id)},   {"email", account.email},
        {"displayName", account.displayName}, {"username", account.username},
        {"provider", account.provider},       {"createdAt", isoFromMillis(account.createdAt)}};
    if (account.lastSyncedAt)
        json["lastSyncedAt"] = isoFromMillis(*account.lastSyncedAt);
    return json;
}

MailAccountRecord linkMailAccount(Connection &writer, std::int64_t userId, const std::string &email,
                                  const std::string &displayName, const std::string &username,
                                  const std::string &provider)
{
    {
        Statement owner =
            writer.query("SELECT id FROM users WHERE email = ?1 AND id <> ?2 "
                         "UNION SELECT user_id FROM mail_accounts WHERE email = ?1 AND user_id <> ?2",
                         email, userId);
        if (owner.step())
            throw HttpError::conflict("This address belongs to another RoruvIdor user.");
    }
    const std::int64_t now = nowMillis();
    std::string name = displayName;
    if (name.empty()) {
        Statement user = writer.query("SELECT display_name, email FROM users WHERE id = ?1", userId);
        name = user.step() && user.text(1) == email ? user.text(0) : email.substr(0, email.find('@'));
    }
    const std::string login = username.empty() ? email : username;
    writer
        .query("INSERT INTO mail_accounts (user_id, email, display_name, username, provider, created_at, "
               "updated_at) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6) ON CONFLICT (email) DO UPDATE SET "
               "display_name = CASE WHEN ?7 = '' THEN display_name ELSE ?3 END, "
               "username = CASE WHEN ?8 = '' THEN username ELSE ?4 END, updated_at = ?6",
               userId, email, name, login, provider, now, displayName, username)
        .run();
    Statement row =
        writer.query(std::string("SELECT ") + accountColumns + " FROM mail_accounts WHERE email = ?1", email);
    row.step();
    return readAccount(row);
}

} // namespace roruvidor::server
