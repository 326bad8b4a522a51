// What the server tells clients about the newest client release: DATA_DIR/app-version.json, written by
// the demo seed and edited by whoever runs the server when a release is published.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>

namespace roruvidor::server {

inline constexpr const char *releaseInfoFileName = "app-version.json";

// Writes the default file (the current client version, no update) when the data dir has none.
// Returns true when it wrote one. Throws std::runtime_error when the file cannot be written.
bool writeDefaultReleaseInfo(const std::filesystem::path &dataDir);

// The AppUpdateInfo answer built from the file: only the known keys, each of its expected kind.
// Throws HttpError 404 when there is no file and 500 when it is malformed.
nlohmann::json readReleaseInfo(const std::filesystem::path &dataDir);

} // namespace roruvidor::server
