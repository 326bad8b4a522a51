// POST /storage/upload: one multipart part named "file", streamed to disk and charged to the user's
// storage quota only once it is complete.
#pragma once

#include <cstdint>

namespace roruvidor::server {

class RequestContext;

// The largest single file the storage takes, whatever the plan.
inline constexpr std::uint64_t maxStoredFileBytes = std::uint64_t{1} << 30;
// What a multipart body may carry besides the file's bytes: boundaries, part headers, small fields.
inline constexpr std::uint64_t multipartOverheadBytes = 64 * 1024;

void receiveUpload(RequestContext &context);

} // namespace roruvidor::server
