// Writing mail: send, save draft, reply, reply to all and forward. Sent mail addressed to a linked
// account of a local user is also delivered to that user's inbox and analysed there.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerComposeRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
