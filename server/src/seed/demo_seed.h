// The demo data of --seed-demo: users, mail, trust lists and the rest. Runs before the server listens,
// and must be safe to run again on a seeded data dir.
#pragma once

namespace roruvidor::server {

struct ServerContext;

void seedDemoData(ServerContext &server);

} // namespace roruvidor::server
