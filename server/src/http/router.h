// Matches a raw request path against the registered routes. Matching runs on the raw, still encoded
// segments, so an encoded "/" inside a value never splits it; each captured value is decoded afterwards.
#pragma once

#include "http/route.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace roruvidor::server {

using PathParams = std::unordered_map<std::string, std::string>;

struct RouteMatch
{
    enum class Outcome
    {
        Found,
        NotFound,
        MethodNotAllowed
    };
    Outcome outcome = Outcome::NotFound;
    const Route *route = nullptr;
    PathParams params;
};

class Router
{
public:
    // Throws std::logic_error when the same method and pattern shape are registered twice.
    void add(Route route);

    // rawPath is the path part of the request target, after the /api/v1 prefix ("/mail/42").
    RouteMatch match(HttpMethod method, std::string_view rawPath) const;

    const std::vector<Route> &routes() const { return m_routes; }

private:
    struct Compiled
    {
        std::vector<std::string> segments; // literal text, or the parameter name for placeholders
        std::vector<bool> placeholder;
        int literalCount = 0;
    };

    std::vector<Route> m_routes;
    std::vector<Compiled> m_compiled;
};

// Splits "/a/b/c" into {"a", "b", "c"}; nullopt for an empty segment ("//" or a trailing "/").
std::optional<std::vector<std::string_view>> splitPath(std::string_view rawPath);

} // namespace roruvidor::server
