/*
 * Builds outgoing mail as RFC 5322 text with GMime and makes Message-IDs for it.
 * buildOutgoingMessage starts GMime once per process and sets the address, date and reply headers.
 * The body is a quoted-printable text part, either alone or first in a multipart/mixed with one
 * Base64 part per attachment. The result is serialised with CRLF line ends. GObjects are held in
 * Owned pointers, which drop their reference on every exit, thrown errors included.
 */
#include "mailsync/outgoing_message.h"

#include "util/secure_random.h"

#include <fcntl.h>
#include <gmime/gmime.h>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace roruvidor::server {

namespace {

// Deleter for GObject references. It accepts null, so the result of a failed constructor call can
// be held.
struct Unref
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <typename T>
using Owned = std::unique_ptr<T, Unref>;

// call_once makes g_mime_init run a single time, even when several threads build messages at once.
void initialiseGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

GMimePart *textPart(const std::string &body)
{
    GMimeTextPart *part = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(part, body.c_str());
    g_mime_text_part_set_charset(part, "utf-8");
    // Quoted-printable keeps long lines and 8-bit text within what every relay accepts.
    g_mime_part_set_content_encoding(GMIME_PART(part), GMIME_CONTENT_ENCODING_QUOTEDPRINTABLE);
    return GMIME_PART(part);
}

GMimePart *attachmentPart(const OutgoingAttachment &attachment)
{
    GError *error = nullptr;
    // The stored copy is opened read-only. On failure the GError is freed and the thrown message
    // names the user's file name, not the storage path.
    Owned<GMimeStream> file(g_mime_stream_fs_open(attachment.file.c_str(), O_RDONLY, 0, &error));
    if (!file) {
        if (error)
            g_error_free(error);
        throw std::runtime_error("cannot read the attachment " + attachment.fileName);
    }
    const std::string type =
        attachment.contentType.empty() ? "application/octet-stream" : attachment.contentType;
    const std::size_t slash = type.find('/');
    // A type without a slash falls back to application/octet-stream. "text/csv" becomes type text,
    // subtype csv.
    GMimePart *part = slash == std::string::npos ? g_mime_part_new_with_type("application", "octet-stream")
                                                 : g_mime_part_new_with_type(type.substr(0, slash).c_str(),
                                                                             type.substr(slash + 1).c_str());
    Owned<GMimeDataWrapper> content(
        g_mime_data_wrapper_new_with_stream(file.get(), GMIME_CONTENT_ENCODING_DEFAULT));
    g_mime_part_set_content(part, content.get());
    g_mime_part_set_filename(part, attachment.fileName.c_str());
    g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
    return part;
}

} // namespace

std::string newMessageId(const std::string &fromEmail)
{
    const std::size_t at = fromEmail.rfind('@');
    const std::string domain = at == std::string::npos ? "roruvidor.invalid" : fromEmail.substr(at + 1);
    return randomToken(18) + "@" + domain;
}

std::string buildOutgoingMessage(const OutgoingMessage &outgoing)
{
    initialiseGMime();
    Owned<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, outgoing.fromName.c_str(),
                               outgoing.fromEmail.c_str());
    for (const std::string &to : outgoing.to)
        g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, nullptr, to.c_str());
    g_mime_message_set_subject(message.get(), outgoing.subject.c_str(), "utf-8");
    g_mime_message_set_message_id(message.get(), outgoing.messageId.c_str());
    // Milliseconds are truncated to whole seconds: 12999 gives 12.
    GDateTime *date = g_date_time_new_from_unix_utc(outgoing.dateMillis / 1000);
    g_mime_message_set_date(message.get(), date);
    g_date_time_unref(date);
    GMimeObject *object = GMIME_OBJECT(message.get());
    if (!outgoing.inReplyTo.empty()) {
        // Stored IDs lack angle brackets, so they are added here. References carries the
        // original's chain with the replied-to ID appended.
        const std::string id = "<" + outgoing.inReplyTo + ">";
        g_mime_object_set_header(object, "In-Reply-To", id.c_str(), nullptr);
        const std::string references = outgoing.references.empty() ? id : outgoing.references + " " + id;
        g_mime_object_set_header(object, "References", references.c_str(), nullptr);
    }

    // Adding a part to the message or multipart takes its own reference, so the Owned holders
    // dropping theirs at scope end leaves the parts alive.
    Owned<GMimePart> text(textPart(outgoing.body));
    if (outgoing.attachments.empty()) {
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(text.get()));
    } else {
        Owned<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.get(), GMIME_OBJECT(text.get()));
        for (const OutgoingAttachment &attachment : outgoing.attachments) {
            Owned<GMimePart> part(attachmentPart(attachment));
            g_mime_multipart_add(mixed.get(), GMIME_OBJECT(part.get()));
        }
        g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    // Cloning null gives the default options. The DOS newline format makes every line end in CRLF.
    GMimeFormatOptions *format = g_mime_format_options_clone(nullptr);
    g_mime_format_options_set_newline_format(format, GMIME_NEWLINE_FORMAT_DOS);
    Owned<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, format, memory.get());
    g_mime_format_options_free(format);
    // The byte array belongs to the memory stream, so it is copied into the string before the
    // stream is released.
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return std::string(reinterpret_cast<const char *>(bytes->data), bytes->len);
}

} // namespace roruvidor::server
