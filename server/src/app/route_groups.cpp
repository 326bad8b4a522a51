#include "app/route_groups.h"

#include "auth/auth_routes.h"

namespace roruvidor::server {

void registerAllRoutes(Router &router, ServerContext &server)
{
    registerAuthRoutes(router, server);
}

} // namespace roruvidor::server
