// Parses a request's JSON body into a document, refusing shapes that cost far more memory than their
// bytes: a document grows to many times its text (32 MiB of "[" took gigabytes), so the nesting depth and
// the number of values are bounded while parsing, before the document is built any further.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

namespace roruvidor::server {

struct JsonBodyLimits
{
    int maxDepth = 32;
    std::size_t maxValues = 20'000;
};

// The parsed object; a 400 HttpError for text that is not JSON, not an object, nests deeper than
// maxDepth or holds more than maxValues values.
nlohmann::json parseJsonBody(std::string_view body, const JsonBodyLimits &limits = {});

} // namespace roruvidor::server
