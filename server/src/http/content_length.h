// The Content-Length a request declares, read strictly.
#pragma once

#include <cstdint>
#include <httplib.h>
#include <optional>

namespace roruvidor::server {

// Nothing when the header is absent; HttpError 400 when it is not a plain number.
std::optional<std::uint64_t> declaredLength(const httplib::Request &request);

} // namespace roruvidor::server
