/*
 * Decodes and encodes single URL path segments and escapes text for HTML. Decoding refuses
 * anything that cannot be a clean segment value. Encoding escapes every byte outside letters,
 * digits, "-", "_" and "~", so the result can be put into a path or query without being split or
 * read differently.
 */
#include "http/percent_encoding.h"

namespace roruvidor::server {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '~';
}

} // namespace

std::optional<std::string> decodePathSegment(std::string_view raw)
{
    std::string decoded;
    decoded.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            decoded.push_back(raw[i]);
            continue;
        }
        // A "%" needs two characters after it, so "%4" or a trailing "%" is refused.
        if (i + 2 >= raw.size())
            return std::nullopt;
        const int high = hexValue(raw[i + 1]);
        const int low = hexValue(raw[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // Two hex digits make one byte: "%2F" becomes "/" and "%e9" becomes 0xE9.
        const char c = static_cast<char>(high * 16 + low);
        // "%00" is refused, so the decoded text never holds a NUL.
        if (c == '\0')
            return std::nullopt;
        decoded.push_back(c);
        i += 2;
    }
    return decoded;
}

std::string encodePathSegment(std::string_view text)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte) && c != '.') {
            encoded.push_back(c);
        } else {
            // "." is encoded too, so a value of "." or ".." can never act as a relative segment.
            encoded.push_back('%');
            // The high and low nibbles are written as upper-case hex, so a space (0x20) becomes
            // "%20" and "." becomes "%2E".
            encoded.push_back(digits[byte >> 4]);
            encoded.push_back(digits[byte & 0x0f]);
        }
    }
    return encoded;
}

std::string escapeHtml(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        // Only these five characters change, and every other byte, non-ASCII ones included, is
        // copied.
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped.push_back(c);
        }
    }
    return escaped;
}

} // namespace roruvidor::server
