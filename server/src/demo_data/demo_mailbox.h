// Stores the demo messages in a user's mailbox and the demo scam reports that shape the senders'
// reputation. Messages are stored once per account; a seeded account is left as it is.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace roruvidor::server {

struct ServerContext;

struct DemoMailbox
{
    std::int64_t userId = 0;
    std::int64_t accountId = 0;
    std::string address;
    std::string displayName;
};

// Stores every message of demoMessages() with its attachment files; returns the new message ids (none
// when the account already holds seeded mail). The messages are left for the analyser.
std::vector<std::int64_t> storeDemoMessages(ServerContext &server, const DemoMailbox &mailbox);

// Scam reports by the demo users on their seeded mail, with the reputation they lower, the reporters'
// notifications and the administrator's reviews. Added once; run it before the analysis so the
// community counts show in the results.
void seedDemoReports(ServerContext &server, const DemoMailbox &user, const DemoMailbox &admin);

} // namespace roruvidor::server
