#include "storage/stored_files.h"

#include "db/database.h"
#include "http/json_fields.h"
#include "notifications/notification_store.h"
#include "storage/incoming_file.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <stdexcept>
#include <unordered_set>

namespace roruvidor::server {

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
    std::filesystem::remove(storedFilePath(dataDir, storageName), ignored);
}

StoredFile storedFileFrom(const Statement &row)
{
    return {row.integer(0), row.text(1), row.text(2),   row.integer(3),
            row.text(4),    row.text(5), row.integer(6)};
}

StoredFile insertStoredFile(Connection &writer, std::int64_t userId, const std::string &fileName,
                            const std::string &contentType, std::int64_t size, const std::string &storageName)
{
    const std::int64_t now = nowMillis();
    // 32 random bytes: the link is the only key to a public download, so it must not be guessable.
    const std::string token = randomToken(32);
    writer
        .query(
            "INSERT INTO storage_files (user_id, file_name, content_type, size, storage_name, public_token, "
            "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            userId, fileName, contentType, size, storageName, token, now)
        .run();
    const std::int64_t id = writer.lastInsertId();
    createNotification(writer, userId, largeAttachmentReadyNotification(fileName));
    return {id, fileName, contentType, size, storageName, token, now};
}

nlohmann::json storedFileJson(const StoredFile &file, const std::string &publicBaseUrl)
{
    return {{"id", std::to_string(file.id)},
            {"fileName", file.fileName},
            {"fileSize", file.size},
            {"contentType", file.contentType},
            {"downloadUrl", "/api/v1/storage/download/" + std::to_string(file.id)},
            {"publicDownloadUrl", publicBaseUrl + "/api/v1/storage/public/" + file.publicToken},
            {"createdAt", isoFromMillis(file.createdAt)}};
}

std::string normalizedContentType(std::string_view contentType)
{
    const std::string type = asciiLower(trimmed(contentType.substr(0, contentType.find(';'))));
    const std::size_t slash = type.find('/');
    static constexpr std::string_view tokenCharacters = "abcdefghijklmnopqrstuvwxyz0123456789!#$&-^_.+";
    const bool valid = slash != std::string::npos && slash > 0 && slash + 1 < type.size() &&
                       type.size() <= 127 && type.find('/', slash + 1) == std::string::npos &&
                       type.find_first_not_of(std::string(tokenCharacters) + "/") == std::string::npos;
    return valid ? type : "application/octet-stream";
}

std::int64_t storeFileForUser(Database &database, const std::filesystem::path &dataDir, std::int64_t userId,
                              const std::string &fileName, const std::string &contentType,
                              std::string_view bytes)
{
    IncomingFile file(storageDir(dataDir));
    if (!file.write(bytes.data(), bytes.size()))
        throw std::runtime_error("cannot write a storage file");
    const std::string storageName = file.commit();
    try {
        return database.write([&](Connection &writer) {
            return insertStoredFile(writer, userId, fileName, normalizedContentType(contentType),
                                    static_cast<std::int64_t>(bytes.size()), storageName)
                .id;
        });
    } catch (...) {
        removeStoredFile(dataDir, storageName);
        throw;
    }
}

void sweepStorageDir(Database &database, const std::filesystem::path &dataDir)
{
    const std::unordered_set<std::string> known = database.read([](Connection &reader) {
        std::unordered_set<std::string> names;
        Statement row = reader.query("SELECT storage_name FROM storage_files");
        while (row.step())
            names.insert(row.text(0));
        return names;
    });
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(storageDir(dataDir), error)) {
        const std::string name = entry.path().filename().string();
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && !known.contains(name))
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace roruvidor::server
