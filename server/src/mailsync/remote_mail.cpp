/*
 * Connects linked accounts to their mail servers and runs every exchange with them. A user's sync
 * and the background worker both read the stored servers and sealed login through accessOf, take
 * an AccountLock, and push queued changes with applyRemoteChanges before any new mail is read. The
 * worker thread (run) wakes at least once a second, or on wake(), or when an IDLE watcher thread
 * adds its account to m_due. It then runs a full sync for accounts due one and a changes-only run
 * for accounts that only have queued changes.
 */
#include "mailsync/remote_mail.h"

#include "app/server_options.h"
#include "db/database.h"
#include "http/http_error.h"
#include "mail/analysis_queue.h"
#include "mail/spam_learning.h"
#include "mailsync/folder_roles.h"
#include "mailsync/remote_changes.h"
#include "mailsync/stored_mail_servers.h"
#include "mailsync/sync_lease.h"
#include "mailtransport/imap_mailbox.h"
#include "mailtransport/mail_transport_error.h"
#include "mailtransport/smtp_submission.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace roruvidor::server {

namespace {

// Names reserved for testing and documentation (RFC 2606, RFC 6761) have no mail servers in DNS.
bool reservedName(std::string_view name)
{
    // Trailing dots of a fully qualified name are dropped first, so "imap.test." is checked as
    // "imap.test" and matches ".test".
    while (!name.empty() && name.back() == '.')
        name.remove_suffix(1);
    // Each suffix includes its leading dot, so a name matches only by whole labels, such as
    // "mail.invalid" but not "mailinvalid".
    constexpr std::array suffixes{".test",  ".example",     ".invalid",     ".localhost",
                                  ".local", ".example.com", ".example.net", ".example.org"};
    for (const std::string_view suffix : suffixes) {
        if (name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
            return true;
    }
    return false;
}

MailServerFinder makeFinder(const ServerOptions &options)
{
    const bool dns = options.dnsDiscovery;
    // The lambda captures only the flag, by value, so SRV lookups never read options; it returns
    // no records, without a query, when discovery is off or the name is reserved.
    return MailServerFinder(options.providers, [dns](const std::string &name) {
        return dns && !reservedName(name) ? lookupSrv(name) : std::vector<SrvRecord>{};
    });
}

// An explicit mailKeyFile wins; otherwise the key is mail.key in the data directory.
std::filesystem::path keyFileOf(const ServerOptions &options)
{
    return options.mailKeyFile.empty() ? options.dataDir / "mail.key" : options.mailKeyFile;
}

} // namespace

HttpError mailServerHttpError(const MailTransportError &error)
{
    // Only these three kinds get their own status; every other kind, such as Tls or Protocol,
    // falls to 502.
    switch (error.kind()) {
    case MailTransportError::Kind::LoginRefused:
    case MailTransportError::Kind::RecipientRefused:
        return HttpError::badRequest(error.what());
    case MailTransportError::Kind::TimedOut:
        return {504, error.what()};
    default:
        return {502, error.what()};
    }
}

// One sync or change run per mailbox at a time: among this instance's threads, and among the instances on
// the database through the mailbox's lease.
class RemoteMail::AccountLock
{
public:
    // How long a user's sync waits for another instance's to end.
    static constexpr std::chrono::seconds otherInstanceWait{30};

