// Wall-clock time as the server stores it (milliseconds since the Unix epoch) and as it sends it (ISO 8601).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

std::int64_t nowMillis();

// "2024-05-01T09:30:00Z": UTC, whole seconds, the form every client reads.
std::string isoFromMillis(std::int64_t millis);

// Reads "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" with an optional fraction and "Z" or "+HH:MM" offset.
std::optional<std::int64_t> millisFromIso(std::string_view text);

} // namespace roruvidor::server
