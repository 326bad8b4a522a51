// POST /auth/login, /auth/refresh, /auth/logout and GET /users/me.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerAuthRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
