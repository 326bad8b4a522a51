/*
 * Builds single-part multipart/form-data bodies with one fixed boundary and posts them to
 * /api/v1/storage/upload with a bearer token. The body goes in one piece with a declared length,
 * or as a chunked stream with no length. multipartBody writes the framing, uploadFile wraps given
 * bytes as the part "file" and picks the sending mode, and uploadBody sends a body built
 * elsewhere. patternedBytes makes payloads that repeat for a given seed and contain runs that
 * mimic the start of a boundary line, to test the server's framing.
 */
#include "storage_uploads.h"

#include <algorithm>

namespace roruvidor::server::testing {

namespace {

httplib::Headers bearer(const std::string &token)
{
    return {{"Authorization", "Bearer " + token}};
}

std::string formType()
{
    // The boundary named here must match the one multipartBody writes, or the server cannot find
    // the part.
    return std::string("multipart/form-data; boundary=") + uploadBoundary;
}

} // namespace

std::string multipartBody(const std::string &partName, const std::string &fileName,
                          const std::string &contentType, const std::string &bytes)
{
    // The body is the opening delimiter, the part headers, an empty line and the bytes, then CRLF
    // and the closing delimiter ending in "--".
    return std::string("--") + uploadBoundary + "\r\nContent-Disposition: form-data; name=\"" + partName +
           "\"; filename=\"" + fileName + "\"\r\nContent-Type: " + contentType + "\r\n\r\n" + bytes +
           "\r\n--" + uploadBoundary + "--\r\n";
}

ApiResponse uploadBody(ApiClient &client, const std::string &token, const std::string &body)
{
    return toResponse(client.raw().Post("/api/v1/storage/upload", bearer(token), body, formType().c_str()));
}

ApiResponse uploadFile(ApiClient &client, const std::string &token, const std::string &fileName,
                       const std::string &bytes, bool chunked, const std::string &contentType)
{
    const std::string body = multipartBody("file", fileName, contentType, bytes);
    constexpr std::size_t piece = 64 * 1024;
    // With a declared length, httplib calls the provider again from the new offset until
    // body.size() bytes are sent. Without one (below), the body goes out chunked and the provider
    // ends it with done(). A 150000-byte body goes as 65536, 65536 and 18928 bytes. The lambdas
    // capture body by reference, which holds because Post returns only after the body is sent.
    if (!chunked)
        return toResponse(client.raw().Post(
            "/api/v1/storage/upload", bearer(token), body.size(),
            [&](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                return sink.write(body.data() + offset, std::min(length, piece));
            },
            formType().c_str()));
    return toResponse(client.raw().Post(
        "/api/v1/storage/upload", bearer(token),
        [&](std::size_t offset, httplib::DataSink &sink) {
            if (offset >= body.size()) {
                sink.done();
                return true;
            }
            return sink.write(body.data() + offset, std::min(body.size() - offset, piece));
        },
        formType().c_str()));
}

std::string patternedBytes(std::size_t size, std::uint32_t seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size; ++i) {
        // A 32-bit linear congruential step that wraps modulo 2^32. The top 8 bits give each byte,
        // so the same seed always gives the same bytes.
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
        // Now and then a run that looks like the start of a boundary line.
        if (i % 4099 == 0 && i + 4 < size) {
            bytes.replace(i, 4, "\r\n--");
            i += 3;
        }
    }
    return bytes;
}

} // namespace roruvidor::server::testing
