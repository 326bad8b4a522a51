/*
 * Exposes a user's storage over HTTP. Each handler takes the user id from the request, runs one
 * read or write transaction on storage_files, and replies with JSON, no content, or the file
 * itself. Every owner-scoped query filters on user_id as well as id, so another user's file looks
 * missing. The public link handler instead finds the file by the digest of its token and an
 * unexpired expiry. Registration sweeps the storage directory before any storage route is added.
 */
#include "storage/storage_routes.h"

#include "app/server_context.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "storage/storage_upload.h"
#include "storage/storage_usage.h"
#include "storage/stored_files.h"
#include "util/clock.h"
#include "util/secure_random.h"

namespace roruvidor::server {

namespace {

// Far more than the client shows; keeps one answer bounded.
constexpr std::int64_t listLimit = 1000;

void quota(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    context.replyJson(context.server().database.read(
        [&](Connection &reader) { return storageQuotaJson(storageUsageOf(reader, userId)); }));
}

void listFiles(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    const std::string baseUrl = context.publicBaseUrl();
    context.replyJson(context.server().database.read([&](Connection &reader) {
        nlohmann::json list = nlohmann::json::array();
        // Newest first, and id breaks ties between files created in the same millisecond, so the
        // order is stable. Because of listLimit, a user with more than 1000 files sees only the
        // newest 1000.
        Statement row = reader.query(std::string("SELECT ") + storedFileColumns +
                                         " FROM storage_files WHERE user_id = ?1 "
                                         "ORDER BY created_at DESC, id DESC LIMIT ?2",
                                     userId, listLimit);
        while (row.step())
            list.push_back(
                storedFileJson(storedFileFrom(row), baseUrl, context.server().options.linkKeyFile));
        return list;
    }));
}

void deleteFile(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    ServerContext &server = context.server();
    const std::string storageName = server.database.write([&](Connection &writer) {
        // The user_id filter makes another user's file answer 404, the same as a file that does
        // not exist. Nothing is deleted in that case.
        Statement row =
            writer.query("SELECT storage_name FROM storage_files WHERE id = ?1 AND user_id = ?2", id, userId);
        if (!row.step())
            throw HttpError::notFound("File not found.");
        std::string name = row.text(0);
        writer.query("DELETE FROM storage_files WHERE id = ?1", id).run();
        return name;
    });
    // Only after the commit: a failed delete must not lose the bytes of a file that is still listed.
    removeStoredFile(server.dataDir(), storageName);
    context.replyNoContent();
}

void sendStoredFile(RequestContext &context, const StoredFile &file)
{
    context.replyFile(storedFilePath(context.server().dataDir(), file.storageName), file.contentType,
                      file.fileName);
}

void download(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    const StoredFile file = context.server().database.read([&](Connection &reader) {
        Statement row = reader.query(std::string("SELECT ") + storedFileColumns +
                                         " FROM storage_files WHERE id = ?1 AND user_id = ?2",
                                     id, userId);
        if (!row.step())
            throw HttpError::notFound("File not found.");
        return storedFileFrom(row);
    });
    sendStoredFile(context, file);
}

// Anyone holding the link may download; without it the file cannot be found.
void publicDownload(RequestContext &context)
{
    const std::string &token = context.param("token");
    // A link token is the URL-safe Base64 of a 32-byte keyed hash with no padding, and 32 bytes
    // give 43 characters. Any other shape cannot match a stored digest, so it is refused before
    // the database is asked, with the same message as an unknown link.
    const bool wellFormed =
        token.size() == 43 && token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                      "0123456789-_") == std::string::npos;
    if (!wellFormed)
        throw HttpError::notFound("This download link is not valid.");
    // Only digests of link tokens are stored; an expired link finds nothing.
    const StoredFile file = context.server().database.read([&](Connection &reader) {
        Statement row =
            reader.query(std::string("SELECT ") + storedFileColumns +
                             " FROM storage_files WHERE public_token = ?1 AND public_expires_at > ?2",
                         tokenDigest(token), nowMillis());
        if (!row.step())
            throw HttpError::notFound("This download link is not valid.");
        return storedFileFrom(row);
    });
    // Tells the browser not to send this URL, token included, as the referrer of requests made
    // from the response.
    context.response().set_header("Referrer-Policy", "no-referrer");
    sendStoredFile(context, file);
}

} // namespace

void registerStorageRoutes(Router &router, ServerContext &server)
{
    sweepStorageDir(server.database, server.dataDir());

    // Uploads are streamed, not buffered. The route's body cap is the largest file plus the
    // multipart framing allowance: 1 GiB + 64 KiB.
    router.add({HttpMethod::Post, "/storage/upload", Access::User, "STORAGE_UPLOAD", receiveUpload,
                BodyMode::Stream, maxStoredFileBytes + multipartOverheadBytes});
    router.add({HttpMethod::Get, "/storage/quota", Access::User, {}, quota});
    router.add({HttpMethod::Get, "/storage/files", Access::User, {}, listFiles});
    router.add({HttpMethod::Delete, "/storage/files/{id}", Access::User, "STORAGE_DELETE", deleteFile});
    router.add({HttpMethod::Get, "/storage/download/{id}", Access::User, {}, download});
    // This public link route is the only one open without a signed-in user; every other handler
    // here reads context.user().
    router.add({HttpMethod::Get, "/storage/public/{token}", Access::Public, {}, publicDownload});
}

} // namespace roruvidor::server
