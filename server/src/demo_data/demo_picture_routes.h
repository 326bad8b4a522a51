// GET /demo/pictures/{name}: the demo newsletter's pictures, for every caller, signed in or not.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerDemoPictureRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
