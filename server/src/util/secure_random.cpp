/*
 * Wraps libsodium for tokens, digests and comparisons. Each public function first calls
 * ensureSodium, which runs sodium_init once even across threads. It then draws random bytes or
 * hashes the input and encodes the result as URL-safe Base64 or lower-case hex.
 */
#include "util/secure_random.h"

#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <vector>

namespace roruvidor::server {

namespace {

std::string toHex(const unsigned char *bytes, std::size_t length)
{
    // One extra byte for the terminating NUL that sodium_bin2hex writes; pop_back removes it
    // afterwards.
    std::string hex(length * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, length);
    hex.pop_back();
    return hex;
}

} // namespace

void ensureSodium()
{
    static std::once_flag once;
    // If sodium_init fails, the exception leaves the once_flag unset, so the next call tries
    // again.
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
    });
}

std::string randomToken(std::size_t byteCount)
{
    ensureSodium();
    std::vector<unsigned char> bytes(byteCount);
    randombytes_buf(bytes.data(), bytes.size());
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    // The encoded length includes room for a NUL, and resizing at the first NUL trims it: 32 bytes
    // become 43 characters.
    std::string text(sodium_base64_ENCODED_LEN(byteCount, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), variant);
    text.resize(text.find('\0'));
    return text;
}

std::string tokenDigest(std::string_view token)
{
    ensureSodium();
    unsigned char digest[crypto_generichash_BYTES];
    // Unkeyed BLAKE2b with libsodium's default output of 32 bytes, giving 64 hex characters.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char *>(token.data()),
                       token.size(), nullptr, 0);
    return toHex(digest, sizeof digest);
}

std::string sha256Hex(std::string_view bytes)
{
    ensureSodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
    return toHex(digest, sizeof digest);
}

bool constantTimeEquals(std::string_view left, std::string_view right)
{
    ensureSodium();
    // Sizes are compared openly first; only equal-length contents go through the constant-time
    // comparison.
    return left.size() == right.size() && sodium_memcmp(left.data(), right.data(), left.size()) == 0;
}

} // namespace roruvidor::server
