// Sender and domain reputation, scam reports (which lower both) and the reporter's history, and the
// pre-send analysis of a draft.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerReputationRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
