// The signed-in user's notifications: the list, the unread count and marking one read.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerNotificationRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
