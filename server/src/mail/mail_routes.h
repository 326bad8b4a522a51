// Reading mail and changing one message: folder pages, detail with analysis, read state, moves,
// deletion and attachment download.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerMailRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
