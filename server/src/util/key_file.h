// Secret keys kept in files of their own: made once from libsodium's random bytes, written whole (a
// temporary file renamed into place, synced first) and readable by the owner only.
#pragma once

#include <cstddef>
#include <filesystem>

namespace roruvidor::server {

// Writes byteCount fresh random bytes to path; throws std::runtime_error naming the file when it cannot.
void writeNewKeyFile(const std::filesystem::path &path, std::size_t byteCount);

} // namespace roruvidor::server
