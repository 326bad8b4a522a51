// Every endpoint group of the server. A new group adds its register function to route_groups.cpp.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerAllRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
