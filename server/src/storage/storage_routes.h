// The signed-in user's storage: upload, quota, list, delete, download, and the public download link that
// recipients open without an account.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

// Also clears what an interrupted earlier run left in the storage dir.
void registerStorageRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
