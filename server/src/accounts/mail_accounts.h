// Linked mail accounts in the database. An address belongs to at most one user: the user registered
// with it, or the user who linked it first. Holding an address is not owning it: ownership is proven only
// for the seed's accounts and those an administrator approved.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace roruvidor::server {

class Connection;

enum class Ownership
{
    Unproven, // linked by a user; its mail gets no verification from its domain
    Pending,  // under a trusted or verified domain: waits for an administrator, cannot send or sync
    Proven,   // the seed's, or approved by an administrator
};

// "unproven", "pending", "proven": the stored and the sent name.
std::string ownershipName(Ownership ownership);

struct MailAccountRecord
{
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::string email;
    std::string displayName;
    std::string username;
    std::string provider;
    std::int64_t createdAt = 0;
    std::optional<std::int64_t> lastSyncedAt;
    Ownership ownership = Ownership::Unproven;
};

std::optional<MailAccountRecord> findMailAccount(Connection &connection, std::int64_t id,
                                                 std::int64_t userId);

// Any user's account, for administrators.
std::optional<MailAccountRecord> findMailAccountById(Connection &connection, std::int64_t id);

nlohmann::json mailAccountJson(const MailAccountRecord &account);

// True when the address is under a trusted domain or a verified company's domain: linking it needs an
// administrator's approval.
bool addressNeedsApproval(Connection &connection, const std::string &email);

// False when an account of this server holds the address without proven ownership. An address no account
// holds (mail from outside) counts as proven only when the receiving server authenticated its domain
// (`authenticatedDomain`, stored with the message; empty when it did not).
bool senderOwnershipProven(Connection &connection, const std::string &senderEmail,
                           const std::string &authenticatedDomain);

// Throws 409 when the address is another user's (registered with it, or linked by them; with
// provingNow, only a proven link counts: the proof about to be given ends an unproven one).
void refuseOthersAddress(Connection &connection, std::int64_t userId, const std::string &email,
                         bool provingNow = false);

// Creates or updates the user's account for the address (lower-case, already validated); throws 409 when
// the address is another user's. Empty names keep the stored ones (or take a default). Without proof the
// account is unproven, or pending when the address needs approval; linking again never lowers it.
MailAccountRecord linkMailAccount(Connection &writer, std::int64_t userId, const std::string &email,
                                  const std::string &displayName, const std::string &username,
                                  const std::string &provider, bool ownershipProven = false);

} // namespace roruvidor::server
