// Provider sign-in: the provider list, starting a sign-in (a state and the consent page's address), the
// demo provider's consent page with Approve and Deny, and polling a state until it completes.
#pragma once

namespace roruvidor::server {

class Router;
struct ServerContext;

inline constexpr long long oauthStateLifetimeMillis = 5 * 60 * 1000;

void registerOAuthRoutes(Router &router, ServerContext &server);

} // namespace roruvidor::server
