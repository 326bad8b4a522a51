// The administrators' approval of linked addresses. An approved account has proven ownership: its mail
// can carry the verification of its domain. Addresses under trusted or verified domains wait here, unable
// to send or sync, until an administrator approves or rejects them.
#include "accounts/mail_accounts.h"
#include "admin/admin_handlers.h"
#include "app/server_context.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"

namespace roruvidor::server {

namespace {

nlohmann::json reviewJson(Connection &connection, const MailAccountRecord &account)
{
    nlohmann::json json = mailAccountJson(account);
    Statement owner = connection.query("SELECT email FROM users WHERE id = ?1", account.userId);
    json["userEmail"] = owner.step() ? owner.text(0) : std::string();
    return json;
}

} // namespace

// ?ownership=pending (the default), unproven, proven or all.
void listMailAccountsForReview(RequestContext &context)
{
    const std::string ownership = asciiLower(trimmed(context.query("ownership").value_or("pending")));
    if (ownership != "pending" && ownership != "unproven" && ownership != "proven" && ownership != "all")
        throw HttpError::badRequest("Query \"ownership\" must be pending, unproven, proven or all.");
    context.replyJson(context.server().database.read([&](Connection &reader) {
        nlohmann::json content = nlohmann::json::array();
        Statement row = reader.query("SELECT id FROM mail_accounts WHERE (?1 = 'all' OR ownership = ?1) "
                                     "ORDER BY created_at, id LIMIT 1000",
                                     ownership);
        while (row.step())
            content.push_back(reviewJson(reader, *findMailAccountById(reader, row.integer(0))));
        return nlohmann::json{{"content", std::move(content)}};
    }));
}

void approveMailAccount(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    context.replyJson(context.server().database.write([&](Connection &writer) {
        const auto account = findMailAccountById(writer, id);
        if (!account)
            throw HttpError::notFound("Mail account not found.");
        writer.query("UPDATE mail_accounts SET ownership = 'proven' WHERE id = ?1", id).run();
        context.addAuditDetail("email", account->email);
        return reviewJson(writer, *findMailAccountById(writer, id));
    }));
}

// Only an address still waiting can be rejected: it is removed, so its rightful owner can link it.
void rejectMailAccount(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    ServerContext &server = context.server();
    server.database.write([&](Connection &writer) {
        const auto account = findMailAccountById(writer, id);
        if (!account)
            throw HttpError::notFound("Mail account not found.");
        if (account->ownership != Ownership::Pending)
            throw HttpError::conflict("Only an address waiting for approval can be rejected.");
        // A waiting account neither sends nor syncs nor receives, so it holds no messages or files.
        writer.query("DELETE FROM mail_accounts WHERE id = ?1", id).run();
        context.addAuditDetail("email", account->email);
    });
    context.replyNoContent();
}

} // namespace roruvidor::server
