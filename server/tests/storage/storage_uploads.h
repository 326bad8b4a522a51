// Multipart uploads to /storage/upload for the tests: whole, streamed with or without a declared length.
#pragma once

#include "api_client.h"

#include <cstdint>
#include <string>

namespace roruvidor::server::testing {

inline constexpr const char *uploadBoundary = "roruvidor-test-boundary-2f9c";

// The body of a form with one part: name, file name, content type and bytes.
std::string multipartBody(const std::string &partName, const std::string &fileName,
                          const std::string &contentType, const std::string &bytes);

// Uploads bytes as the part "file"; chunked sends no Content-Length (the server counts while reading).
ApiResponse uploadFile(ApiClient &client, const std::string &token, const std::string &fileName,
                       const std::string &bytes, bool chunked = false,
                       const std::string &contentType = "application/octet-stream");

// Posts a prepared multipart body.
ApiResponse uploadBody(ApiClient &client, const std::string &token, const std::string &body);

// Bytes that differ in every position that matters for framing: every byte value, CR LF and dashes.
std::string patternedBytes(std::size_t size, std::uint32_t seed);

} // namespace roruvidor::server::testing
