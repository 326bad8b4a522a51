/*
 * Registers every built-in endpoint group on one router, each through its own register function,
 * all given the same router and server context. Each call runs once, in the fixed order below, so
 * routes reach the router in that order. ServerCore calls this before adding any extra routes and
 * before building the dispatcher over the router.
 */
#include "app/route_groups.h"

#include "accounts/mail_account_routes.h"
#include "admin/admin_routes.h"
#include "auth/auth_routes.h"
#include "billing/billing_routes.h"
#include "demo_data/demo_picture_routes.h"
#include "mail/compose_routes.h"
#include "mail/mail_routes.h"
#include "notifications/notification_routes.h"
#include "oauth/oauth_routes.h"
#include "release/release_routes.h"
#include "reputation/reputation_routes.h"
#include "storage/storage_routes.h"
#include "trust/trust_routes.h"

namespace roruvidor::server {

void registerAllRoutes(Router &router, ServerContext &server)
{
    registerAuthRoutes(router, server);
    registerMailAccountRoutes(router, server);
    registerOAuthRoutes(router, server);
    registerMailRoutes(router, server);
    registerComposeRoutes(router, server);
    registerReputationRoutes(router, server);
    registerNotificationRoutes(router, server);
    registerBillingRoutes(router, server);
    registerStorageRoutes(router, server);
    registerTrustRoutes(router, server);
    registerAdminRoutes(router, server);
    registerReleaseRoutes(router, server);
    registerDemoPictureRoutes(router, server);
}

} // namespace roruvidor::server
