// The trust lists: trusted domains and verified companies. Every signed-in user reads them (they feed the
// message analysis and the settings panel); only administrators change them.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerTrustRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
