/*
 * Maps each stored file to a random file under DATA_DIR/storage and a storage_files row, and
 * derives its share link from a keyed hash. The link token itself is never stored. linkToken
 * recomputes it from the storage name and expiry under the link key whenever storedFileJson builds
 * an item, while the row keeps only its digest for matching. New files pass through IncomingFile
 * and then insertStoredFile in a write transaction; if that transaction fails, the renamed file is
 * removed again.
 */
#include "storage/stored_files.h"

#include "db/database.h"
#include "db/unreferenced_files.h"
#include "http/json_fields.h"
#include "notifications/notification_store.h"
#include "storage/incoming_file.h"
#include "util/clock.h"
#include "util/key_file.h"
#include "util/secure_random.h"

#include <fcntl.h>
#include <fstream>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace roruvidor::server {

namespace {

constexpr std::size_t linkKeyBytes = crypto_generichash_KEYBYTES;

std::string readLinkKey(const std::filesystem::path &linkKey)
{
    return readKeyFile(linkKey, linkKeyBytes, "link key");
}

// Returns the URL-safe, unpadded Base64 of a 32-byte libsodium generichash (BLAKE2b) of message
// keyed with key, which is 43 characters. ENCODED_LEN counts a terminating NUL that bin2base64
// writes, and resizing at the first NUL drops it.
std::string keyedToken(const std::string &key, const std::string &message)
{
    ensureSodium();
    unsigned char hash[32];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(message.data()),
                       message.size(), reinterpret_cast<const unsigned char *>(key.data()), key.size());
    const int variant = sodium_base64_VARIANT_URLSAFE_NO_PADDING;
    std::string text(sodium_base64_ENCODED_LEN(sizeof hash, variant), '\0');
    sodium_bin2base64(text.data(), text.size(), hash, sizeof hash, variant);
    text.resize(text.find('\0'));
    return text;
}

// Deterministic: the same key, storage name and expiry always give the same token, which is what
// lets the list show a link again. Changing the key, the prefix or this layout makes every issued
// link stop matching its digest. The key copy is wiped once it has been hashed.
std::string linkToken(const std::filesystem::path &linkKey, const std::string &storageName,
                      std::int64_t expiresAt)
{
    std::string key = readLinkKey(linkKey);
    const std::string token =
        keyedToken(key, "storage-link\n" + storageName + "\n" + std::to_string(expiresAt));
    sodium_memzero(key.data(), key.size());
    return token;
}

} // namespace

std::filesystem::path storageDir(const std::filesystem::path &dataDir)
{
    return dataDir / "storage";
}

std::filesystem::path storedFilePath(const std::filesystem::path &dataDir, const std::string &storageName)
{
    // Storage names are made by IncomingFile (URL-safe Base64), so they never hold "/" or "..".
    if (storageName.empty() || storageName.find_first_of("/\\") != std::string::npos || storageName[0] == '.')
        throw std::logic_error("bad storage name");
    return storageDir(dataDir) / storageName;
}

void removeStoredFile(const std::filesystem::path &dataDir, const std::string &storageName)
{
    std::error_code ignored;
    // The error_code overload does not throw, so a file that is already gone is not a failure.
    // storedFilePath can still throw for a bad name.
    std::filesystem::remove(storedFilePath(dataDir, storageName), ignored);
}

StoredFile storedFileFrom(const Statement &row)
{
    // Indexes follow storedFileColumns. public_expires_at (index 7) is NULL on rows that
    // secureStoredLinks has not yet back-filled, and it reads here as 0.
    return {row.integer(0), row.text(1), row.text(2),    row.integer(3),
            row.text(4),    row.text(5), row.integer(6), row.optionalInteger(7).value_or(0)};
}

StoredFile insertStoredFile(Connection &writer, const std::filesystem::path &linkKey, std::int64_t userId,
                            const std::string &fileName, const std::string &contentType, std::int64_t size,
                            const std::string &storageName)
{
    const std::int64_t now = nowMillis();
    // Example: a file stored at 0 gets an expiry of 2,592,000,000 ms. This expiry is part of the
    // hashed message, so the row must store exactly this value.
    const std::int64_t expiresAt = now + publicLinkLifetimeMillis;
    // 32 bytes of keyed hash: the link is the only key to a public download, so it must not be guessable.
    const std::string digest = tokenDigest(linkToken(linkKey, storageName, expiresAt));
    const std::int64_t id = writer.insert(
        "INSERT INTO storage_files (user_id, file_name, content_type, size, storage_name, public_token, "
        "created_at, public_expires_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) RETURNING id",
        userId, fileName, contentType, size, storageName, digest, now, expiresAt);
    // This runs in the same transaction, so the notification rolls back together with the row.
    createNotification(writer, userId, largeAttachmentReadyNotification(fileName));
    return {id, fileName, contentType, size, storageName, digest, now, expiresAt};
}

