// Attachment bytes on disk. Files get random names inside DATA_DIR/attachments; the user's file name is
// only ever data, never part of a path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

// Writes the bytes to a new file (mode 0600) and returns its storage name.
std::string writeAttachmentFile(const std::filesystem::path &dataDir, std::string_view bytes);

// A second name for an existing file (a hard link, or a copy where links fail).
std::string duplicateAttachmentFile(const std::filesystem::path &dataDir, const std::string &storageName);

std::filesystem::path attachmentPath(const std::filesystem::path &dataDir, const std::string &storageName);

void removeAttachmentFile(const std::filesystem::path &dataDir, const std::string &storageName);

class Database;
// Removes the files in DATA_DIR/attachments that no row refers to: written by a request that was killed
// before its message was committed. Runs at start-up, before any request.
void sweepAttachmentDir(Database &database, const std::filesystem::path &dataDir);

// Strict standard Base64 (padding required; line breaks tolerated); nothing when malformed.
std::optional<std::string> decodeBase64(std::string_view text);

// The last path component without control characters, at most 255 bytes; "attachment.bin" when empty.
std::string safeFileName(std::string_view name);

} // namespace roruvidor::server
