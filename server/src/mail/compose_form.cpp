/*
 * Streams a multipart compose request into the JSON text of the message and attachment files
 * written straight to disk. It refuses the request as soon as the message, measured as the
 * equivalent JSON body, would pass the size limit, or the attachments would pass the user's
 * remaining quota. readComposeForm checks the declared length, then gives FormReader's onPart and
 * onData to the content reader: onPart closes the previous attachment and opens the next, and
 * onData appends message text or file bytes while keeping running totals. finish runs once reading
 * stops and either throws the first recorded error or parses the message and returns it with the
 * committed files, each already added to pending.
 */
#include "mail/compose_form.h"

#include "app/server_context.h"
#include "http/content_length.h"
#include "http/http_error.h"
#include "http/json_body.h"
#include "http/request_context.h"
#include "mail/attachment_files.h"
#include "storage/incoming_file.h"
#include "storage/stored_files.h"

#include <charconv>
#include <optional>
#include <string>

namespace roruvidor::server {

namespace {

// A body somewhat over the limit is read to its end and dropped, so the client still hears the 413.
constexpr std::uint64_t drainAllowance = 64u * 1024u * 1024u;
// The texts of a message: the largest body text, recipients and subject, with room for JSON escapes.
constexpr std::size_t maxMessagePartBytes = 4u * 1024u * 1024u;

enum class Refusal
{
    None,
    TooLarge,
    OverQuota,
};

// Both refusals answer 413; only the over-quota case tells the user about storage.
HttpError refusalError(Refusal refusal)
{
    if (refusal == Refusal::OverQuota)
        return {413,
                "The attachments do not fit in your remaining storage. Delete files or upgrade your plan."};
    return {413, "The request body is too large."};
}

// Padded Base64 length: each started group of 3 bytes gives 4 characters, e.g. 10 bytes give (12 /
// 3) * 4 = 16.
std::uint64_t base64Bytes(std::uint64_t bytes)
{
    return (bytes + 2) / 3 * 4;
}

// What one attachment adds to the JSON form of the message besides its Base64 content:
// {"fileName":"...","contentType":"...","base64Content":""}, its comma, and for the first one the key
// "attachments" with its brackets.
std::uint64_t jsonEntryBytes(const std::string &fileName, const std::string &contentType, bool first)
{
    // The replace handler measures a file name that is not valid UTF-8 with replacement characters
    // instead of throwing.
    const std::string entry =
        nlohmann::json{{"fileName", fileName}, {"contentType", contentType}, {"base64Content", ""}}.dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The first entry adds the 17 bytes of ,"attachments":[] and every later one adds 1 for its
    // comma.
    return entry.size() + (first ? std::string_view(",\"attachments\":[]").size() : 1);
}

enum class Part
{
    None,
    Message,
    Attachment,
};

// What the multipart callbacks learn while the body streams by.
class FormReader
{
public:
    // limits and pending are held by reference and must outlive the reader.
    FormReader(std::filesystem::path dataDir, const ComposeFormLimits &limits, PendingFiles &pending)
        : m_dataDir(std::move(dataDir))
        , m_limits(limits)
        , m_pending(pending)
    {}

    bool onPart(const httplib::MultipartFormData &part)
    {
        // After a refusal the rest of the body is only drained; skipping finishAttachment keeps
        // the discarded file from being committed.
        if (m_refusal != Refusal::None)
            return true;
        // Each new part closes the attachment before it; false stops the reader when the disk
        // failed.
        if (!finishAttachment())
            return false;
        if (part.name == "message") {
            // fail() returns false, which stops reading; finish() reports the stored message
            // before it looks at completeness.
            if (m_sawMessage)
                return fail("Send exactly one part named \"message\".");
            m_sawMessage = true;
            m_part = Part::Message;
            return true;
        }
        if (part.name != "attachment")
            return fail("The form holds only a part \"message\" and parts named \"attachment\".");
        // The count is checked before any file is opened for this part.
        if (m_form.attachments.size() + 1 > m_limits.maxAttachments)
            return fail("A message can carry at most 50 attachments.");
        // Framing is added when the part starts, so every later size check includes this entry's
        // JSON.
        m_framingBytes += jsonEntryBytes(part.filename, part.content_type, m_form.attachments.empty());
        m_file.emplace(m_dataDir / "attachments");
        m_fileName = safeFileName(part.filename);
        m_contentType = normalizedContentType(part.content_type);
        m_part = Part::Attachment;
        return true;
    }