std::string publicLinkToken(const std::filesystem::path &linkKey, const StoredFile &file)
{
    return linkToken(linkKey, file.storageName, file.publicExpiresAt);
}

void secureStoredLinks(Database &database, const std::filesystem::path &linkKey, bool mayCreate)
{
    std::error_code error;
    if (mayCreate && !std::filesystem::exists(linkKey, error))
        createKeyFileOnce(linkKey, linkKeyBytes);
    // Read once here, so that a missing or unsafe key stops the start rather than the first upload.
    std::string key = readLinkKey(linkKey);
    sodium_memzero(key.data(), key.size());
    database.write([&](Connection &writer) {
        // Ids are collected first, and the reading statement is closed in its own scope before any
        // UPDATE runs on the same table.
        std::vector<std::pair<std::int64_t, std::string>> legacy;
        {
            Statement row =
                writer.query("SELECT id, storage_name FROM storage_files WHERE public_expires_at IS NULL");
            while (row.step())
                legacy.emplace_back(row.integer(0), row.text(1));
        }
        const std::int64_t expiresAt = nowMillis() + publicLinkLifetimeMillis;
        for (const auto &[id, storageName] : legacy) {
            writer
                .query("UPDATE storage_files SET public_token = ?1, public_expires_at = ?2 WHERE id = ?3",
                       tokenDigest(linkToken(linkKey, storageName, expiresAt)), expiresAt, id)
                .run();
        }
    });
}

nlohmann::json storedFileJson(const StoredFile &file, const std::string &publicBaseUrl,
                              const std::filesystem::path &linkKey)
{
    // Each call re-reads the link key file through publicLinkToken.
    return {{"id", std::to_string(file.id)},
            {"fileName", file.fileName},
            {"fileSize", file.size},
            {"contentType", file.contentType},
            {"downloadUrl", "/api/v1/storage/download/" + std::to_string(file.id)},
            {"publicDownloadUrl", publicBaseUrl + "/api/v1/storage/public/" + publicLinkToken(linkKey, file)},
            {"publicDownloadExpiresAt", isoFromMillis(file.publicExpiresAt)},
            {"createdAt", isoFromMillis(file.createdAt)}};
}

std::string normalizedContentType(std::string_view contentType)
{
    // Example: " Text/HTML; charset=UTF-8" becomes "text/html". Inputs such as "text/", "/html",
    // "a/b/c", any type containing a space or quote, or a type longer than 127 characters fall
    // back to application/octet-stream.
    const std::string type = asciiLower(trimmed(contentType.substr(0, contentType.find(';'))));
    const std::size_t slash = type.find('/');
    static constexpr std::string_view tokenCharacters = "abcdefghijklmnopqrstuvwxyz0123456789!#$&-^_.+";
    const bool valid = slash != std::string::npos && slash > 0 && slash + 1 < type.size() &&
                       type.size() <= 127 && type.find('/', slash + 1) == std::string::npos &&
                       type.find_first_not_of(std::string(tokenCharacters) + "/") == std::string::npos;
    return valid ? type : "application/octet-stream";
}

std::int64_t storeFileForUser(Database &database, const std::filesystem::path &dataDir,
                              const std::filesystem::path &linkKey, std::int64_t userId,
                              const std::string &fileName, const std::string &contentType,
                              std::string_view bytes)
{
    IncomingFile file(storageDir(dataDir));
    if (!file.write(bytes.data(), bytes.size()))
        throw std::runtime_error("cannot write a storage file");
    const std::string storageName = file.commit();
    try {
        return database.write([&](Connection &writer) {
            return insertStoredFile(writer, linkKey, userId, fileName, normalizedContentType(contentType),
                                    static_cast<std::int64_t>(bytes.size()), storageName)
                .id;
        });
    } catch (...) {
        // The file was renamed into place before its row existed. Without this removal it would
        // stay on disk with no row until the next sweep.
        removeStoredFile(dataDir, storageName);
        throw;
    }
}

void sweepStorageDir(Database &database, const std::filesystem::path &dataDir)
{
    removeUnreferencedFiles(database, storageDir(dataDir), "SELECT storage_name FROM storage_files");
}

} // namespace roruvidor::server
