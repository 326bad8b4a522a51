/*
 * Registers the public version route, which replies with the checked release file and lets
 * readReleaseInfo's 404 and 500 errors reach the caller.
 */
#include "release/release_routes.h"

#include "app/server_context.h"
#include "http/request_context.h"
#include "release/release_info.h"

namespace roruvidor::server {

void registerReleaseRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/app/version", Access::Public, {}, [](RequestContext &context) {
                    context.replyJson(readReleaseInfo(context.server().dataDir()));
                }});
}

} // namespace roruvidor::server