    bool onData(const char *data, std::size_t length)
    {
        // Counts every byte, refused or not, for the drain limit.
        m_received += length;
        // A refused body is accepted until the limit plus the allowance, then false ends reading;
        // finish() throws the 413 either way.
        if (m_refusal != Refusal::None)
            return m_received <= m_limits.maxBodyBytes + drainAllowance;
        if (m_part == Part::Message) {
            // The message part has its own cap besides the body limit.
            if (m_messageText.size() + length > maxMessagePartBytes)
                return refuse(Refusal::TooLarge);
            m_messageText.append(data, length);
            // refuse() returns true, so this is always true: an over-limit body is marked refused
            // and drained, not cut off.
            return m_messageText.size() + m_framingBytes + m_encodedBytes <= m_limits.maxBodyBytes ||
                   refuse(Refusal::TooLarge);
        }
        // Bytes that arrive outside a known part, such as after an attachment was closed, are
        // ignored.
        if (m_part != Part::Attachment)
            return true;
        m_attachmentBytes += length;
        // Raw bytes of all attachments together are compared with the quota snapshot taken when
        // the request started.
        if (m_attachmentBytes > m_limits.remainingQuotaBytes)
            return refuse(Refusal::OverQuota);
        // The open file is measured by the Base64 length it would have with this chunk added, on
        // top of the finished attachments and all framing.
        if (m_messageText.size() + m_framingBytes + m_encodedBytes + base64Bytes(m_file->size() + length) >
            m_limits.maxBodyBytes)
            return refuse(Refusal::TooLarge);
        // A write failure stops reading at once; finish() then throws a runtime error rather than
        // an HttpError.
        if (!m_file->write(data, length)) {
            m_diskFailed = true;
            return false;
        }
        return true;
    }

    // Throws the request's error, or answers the form once the reader has returned.
    ComposeForm finish(bool complete)
    {
        // Checks run in this order so that a refusal or a disk failure wins over the form errors
        // they provoke.
        if (m_refusal != Refusal::None)
            throw refusalError(m_refusal);
        if (m_diskFailed)
            throw std::runtime_error("cannot write an attachment to the data dir");
        if (!m_formError.empty())
            throw HttpError::badRequest(m_formError);
        if (!complete)
            throw HttpError::badRequest("The message was interrupted or is not a valid multipart form.");
        if (!finishAttachment())
            throw std::runtime_error("cannot store an attachment in the data dir");
        if (!m_sawMessage)
            throw HttpError::badRequest("The form has no part named \"message\".");
        // A message that still lists attachments is refused unless the list is null or empty, so
        // files come only from parts.
        m_form.message = parseJsonBody(m_messageText);
        const auto listed = m_form.message.find("attachments");
        if (listed != m_form.message.end() && !listed->is_null() && !(listed->is_array() && listed->empty()))
            throw HttpError::badRequest(
                "Attachments travel as parts named \"attachment\", not in \"message\".");
        return std::move(m_form);
    }

private:
    bool fail(std::string message)
    {
        m_formError = std::move(message);
        return false;
    }

    bool refuse(Refusal refusal)
    {
        // Marks the request refused and drops the open file; later data returns early, so nothing
        // more is written to it.
        m_refusal = refusal;
        if (m_file)
            m_file->discard();
        return true;
    }

    // Renames the attachment that just ended to its final name; false when the disk refuses.
    bool finishAttachment()
    {
        if (!m_file)
            return true;
        // The size is taken before commit(), while the file is still open.
        const std::int64_t size = static_cast<std::int64_t>(m_file->size());
        try {
            // Counted before commit(); when commit fails, finish() throws anyway, so the total no
            // longer matters.
            m_encodedBytes += base64Bytes(m_file->size());
            const std::string storageName = m_file->commit();
            // Added to pending right after the commit, so a later failure of the request leaves
            // the file to pending.
            m_pending.add(storageName);
            m_form.attachments.push_back({m_fileName, m_contentType, size, storageName});
        } catch (const std::runtime_error &) {
            m_diskFailed = true;
        }
        // The file is dropped and the part closed whether or not the commit worked.
        m_file.reset();
        m_part = Part::None;
        return !m_diskFailed;
    }

    const std::filesystem::path m_dataDir;
    const ComposeFormLimits &m_limits;
    PendingFiles &m_pending;
    ComposeForm m_form;
    Part m_part = Part::None;
    bool m_sawMessage = false;
    std::string m_messageText;
    std::optional<IncomingFile> m_file;
    std::string m_fileName;
    std::string m_contentType;
    std::uint64_t m_received = 0;
    // The message measured as its JSON form: the JSON of every attachment but its content, and the
    // Base64 length of the finished attachments' contents.
    std::uint64_t m_framingBytes = 0;
    std::uint64_t m_encodedBytes = 0;
    // Raw bytes of every attachment so far, compared with the quota.
    std::uint64_t m_attachmentBytes = 0;
    Refusal m_refusal = Refusal::None;
    bool m_diskFailed = false;
    std::string m_formError;
};

} // namespace

ComposeForm readComposeForm(RequestContext &context, const ComposeFormLimits &limits, PendingFiles &pending)
{
    const httplib::ContentReader *reader = context.contentReader();
    // Only a streamed body has a content reader; without one this path cannot run.
    if (!reader)
        throw std::logic_error("multipart compose without a content reader");
    const std::optional<std::uint64_t> declared = declaredLength(context.request());
    // A declared length too far over is refused before any part is read, with the same threshold
    // as the drain.
    if (declared && *declared > limits.maxBodyBytes + drainAllowance)
        throw refusalError(Refusal::TooLarge);

    FormReader form(context.server().dataDir(), limits, pending);
    const bool complete =
        (*reader)([&](const httplib::MultipartFormData &part) { return form.onPart(part); },
                  [&](const char *data, std::size_t length) { return form.onData(data, length); });
    // complete is false when a callback returned false or the reader could not parse the stream as
    // multipart.
    return form.finish(complete);
}

} // namespace roruvidor::server