    // Works in two stages: first the in-process slot in m_busy, waited for without limit while
    // another thread here runs the account, then the database lease. With wait false the deadline
    // is now, so the lease is claimed once; with wait true it is retried every 200 ms for up to 30
    // seconds. The slot stays taken until destruction even when no lease was won.
    AccountLock(RemoteMail &owner, std::int64_t accountId, bool wait)
        : m_owner(owner)
        , m_accountId(accountId)
    {
        {
            std::unique_lock lock(m_owner.m_busyMutex);
            m_owner.m_busyChanged.wait(lock, [&] { return !m_owner.m_busy.contains(accountId); });
            m_owner.m_busy.insert(accountId);
        }
        try {
            const auto deadline =
                std::chrono::steady_clock::now() + (wait ? otherInstanceWait : std::chrono::seconds(0));
            // claim runs before the deadline test, so at least one attempt is made even with a
            // zero wait.
            while (!(m_leased = claim()) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } catch (...) {
            leaveBusy();
            throw;
        }
    }
    ~AccountLock()
    {
        if (m_leased) {
            try {
                // A destructor must not throw, so a failed release is caught and left to expire.
                m_owner.m_database.write(
                    [&](Connection &writer) { releaseSyncLease(writer, m_accountId, m_owner.m_instance); });
            } catch (const std::exception &) {
                // The lease runs out by itself.
            }
        }
        // The in-process slot is given back whether or not a lease was held.
        leaveBusy();
    }
    AccountLock(const AccountLock &) = delete;
    AccountLock &operator=(const AccountLock &) = delete;

    // False when another instance holds the mailbox.
    bool leased() const { return m_leased; }

private:
    bool claim()
    {
        const std::int64_t now = nowMillis();
        // With now at 1,000,000 ms, until is 1,600,000 (ten minutes later).
        const std::int64_t until = now + std::chrono::milliseconds(syncLeaseLength).count();
        return m_owner.m_database.write([&](Connection &writer) {
            return claimSyncLease(writer, m_accountId, m_owner.m_instance, now, until);
        });
    }
    void leaveBusy()
    {
        {
            std::lock_guard lock(m_owner.m_busyMutex);
            m_owner.m_busy.erase(m_accountId);
        }
        // Notified after the mutex is released; waiters for different accounts share one condition
        // variable, so all must wake to recheck their own id.
        m_owner.m_busyChanged.notify_all();
    }

    RemoteMail &m_owner;
    std::int64_t m_accountId;
    bool m_leased = false;
};

// m_instance is a new random token for each RemoteMail object, so instances on one database hold
// leases under different names. MailboxSecrets gets true as its second argument exactly when the
// default key path is used.
RemoteMail::RemoteMail(Database &database, AnalysisQueue &analysisQueue, const ServerOptions &options)
    : m_database(database)
    , m_analysisQueue(analysisQueue)
    , m_options(options)
    , m_finder(makeFinder(options))
    , m_secrets(keyFileOf(options), options.mailKeyFile.empty())
    , m_instance(randomToken(12))
{}

RemoteMail::~RemoteMail()
{
    stop();
}

std::optional<MailServerSettings> RemoteMail::serversFor(const std::string &address) const
{
    return m_finder.find(address);
}

// Only servers is set; every other connection option keeps its default.
MailConnectOptions RemoteMail::connectOptions(const MailServerSettings &servers) const
{
    MailConnectOptions options;
    options.servers = servers;
    return options;
}

// Constructing the mailbox connects and logs in, throwing on failure; its destructor at the end of
// scope logs out.
void RemoteMail::verifyLogin(const MailServerSettings &servers, const MailboxLogin &login) const
{
    ImapMailbox mailbox(connectOptions(servers), login);
}

// Nothing when the row is missing, has no stored servers (a local mailbox) or has no sealed
// secret.
std::optional<RemoteMail::AccountAccess> RemoteMail::accessOf(std::int64_t accountId) const
{
    struct Stored
    {
        std::string servers;
        std::string username;
        std::optional<std::string> secret;
    };
    const std::optional<Stored> stored = m_database.read([&](Connection &reader) -> std::optional<Stored> {
        Statement row = reader.query(
            "SELECT mail_servers, username, mailbox_secret FROM mail_accounts WHERE id = ?1", accountId);
        if (!row.step())
            return std::nullopt;
        return Stored{row.text(0), row.text(1), row.optionalBlob(2)};
    });
    if (!stored || stored->servers.empty() || !stored->secret)
        return std::nullopt;
    // The dereference holds because readStoredMailServers returns nothing only for empty text,
    // excluded above; unreadable text throws std::runtime_error out of this call.
    return AccountAccess{*readStoredMailServers(stored->servers),
                         {stored->username, m_secrets.open(*stored->secret)}};
}

SyncCounts RemoteMail::sync(const MailAccountRecord &account, bool wait)
{
    // Access is read before locking, so a local mailbox returns empty counts without touching any
    // lease.
    const std::optional<AccountAccess> access = accessOf(account.id);
    if (!access)
        return {};
    AccountLock lock(*this, account.id, wait);
    if (!lock.leased())
        return {};
    ImapMailbox mailbox(connectOptions(access->servers), access->login);
    const std::map<std::string, std::string> byRole = foldersByRole(mailbox.folders());
    // Changes go out before syncMailbox reads the server; if they cannot reach it this throws and
    // no mail is read.
    applyRemoteChanges(m_database, m_options.dataDir.string(), account.id, mailbox, byRole);
    SyncLimits limits;
    limits.newPerFolder = m_options.syncBatch;
    SyncCounts counts =
        syncMailbox(m_database, m_options.dataDir, account, mailbox, access->servers.authservId, limits);
    for (const std::int64_t id : counts.newMessages)
        m_analysisQueue.enqueue(id);
    const std::int64_t userId = account.userId;
    // id and spam are copied into named captures so the queued job owns them after the loop.
    for (const auto &[id, spam] : counts.lessons)
        m_analysisQueue.enqueueLearning([userId, id = id, spam = spam](Connection &writer) {
            learnFromMessage(writer, userId, id, spam);
        });
    return counts;
}

std::optional<RemoteMail::SentCopy> RemoteMail::submit(const AccountAccess &access, const std::string &from,
                                                       const std::vector<std::string> &recipients,
                                                       const std::string &bytes)
{
    const MailConnectOptions options = connectOptions(access.servers);
    // Throws when the message did not go out, before any copy is tried.
    submitMessage(options, access.login, from, recipients, bytes);
    if (access.servers.providerSavesSent)
        return std::nullopt;
    // The message is out: a failure to file its copy must not make it look unsent.
    try {
        ImapMailbox mailbox(options, access.login);
        const auto byRole = foldersByRole(mailbox.folders());
        const auto sent = byRole.find("sent");
        if (sent == byRole.end())
            return std::nullopt;
        // The copy is appended as seen and not a draft; its uid is empty when the server reports
        // none.
        return SentCopy{sent->second, mailbox.append(sent->second, bytes, true, false)};
    } catch (const MailTransportError &) {
        return std::nullopt;
    }
}

void RemoteMail::wake()
{
    {
        // m_woken is set under the mutex so run's wait predicate sees it even when this notify
        // comes before run waits.
        std::lock_guard lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeUp.notify_all();
}

void RemoteMail::start()
{
    // A zero sync interval leaves the worker off; the joinable test makes a second start do
    // nothing.
    if (m_options.syncInterval.count() == 0 || m_worker.joinable())
        return;
    m_worker = std::thread([this] { run(); });
}

void RemoteMail::stop()
{
    m_stopping = true;
    m_wakeUp.notify_all();
    if (m_worker.joinable())
        m_worker.join();
    // Watchers are joined after the worker, the only thread that adds to m_watchers, so the map no
    // longer changes while walked; watchers inside waitForChange notice the flag within 250 ms.
    for (auto &[id, watcher] : m_watchers) {
        if (watcher.joinable())
            watcher.join();
    }
    m_watchers.clear();
}

void RemoteMail::runAccount(std::int64_t accountId, bool fullSync)
{
    try {
        const auto account =
            m_database.read([&](Connection &reader) { return findMailAccountById(reader, accountId); });
        // Accounts with Pending ownership are never synced.
        if (!account || account->ownership == Ownership::Pending)
            return;
        if (fullSync) {
            sync(*account, false);
            return;
        }
        // Changes-only run: the same access check and lease as sync, but no read of new mail.
        const std::optional<AccountAccess> access = accessOf(accountId);
        if (!access)
            return;
        AccountLock lock(*this, accountId, false);
        if (!lock.leased())
            return;
        ImapMailbox mailbox(connectOptions(access->servers), access->login);
        applyRemoteChanges(m_database, m_options.dataDir.string(), accountId, mailbox,
                           foldersByRole(mailbox.folders()));
    } catch (const std::exception &) {
        // A server that cannot be reached now is tried again at the next turn; queued changes keep their
        // retry time.
    }
}

void RemoteMail::updateWatchers()
{
    const std::vector<std::int64_t> accounts = m_database.read([](Connection &reader) {
        std::vector<std::int64_t> ids;
        Statement row = reader.query("SELECT id FROM mail_accounts WHERE mail_servers <> '' AND "
                                     "mailbox_secret IS NOT NULL AND ownership <> 'pending'");
        while (row.step())
            ids.push_back(row.integer(0));
        return ids;
    });
    for (const std::int64_t id : accounts) {
        // Each account id gets at most one watcher thread; entries stay in the map until stop,
        // even after their thread returns.
        if (!m_watchers.contains(id))
            m_watchers.emplace(id, std::thread([this, id] { watchInbox(id); }));
    }
}

void RemoteMail::watchInbox(std::int64_t accountId)
{
    // Returns only on stop or once the account has no access; any error drops the connection and
    // reconnects after 30 seconds or at stop.
    const auto stopping = [this] { return m_stopping.load(); };
    while (!stopping()) {
        try {
            const std::optional<AccountAccess> access = accessOf(accountId);
            if (!access)
                return; // unlinked
            ImapMailbox mailbox(connectOptions(access->servers), access->login);
            mailbox.select("INBOX");
            // Servers end an IDLE after 30 minutes; it is renewed before that.
            while (!stopping()) {
                if (mailbox.waitForChange(std::chrono::minutes(25), stopping)) {
                    {
                        std::lock_guard lock(m_wakeMutex);
                        m_due.insert(accountId);
                        m_woken = true;
                    }
                    m_wakeUp.notify_all();
                } else if (!stopping()) {
                    mailbox.select("INBOX"); // no IDLE on this server, or the time is up: keep it alive
                    std::unique_lock lock(m_wakeMutex);
                    // Only stopping ends this wait early; wake() notifications fail the predicate
                    // and it keeps waiting.
                    m_wakeUp.wait_for(lock, std::chrono::seconds(60), stopping);
                }
            }
        } catch (const std::exception &) {
            std::unique_lock lock(m_wakeMutex);
            m_wakeUp.wait_for(lock, std::chrono::seconds(30), stopping);
        }
    }
}

void RemoteMail::run()
{
    // Start times of full syncs by this worker, in memory only, so an attempt counts even when it
    // does not change last_synced_at.
    std::map<std::int64_t, std::int64_t> lastFullSync;
    while (!m_stopping) {
        std::set<std::int64_t> due;
        {
            std::unique_lock lock(m_wakeMutex);
            // m_woken is reset and the watchers' accounts taken in one step under the mutex, so no
            // report is lost between them.
            m_wakeUp.wait_for(lock, std::chrono::seconds(1), [this] { return m_woken || m_stopping.load(); });
            m_woken = false;
            due.swap(m_due);
        }
        if (m_stopping)
            break;
        try {
            updateWatchers();
            const std::int64_t now = nowMillis();
            const std::int64_t interval =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_options.syncInterval).count();
            const auto [changes, synced] = m_database.read([&](Connection &reader) {
                std::vector<std::pair<std::int64_t, std::int64_t>> accounts;
                Statement row = reader.query(
                    "SELECT id, COALESCE(last_synced_at, 0) FROM mail_accounts "
                    "WHERE mail_servers <> '' AND mailbox_secret IS NOT NULL AND ownership <> 'pending'");
                while (row.step())
                    accounts.emplace_back(row.integer(0), row.integer(1));
                return std::pair{accountsWithDueChanges(reader, now), accounts};
            });
            for (const auto &[id, lastSynced] : synced) {
                // Due when the later of both sync times is at least one interval old: with a
                // 300,000 ms interval and a last sync at 1,000,000, the account is due from
                // 1,300,000.
                if (now - std::max(lastSynced, lastFullSync[id]) >= interval)
                    due.insert(id);
            }
            for (const std::int64_t id : due) {
                // Recorded before the run, so a failing sync is not retried every second but an
                // interval later.
                lastFullSync[id] = now;
                runAccount(id, true);
            }
            for (const std::int64_t id : changes) {
                // A full sync already applies queued changes, so accounts synced this turn are
                // skipped.
                if (!due.contains(id))
                    runAccount(id, false);
            }
        } catch (const std::exception &) {
            // The database is busy or the server is stopping: the next turn tries again.
        }
    }
}

} // namespace roruvidor::server
