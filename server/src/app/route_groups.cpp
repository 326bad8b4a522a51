#include "app/route_groups.h"

#include "admin/admin_routes.h"
#include "auth/auth_routes.h"
#include "billing/billing_routes.h"
#include "notifications/notification_routes.h"
#include "release/release_routes.h"
#include "storage/storage_routes.h"
#include "trust/trust_routes.h"

namespace roruvidor::server {

void registerAllRoutes(Router &router, ServerContext &server)
{
    registerAuthRoutes(router, server);
    registerNotificationRoutes(router, server);
    registerBillingRoutes(router, server);
    registerStorageRoutes(router, server);
    registerTrustRoutes(router, server);
    registerAdminRoutes(router, server);
    registerReleaseRoutes(router, server);
}

} // namespace roruvidor::server
