// The administrators' endpoints: users, the audit log, the scam-report review queue, scam statistics,
// operations status and the dashboard counters. Every route answers 403 to other users.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerAdminRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
