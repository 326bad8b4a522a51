// GET /app/version: the newest client release, for every caller, signed in or not.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerReleaseRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
