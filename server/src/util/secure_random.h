// Random opaque tokens and their one-way digests. Only digests are stored, so a copy of the database
// does not hand out live sessions, states or links.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace roruvidor::server {

// Initialises libsodium once; every function here calls it, so callers never have to.
void ensureSodium();

// byteCount random bytes as URL-safe Base64 without padding (usable as one path segment).
std::string randomToken(std::size_t byteCount = 32);

// BLAKE2b-256 of the token, in lower-case hex.
std::string tokenDigest(std::string_view token);

// Lower-case hex SHA-256 of arbitrary bytes (file fingerprints).
std::string sha256Hex(std::string_view bytes);

// Compares without leaking the position of the first difference.
bool constantTimeEquals(std::string_view left, std::string_view right);

} // namespace roruvidor::server
