/*
 * Wraps libsodium's string-format hashing and adds a decoy check that does the same work when no
 * stored hash exists.
 */
#include "auth/password_hasher.h"

#include "util/secure_random.h"

#include <sodium.h>
#include <stdexcept>

namespace roruvidor::server {

std::string hashPassword(std::string_view password)
{
    ensureSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool verifyPassword(std::string_view hash, std::string_view password)
{
    ensureSodium();
    // The verify call needs a NUL-terminated C string, which a string_view does not promise.
    const std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

void burnPasswordCheckTime(std::string_view password)
{
    // Hashed once, on first use, from a random password; the verification result is ignored.
    static const std::string decoy = hashPassword(randomToken(16));
    verifyPassword(decoy, password);
}

} // namespace roruvidor::server
