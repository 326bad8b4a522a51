// Percent-encoding of single path segments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

// Decodes %XY escapes ("+" stays "+"); nullopt for a malformed escape or a decoded NUL byte.
std::optional<std::string> decodePathSegment(std::string_view raw);

// Encodes everything outside the unreserved set, so the result is always exactly one segment.
std::string encodePathSegment(std::string_view text);

// Encodes a query value (the same unreserved set).
inline std::string encodeQueryValue(std::string_view text)
{
    return encodePathSegment(text);
}

// Escapes &, <, >, " and ' for HTML text and attribute values.
std::string escapeHtml(std::string_view text);

} // namespace roruvidor::server
