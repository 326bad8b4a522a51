// Changes made in RoruvIdor that go back to the mail server: queued in the database in the transaction
// that makes them here, applied in order by the account's next sync or the background worker. When the
// server cannot be reached the local change stands and the queue waits; a change is removed once done, so
// nothing is lost and nothing is applied twice (a retried move finds its message gone and counts as done).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace roruvidor::server {

class Connection;
class Database;
class RemoteMailbox;
struct MailServerSettings;

enum class RemoteChange
{
    Seen,   // set \Seen
    Unseen, // clear \Seen
    Move,   // to the folder of the message's current local folder
    Append, // a saved draft, to Drafts
};

// Queues the change for a message of an account with a mail server; does nothing for local mailboxes,
// and for messages the mail server does not have (except Append).
void queueRemoteChange(Connection &writer, std::int64_t messageId, RemoteChange change);

// Queues the removal from the mail server of a message about to be deleted here for good.
void queueRemoteExpunge(Connection &writer, std::int64_t messageId);

// The account ids with changes due now.
std::vector<std::int64_t> accountsWithDueChanges(Connection &reader, std::int64_t nowMillis);

// Applies the account's due changes in order. Stops at the first failure to reach the server (throws
// MailTransportError after scheduling a retry with a growing wait); a change the server refuses is dropped.
// foldersByRole maps "inbox", "archive", ... to the server's folder names.
void applyRemoteChanges(Database &database, const std::string &dataDir, std::int64_t accountId,
                        RemoteMailbox &mailbox, const std::map<std::string, std::string> &foldersByRole);

} // namespace roruvidor::server
