/*
 * Reads a request's Content-Length header as an unsigned 64-bit count, and refuses with a 400 any
 * value that is not plain digits.
 */
#include "http/content_length.h"

#include "http/http_error.h"

#include <charconv>
#include <string>

namespace roruvidor::server {

std::optional<std::uint64_t> declaredLength(const httplib::Request &request)
{
    if (!request.has_header("Content-Length"))
        return std::nullopt;
    const std::string text = request.get_header_value("Content-Length");
    std::uint64_t length = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    // from_chars stops at the first non-digit, so "12abc" leaves end short and is refused; an
    // empty value, a sign, spaces or a number above the 64-bit maximum fail too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw HttpError::badRequest("The Content-Length header is malformed.");
    return length;
}

} // namespace roruvidor::server
