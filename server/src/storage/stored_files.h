// Files of the users' storage: DATA_DIR/storage/<storage name>, one row of storage_files each. The
// storage name is random; the user's file name is only ever data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace roruvidor::server {

class Connection;
class Database;
class Statement;

struct StoredFile
{
    std::int64_t id = 0;
    std::string fileName;
    std::string contentType;
    std::int64_t size = 0;
    std::string storageName;
    std::string publicTokenDigest; // only the digest of the share link's token is stored
    std::int64_t createdAt = 0;
    std::int64_t publicExpiresAt = 0;
};

// How long a share link works after the upload.
inline constexpr std::int64_t publicLinkLifetimeMillis = 30LL * 24 * 3600 * 1000;

std::filesystem::path storageDir(const std::filesystem::path &dataDir);
std::filesystem::path storedFilePath(const std::filesystem::path &dataDir, const std::string &storageName);
void removeStoredFile(const std::filesystem::path &dataDir, const std::string &storageName);

// Columns for storedFileFrom, in its order.
inline constexpr const char *storedFileColumns =
    "id, file_name, content_type, size, storage_name, public_token, created_at, public_expires_at";
StoredFile storedFileFrom(const Statement &row);

// Records a file already renamed into the storage dir and tells its owner that its link is ready;
// inside the caller's write transaction. Returns the new row.
StoredFile insertStoredFile(Connection &writer, const std::filesystem::path &linkKey, std::int64_t userId,
                            const std::string &fileName, const std::string &contentType, std::int64_t size,
                            const std::string &storageName);

// The token of a file's share link: a keyed hash of its storage name and the link's expiry under the
// server's link key (the file linkKey: --link-key, or DATA_DIR/link.key), so the list can show the link
// again while the database keeps only its digest. Every instance must use the same key.
std::string publicLinkToken(const std::filesystem::path &linkKey, const StoredFile &file);

// Makes the link key once when mayCreate and it is missing, checks that it can be read, and gives files
// stored before links were kept as digests a digest and an expiry (their old links stop working). Runs
// at start-up.
void secureStoredLinks(Database &database, const std::filesystem::path &linkKey, bool mayCreate);

// The StorageFileItem form; publicBaseUrl is "https://host:port" as the caller reached the server.
nlohmann::json storedFileJson(const StoredFile &file, const std::string &publicBaseUrl,
                              const std::filesystem::path &linkKey);

// A media type as sent in a part header, lower-cased without parameters; application/octet-stream when
// it is missing or malformed.
std::string normalizedContentType(std::string_view contentType);

// Stores bytes as a file of the user's storage, for the demo seed. Returns the new row's id.
std::int64_t storeFileForUser(Database &database, const std::filesystem::path &dataDir,
                              const std::filesystem::path &linkKey, std::int64_t userId,
                              const std::string &fileName, const std::string &contentType,
                              std::string_view bytes);

// Removes what an interrupted run left in the storage dir: unfinished uploads, and files that no row
// refers to (renamed just before a crash, before their row was committed).
void sweepStorageDir(Database &database, const std::filesystem::path &dataDir);

} // namespace roruvidor::server
