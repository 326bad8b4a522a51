// Demo data of the settings side for --seed-demo: trust lists, storage files (and the notifications they
// bring), plans, the release file and audit entries that say what was seeded. Every function may run
// again on a seeded data dir and then adds nothing.
#pragma once

#include <cstdint>

namespace roruvidor::server {

class Database;
struct ServerContext;

// Trusted domains and verified companies. Run it before demo mail is analysed: verification levels and
// brand warnings are computed against these lists.
void seedDemoTrustLists(Database &database);

// Storage files, plans, the default app-version.json and the audit entries, for the two demo users.
void seedDemoSettings(ServerContext &server, std::int64_t demoUserId, std::int64_t adminUserId);

} // namespace roruvidor::server
