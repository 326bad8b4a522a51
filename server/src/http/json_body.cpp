/*
 * Parses a request body into a JSON object with a parser callback that watches nesting and counts
 * values as they are read, and that aborts by throwing so that an oversized document is refused
 * before it is built further.
 */
#include "http/json_body.h"

#include "http/http_error.h"

namespace roruvidor::server {

namespace {

// Thrown from the parser's callback to stop at the first value over a limit.
struct OverLimit
{
    const char *message;
};

} // namespace

nlohmann::json parseJsonBody(std::string_view body, const JsonBodyLimits &limits)
{
    using Event = nlohmann::json::parse_event_t;
    std::size_t values = 0;
    const auto guard = [&](int depth, Event event, const nlohmann::json &) {
        // The outermost bracket opens at depth 0, so a maxDepth of 32 allows 32 nested levels and
        // refuses a bracket opened at depth 32.
        if ((event == Event::object_start || event == Event::array_start) && depth >= limits.maxDepth)
            throw OverLimit{"The request body nests too deeply."};
        // Each scalar, object and array counts once, and keys do not count.
        if ((event == Event::value || event == Event::object_start || event == Event::array_start) &&
            ++values > limits.maxValues)
            throw OverLimit{"The request body holds too many values."};
        return true;
    };
    nlohmann::json parsed;
    try {
        // With exceptions off, bad syntax yields a discarded value instead of throwing, so only
        // OverLimit escapes the parse.
        parsed = nlohmann::json::parse(body.begin(), body.end(), guard, false);
    } catch (const OverLimit &over) {
        throw HttpError::badRequest(over.message);
    }
    if (parsed.is_discarded())
        throw HttpError::badRequest("The request body is not valid JSON.");
    if (!parsed.is_object())
        throw HttpError::badRequest("The request body must be a JSON object.");
    return parsed;
}

} // namespace roruvidor::server
