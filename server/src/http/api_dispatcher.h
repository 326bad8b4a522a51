// The HTTP layer between cpp-httplib and the routes: finds the route under /api/v1, checks the token and
// the administrator flag, applies the rate limit, reads and parses the body within its limit, runs the
// handler, turns every failure into {"message": ...}, and writes the audit entry of a changing request.
#pragma once

#include "http/large_body_slots.h"
#include "http/route.h"
#include "http/router.h"

#include <httplib.h>
#include <string>

namespace roruvidor::server {

struct ServerContext;

inline constexpr const char *apiPrefix = "/api/v1";

class ApiDispatcher
{
public:
    ApiDispatcher(const Router &router, ServerContext &server);

    // Registers the catch-all handlers and the error and exception handlers on the server.
    void install(httplib::Server &server);

    // Answers one request, as the installed handlers do; `reader` is null when cpp-httplib has read the
    // body into the request already (the fuzz harness calls it directly, without a connection).
    void dispatch(HttpMethod method, const httplib::Request &request, httplib::Response &response,
                  const httplib::ContentReader *reader) const;

private:
    void runRoute(HttpMethod method, const Route &route, PathParams params, const httplib::Request &request,
                  httplib::Response &response, const httplib::ContentReader *reader) const;
    void audit(const class RequestContext &context, int status, const std::string &failure) const;

    const Router &m_router;
    ServerContext &m_server;
    mutable LargeBodySlots m_largeBodies;
};

// Writes {"message": message} with the status.
void replyError(httplib::Response &response, int status, const std::string &message);

// The bearer token of the Authorization header, or empty.
std::string bearerToken(const httplib::Request &request);

} // namespace roruvidor::server
