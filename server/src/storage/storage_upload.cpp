#include "storage/storage_upload.h"

#include "app/server_context.h"
#include "db/database.h"
#include "http/content_length.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/attachment_files.h"
#include "storage/incoming_file.h"
#include "storage/storage_usage.h"
#include "storage/stored_files.h"

#include <algorithm>
#include <charconv>

namespace roruvidor::server {

namespace {

// A refused upload is still read to its end (and thrown away, never stored): a client that is cut off while
// it sends would see a broken connection instead of the 413. Only a body above the route's own limit, which
// no client of ours sends, is cut off at once.
constexpr std::uint64_t drainBytes = maxStoredFileBytes + multipartOverheadBytes;

enum class Refusal
{
    None,
    OverQuota,
    FileTooLarge,
};

HttpError refusalError(Refusal refusal)
{
    if (refusal == Refusal::FileTooLarge)
        return {413, "Files larger than 1 GB cannot be stored."};
    return {413, "This file does not fit in your remaining storage. Delete files or upgrade your plan."};
}

// What the multipart callbacks learn while the body streams by.
struct UploadProgress
{
    Refusal refusal = Refusal::None;
    std::uint64_t drained = 0;
    bool sawFile = false;
    bool inFilePart = false;
    bool secondFile = false;
    bool oversizedFields = false;
    bool diskFailed = false;
    std::uint64_t fieldBytes = 0;
    std::string fileName;
    std::string contentType;
};

} // namespace

void receiveUpload(RequestContext &context)
{
    const httplib::Request &request = context.request();
    // cpp-httplib's multipart reader needs a multipart body; anything else is refused before reading.
    if (!request.is_multipart_form_data())
        throw HttpError::badRequest("Send the file as multipart/form-data in a part named \"file\".");
    const httplib::ContentReader *reader = context.contentReader();
    if (!reader)
        throw std::logic_error("upload route without a content reader");

    ServerContext &server = context.server();
    const std::int64_t userId = context.user().id;
    const std::uint64_t remaining = static_cast<std::uint64_t>(
        server.database.read([&](Connection &connection) { return storageUsageOf(connection, userId); })
            .remainingBytes());
    const std::uint64_t limit = std::min(maxStoredFileBytes, remaining);

    UploadProgress progress;
    const std::optional<std::uint64_t> declared = declaredLength(request);
    // The body holds the file and a little framing, so a declared length tells early when it cannot fit.
    if (declared && *declared > limit + multipartOverheadBytes) {
        progress.refusal = *declared > maxStoredFileBytes + multipartOverheadBytes ? Refusal::FileTooLarge
                                                                                   : Refusal::OverQuota;
        if (*declared > drainBytes)
            throw refusalError(progress.refusal);
    }

    IncomingFile file(storageDir(server.dataDir()));
    const auto onPart = [&](const httplib::MultipartFormData &part) {
        if (progress.refusal != Refusal::None)
            return true;
        progress.inFilePart = part.name == "file";
        if (!progress.inFilePart)
            return true;
        if (progress.sawFile) {
            progress.secondFile = true;
            return false;
        }
        progress.sawFile = true;
        progress.fileName = safeFileName(part.filename);
        progress.contentType = normalizedContentType(part.content_type);
        return true;
    };
    const auto onData = [&](const char *data, std::size_t length) {
        if (progress.refusal != Refusal::None) {
            progress.drained += length;
            return progress.drained <= drainBytes;
        }
        if (!progress.inFilePart) {
            // Other parts are not wanted; they are skipped as long as they stay small.
            progress.fieldBytes += length;
            progress.oversizedFields = progress.fieldBytes > multipartOverheadBytes;
            return !progress.oversizedFields;
        }
        if (file.size() + length > limit) {
            progress.refusal =
                file.size() + length > maxStoredFileBytes ? Refusal::FileTooLarge : Refusal::OverQuota;
            file.discard();
            return true;
        }
        if (!file.write(data, length)) {
            progress.diskFailed = true;
            return false;
        }
        return true;
    };
    const bool complete = (*reader)(onPart, onData);

    if (progress.refusal != Refusal::None)
        throw refusalError(progress.refusal);
    if (progress.diskFailed)
        throw std::runtime_error("cannot write an upload to the storage dir");
    if (progress.secondFile)
        throw HttpError::badRequest("Send exactly one part named \"file\".");
    if (progress.oversizedFields)
        throw HttpError::badRequest("Only the part \"file\" is stored; other parts must be small.");
    if (!complete)
        throw HttpError::badRequest("The upload was interrupted or is not a valid multipart form.");
    if (!progress.sawFile)
        throw HttpError::badRequest("The form has no part named \"file\".");

    const std::int64_t size = static_cast<std::int64_t>(file.size());
    const std::string storageName = file.commit();
    StoredFile stored;
    try {
        stored = server.database.write([&](Connection &writer) {
            // Uploads of the same user may have run side by side: the quota is checked again where it counts.
            if (size > storageUsageOf(writer, userId).remainingBytes())
                throw refusalError(Refusal::OverQuota);
            return insertStoredFile(writer, server.options.linkKeyFile, userId, progress.fileName,
                                    progress.contentType, size, storageName);
        });
    } catch (...) {
        removeStoredFile(server.dataDir(), storageName);
        throw;
    }
    context.addAuditDetail("fileId", std::to_string(stored.id));
    context.addAuditDetail("fileSize", stored.size);
    context.replyJson(storedFileJson(stored, context.publicBaseUrl(), server.options.linkKeyFile), 201);
}

} // namespace roruvidor::server
