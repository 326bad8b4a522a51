// The mail servers behind linked accounts: finding them, checking a login, keeping the password sealed,
// syncing (by request and in the background, with IMAP IDLE on the inbox), pushing queued changes back
// and submitting sent mail. One run per account at a time, whoever asks.
#pragma once

#include "mailservers/mail_server_finder.h"
#include "mailsync/mailbox_secrets.h"
#include "mailsync/mailbox_sync.h"
#include "mailtransport/mailbox_login.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace roruvidor::server {

class AnalysisQueue;
class Database;
class HttpError;
class MailTransportError;
struct ServerOptions;

// The answer a route gives for a mail server's failure: 400 for a refused login or recipient, 504 for a
// time-out, 502 for the rest; the message names the host.
HttpError mailServerHttpError(const MailTransportError &error);

class RemoteMail
{
public:
    struct AccountAccess
    {
        MailServerSettings servers;
        MailboxLogin login;
    };

    RemoteMail(Database &database, AnalysisQueue &analysisQueue, const ServerOptions &options);
    ~RemoteMail();
    RemoteMail(const RemoteMail &) = delete;
    RemoteMail &operator=(const RemoteMail &) = delete;

    // The servers of an address, or nothing for a local mailbox.
    std::optional<MailServerSettings> serversFor(const std::string &address) const;
    MailConnectOptions connectOptions(const MailServerSettings &servers) const;
    // Logs in to the IMAP server and out again; throws MailTransportError.
    void verifyLogin(const MailServerSettings &servers, const MailboxLogin &login) const;
    std::string sealPassword(const std::string &password) const { return m_secrets.seal(password); }

    // An account's servers and login; nothing for a local mailbox.
    std::optional<AccountAccess> accessOf(std::int64_t accountId) const;

    // Pushes the account's queued changes, then reads new mail; throws MailTransportError. While another
    // server instance talks to the mailbox it waits for that instance (a while) when wait is true, and
    // otherwise does nothing.
    SyncCounts sync(const MailAccountRecord &account, bool wait = true);

    // Submits a message and files the sent copy (unless the provider does); answers the copy's place on
    // the server when it was appended. Throws MailTransportError when the message did not go out.
    struct SentCopy
    {
        std::string folder;
        std::optional<std::uint32_t> uid;
    };
    std::optional<SentCopy> submit(const AccountAccess &access, const std::string &from,
                                   const std::vector<std::string> &recipients, const std::string &bytes);

    // Changes were queued: the worker applies them soon.
    void wake();
    // Starts the background worker (periodic sync, IDLE watchers, the change queue).
    void start();
    void stop();

private:
    class AccountLock;
    void run();
    void runAccount(std::int64_t accountId, bool fullSync);
    void watchInbox(std::int64_t accountId);
    void updateWatchers();

    Database &m_database;
    AnalysisQueue &m_analysisQueue;
    const ServerOptions &m_options;
    MailServerFinder m_finder;
    MailboxSecrets m_secrets;
    // Names this instance's leases on mailboxes (mailsync/sync_lease.h).
    const std::string m_instance;

    std::mutex m_busyMutex;
    std::condition_variable m_busyChanged;
    std::set<std::int64_t> m_busy;

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeUp;
    bool m_woken = false;
    std::set<std::int64_t> m_due; // accounts whose inbox changed (IDLE)
    std::atomic<bool> m_stopping{false};
    std::thread m_worker;
    std::map<std::int64_t, std::thread> m_watchers;
};

} // namespace roruvidor::server
