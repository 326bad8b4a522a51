// Passwords are kept only as libsodium crypto_pwhash_str hashes (Argon2id, interactive limits).
#pragma once

#include <string>
#include <string_view>

namespace roruvidor::server {

std::string hashPassword(std::string_view password);

bool verifyPassword(std::string_view hash, std::string_view password);

// Spends the time of one verification, so an unknown address answers as slowly as a wrong password.
void burnPasswordCheckTime(std::string_view password);

} // namespace roruvidor::server
