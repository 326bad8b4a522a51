// Reading a mail server's folders into RoruvIdor. Per folder the UIDVALIDITY is kept; a message is
// identified by its content digest (and a sent copy by its Message-ID), so a UIDVALIDITY reset or a move
// made on the server never duplicates it. New mail is taken newest first, a bounded number per run; the
// rest waits for later runs. Messages are fetched in small batches, so memory stays bounded.
#pragma once

#include "accounts/mail_accounts.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace roruvidor::server {

class Database;
class RemoteMailbox;

struct SyncLimits
{
    std::size_t newPerFolder = 1000;          // new messages fetched per folder and run
    std::uint32_t largestMessage = 50u << 20; // larger ones are skipped
    std::uint64_t batchBytes = 16u << 20;     // bytes fetched in one command, at most (one message more)
};

struct SyncCounts
{
    std::int64_t scanned = 0;  // new to RoruvIdor on the server and looked at this run
    std::int64_t imported = 0; // stored as new messages
    std::int64_t skipped = 0;  // known already (moved or copied on the server), unreadable or too large
    std::vector<std::int64_t> newMessages;
    // What the first read of a mailbox teaches the spam filter: its Junk folder as spam, the mail the user
    // kept and read as wanted (message id, spam).
    std::vector<std::pair<std::int64_t, bool>> lessons;
};

// trustedAuthservId names the provider's receiving host, whose Authentication-Results field is believed
// (empty: none is, and outside mail counts as unauthenticated).
SyncCounts syncMailbox(Database &database, const std::filesystem::path &dataDir,
                       const MailAccountRecord &account, RemoteMailbox &mailbox,
                       const std::string &trustedAuthservId, const SyncLimits &limits = {});

} // namespace roruvidor::server
