// Plans, the signed-in user's subscription and the simulated checkout that changes plan and quota.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerBillingRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
