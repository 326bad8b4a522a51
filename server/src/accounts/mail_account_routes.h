// Linked mail accounts: list, create or update from the sign-in form, removal with their messages, and
// sync, which imports the new .eml files of DATA_DIR/inbox-drop/<account address>/.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

void registerMailAccountRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
