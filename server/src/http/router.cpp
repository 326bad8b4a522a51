/*
 * Compiles route patterns into segment lists and matches request paths against them. add splits a
 * pattern, marks "{name}" segments as placeholders, counts literal segments and refuses a second
 * route with the same method and shape. match compares raw segments, keeps the fitting route of
 * the requested method with the most literals, and decodes only that route's placeholder values.
 * Both go through splitPath, so patterns and paths obey the same segment rules.
 */
#include "http/router.h"

#include "http/percent_encoding.h"

#include <stdexcept>

namespace roruvidor::server {

const char *methodName(HttpMethod method)
{
    switch (method) {
    case HttpMethod::Get:
        return "GET";
    case HttpMethod::Post:
        return "POST";
    case HttpMethod::Put:
        return "PUT";
    case HttpMethod::Patch:
        return "PATCH";
    case HttpMethod::Delete:
        return "DELETE";
    }
    return "GET";
}

std::optional<std::vector<std::string_view>> splitPath(std::string_view rawPath)
{
    std::vector<std::string_view> segments;
    // "" and "/" are the root with no segments; any other path must start with '/'.
    if (rawPath.empty() || rawPath == "/")
        return segments;
    if (rawPath.front() != '/')
        return std::nullopt;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = rawPath.find('/', start);
        // The segments are views into rawPath and are valid only while the caller's string lives.
        // Example: "/mail/42" gives {"mail", "42"}, while "/mail//42" and "/mail/" give nullopt.
        const std::string_view segment =
            rawPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty())
            return std::nullopt;
        segments.push_back(segment);
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return segments;
}

void Router::add(Route route)
{
    const auto split = splitPath(route.pattern);
    if (!split)
        throw std::logic_error("bad route pattern " + route.pattern);
    Compiled compiled;
    for (const std::string_view segment : *split) {
        // Requires more than two characters, so "{}" stays a literal segment.
        const bool isPlaceholder = segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
        compiled.placeholder.push_back(isPlaceholder);
        // Copied into strings here, before route is moved, because the views point into
        // route.pattern.
        compiled.segments.emplace_back(isPlaceholder ? segment.substr(1, segment.size() - 2) : segment);
        if (!isPlaceholder)
            ++compiled.literalCount;
    }
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        const Compiled &other = m_compiled[i];
        if (m_routes[i].method != route.method || other.segments.size() != compiled.segments.size())
            continue;
        bool same = true;
        for (std::size_t s = 0; s < compiled.segments.size() && same; ++s) {
            // Placeholder names are ignored: "/mail/{id}" and "/mail/{messageId}" clash, while
            // "/mail/{id}" and "/mail/inbox" do not.
            same = other.placeholder[s] == compiled.placeholder[s] &&
                   (compiled.placeholder[s] || other.segments[s] == compiled.segments[s]);
        }
        if (same)
            throw std::logic_error(std::string("route registered twice: ") + methodName(route.method) + " " +
                                   route.pattern);
    }
    m_routes.push_back(std::move(route));
    m_compiled.push_back(std::move(compiled));
}

RouteMatch Router::match(HttpMethod method, std::string_view rawPath) const
{
    RouteMatch result;
    const auto split = splitPath(rawPath);
    if (!split)
        return result;
    const std::vector<std::string_view> &segments = *split;
    int bestScore = -1;
    for (std::size_t i = 0; i < m_routes.size(); ++i) {
        const Compiled &compiled = m_compiled[i];
        if (compiled.segments.size() != segments.size())
            continue;
        bool fits = true;
        for (std::size_t s = 0; s < segments.size() && fits; ++s)
            fits = compiled.placeholder[s] || compiled.segments[s] == segments[s];
        if (!fits)
            continue;
        // The path fits another method's route, so a result that never reaches Found reports
        // MethodNotAllowed instead of NotFound. A Found outcome is never downgraded.
        if (m_routes[i].method != method) {
            if (result.outcome == RouteMatch::Outcome::NotFound)
                result.outcome = RouteMatch::Outcome::MethodNotAllowed;
            continue;
        }
        // A literal segment beats a placeholder: GET /mail/inbox is the folder, not a message id.
        if (compiled.literalCount <= bestScore)
            continue;
        // Reaching here means this route has strictly more literals than the best so far, so among
        // equal counts the earlier registered route stays.
        PathParams params;
        bool decoded = true;
        for (std::size_t s = 0; s < segments.size() && decoded; ++s) {
            if (!compiled.placeholder[s])
                continue;
            auto value = decodePathSegment(segments[s]);
            // A value that fails to decode, or decodes to nothing, rejects only this route. The
            // loop goes on and may keep an earlier best or find another route.
            if (!value || value->empty()) {
                decoded = false;
                break;
            }
            params.emplace(compiled.segments[s], std::move(*value));
        }
        if (!decoded)
            continue;
        bestScore = compiled.literalCount;
        result.outcome = RouteMatch::Outcome::Found;
        result.route = &m_routes[i];
        result.params = std::move(params);
    }
    return result;
}

} // namespace roruvidor::server
