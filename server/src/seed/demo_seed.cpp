#include "seed/demo_seed.h"

#include "accounts/mail_accounts.h"
#include "app/server_context.h"
#include "audit/audit_log.h"
#include "db/database.h"
#include "demo_data/demo_accounts.h"
#include "demo_data/demo_drop_files.h"
#include "demo_data/demo_mailbox.h"
#include "demo_data/settings_demo_data.h"
#include "mail/message_analysis.h"

namespace roruvidor::server {

namespace {

DemoMailbox linkedMailbox(Database &database, std::int64_t userId, const std::string &address)
{
    return database.write([&](Connection &writer) {
        Statement user = writer.query("SELECT display_name FROM users WHERE id = ?1", userId);
        user.step();
        const std::string name = user.text(0);
        const MailAccountRecord account = linkMailAccount(writer, userId, address, "", "", "password", true);
        return DemoMailbox{userId, account.id, address, name};
    });
}

} // namespace

void seedDemoData(ServerContext &server)
{
    const DemoUsers users = ensureDemoUsers(server.database, server.dataDir());
    // Verification levels and brand warnings are computed against the trust lists.
    seedDemoTrustLists(server.database);

    const DemoMailbox user = linkedMailbox(server.database, users.demoUserId, demoUserAddress);
    const DemoMailbox admin = linkedMailbox(server.database, users.adminUserId, demoAdminAddress);

    std::vector<std::int64_t> stored;
    for (const DemoMailbox &mailbox : {user, admin}) {
        const std::vector<std::int64_t> ids = storeDemoMessages(server, mailbox);
        // The drop files come with the mailbox, once: re-made later they would carry a new date and be
        // imported a second time.
        if (!ids.empty() && writeDemoDropFiles(server.dataDir(), mailbox.address) > 0) {
            server.database.write([&](Connection &writer) {
                AuditEntry entry;
                entry.action = "DEMO_SEED";
                entry.details = {{"part", "inbox drop"}, {"address", mailbox.address}};
                writeAuditEntry(writer, entry);
            });
        }
        stored.insert(stored.end(), ids.begin(), ids.end());
    }
    seedDemoReports(server, user, admin);

    // Analysed before the server answers, so the demo mailbox shows real results at once; mail that
    // arrives later (sends, syncs) goes through the queue and its pending state.
    for (const std::int64_t id : stored)
        analyzeStoredMessage(server.database, id);

    seedDemoSettings(server, users.demoUserId, users.adminUserId);
}

} // namespace roruvidor::server
