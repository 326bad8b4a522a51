// Secret keys kept in files of their own: made once from libsodium's random bytes, written whole (a
// private temporary file, synced, then linked into place) and readable by the owner only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace roruvidor::server {

// Makes a key file of byteCount fresh random bytes at path unless one is already there. Instances that
// share a folder and start together agree on one key: the first to link its file wins, the others keep
// it. Throws std::runtime_error naming the file when it cannot write.
void createKeyFileOnce(const std::filesystem::path &path, std::size_t byteCount);

// The key in path: exactly byteCount bytes, readable by its owner only (mode 0600). Throws
// std::runtime_error naming `what` and the file otherwise. The caller wipes the key when done.
std::string readKeyFile(const std::filesystem::path &path, std::size_t byteCount, const std::string &what);

} // namespace roruvidor::server
