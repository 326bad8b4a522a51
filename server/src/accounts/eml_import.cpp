/*
 * Turns the bytes of one RFC 5322 message into a ParsedMessage with GMime. parseEml initialises
 * the library once per process, builds a message from an in-memory stream, and returns nothing
 * when the From field yields no mailbox address. Header fields are read straight off the message.
 * The part walk hands visitPart a WalkState that gathers the first HTML part, the first plain-text
 * part and up to maxAttachments attachments, and the HTML text becomes the body when there is one.
 * GObjectPtr and GText release the GMime objects and strings that the calls hand over.
 */
#include "accounts/eml_import.h"

#include "mail/authentication_results.h"

#include <gmime/gmime.h>
#include <memory>
#include <mutex>

namespace roruvidor::server {

namespace {

// Attachments after the fiftieth in walk order are dropped without notice, and the message is
// still imported with the first fifty.
constexpr std::size_t maxAttachments = 50;
// Counted in bytes, not characters, so the cap can cut a character in two; headerValue trims such
// a cut below.
constexpr std::size_t maxHeaderValue = 300;

// Headers that say who sends a message in bulk, and with what: the spam analysis and its learning filter
// read them.
constexpr const char *analysedHeaders[] = {"List-Id",  "List-Unsubscribe", "List-Post", "Precedence",
                                           "X-Mailer", "User-Agent",       "Message-Id"};

// One line, control characters dropped, at most maxHeaderValue bytes (cut on a character boundary).
std::string headerValue(const char *raw)
{
    // Tabs and line breaks become spaces, which unfolds a folded header into one line, and other
    // bytes below 0x20 and DEL are dropped. The loop stops once maxHeaderValue bytes are kept, so
    // the rest of the raw value is never read.
    std::string value;
    for (const char *c = raw; *c && value.size() < maxHeaderValue; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '\t' || byte == '\r' || byte == '\n')
            value.push_back(' ');
        else if (byte >= 0x20 && byte != 0x7f)
            value.push_back(*c);
    }
    // A cut through a multi-byte character drops its first bytes.
    std::size_t lead = value.size();
    // Steps back over trailing continuation bytes (10xxxxxx). Example: 300 kept bytes ending in
    // 0xE2 0x82, the first two bytes of a three-byte character. lead falls from 300 to 299,
    // value[298] is the lead byte 0xE2, which needs 3 bytes. Only 2 remain, so the value is cut to
    // 298 bytes.
    while (lead > 0 && (static_cast<unsigned char>(value[lead - 1]) & 0xc0) == 0x80)
        --lead;
    if (lead > 0 && static_cast<unsigned char>(value[lead - 1]) >= 0xc0) {
        const auto byte = static_cast<unsigned char>(value[lead - 1]);
        // The lead byte's high bits give the sequence length: 11110xxx means four bytes, 1110xxxx
        // three and 110xxxxx two.
        const std::size_t length = byte >= 0xf0 ? 4 : byte >= 0xe0 ? 3 : 2;
        if (value.size() - (lead - 1) < length)
            value.resize(lead - 1);
    }
    // Leading and trailing spaces, including those made from tabs and line breaks, are trimmed. A
    // value of only spaces gives an empty string, which parseEml skips.
    const std::size_t first = value.find_first_not_of(' ');
    const std::size_t last = value.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
}

// Releases one GObject reference, the one a GMime constructor returned to the GObjectPtr holding
// it.
struct GObjectDeleter
{
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};

template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;

struct GFreeDeleter
{
    // For strings that GMime returns newly allocated, which the caller must free with g_free.
    void operator()(char *text) const { g_free(text); }
};

using GText = std::unique_ptr<char, GFreeDeleter>;

// Takes ownership of a GLib-allocated string, copies it into a std::string and frees it on return;
// null gives an empty string.
std::string textOf(char *owned)
{
    GText holder(owned);
    return holder ? std::string(holder.get()) : std::string();
}

// Formats the whole list as one display string without transport encoding (the FALSE). An absent
// or empty list gives an empty string.
std::string addressListText(InternetAddressList *list)
{
    if (!list || internet_address_list_length(list) == 0)
        return {};
    return textOf(internet_address_list_to_string(list, nullptr, FALSE));
}

// Collects what visitPart finds during one walk. An empty html or plain means no part of that kind
// has been kept yet.
struct WalkState
{
    std::string html;
    std::string plain;
    std::vector<ParsedAttachment> attachments;
};

// Writes the part's content into a memory stream and copies that stream's byte array into a
// string. A part without content gives an empty string.
std::string partBytes(GMimePart *part)
{
    GMimeDataWrapper *content = g_mime_part_get_content(part);
    if (!content)
        return {};
    GObjectPtr<GMimeStream> memory(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, memory.get());
    GByteArray *array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(memory.get()));
    return std::string(reinterpret_cast<const char *>(array->data), array->len);
}

// Sorts each leaf part. A part marked as an attachment, or one with a non-empty file name, counts
// as an attachment even when it is text. Other text parts fill the first empty slot of their kind,
// so the first text/html and the first text/plain win and later ones are ignored; other text
// subtypes are dropped. Non-text parts that are not attachments are ignored too.
void visitPart(GMimeObject *, GMimeObject *object, gpointer data)
{
    auto &state = *static_cast<WalkState *>(data);
    // Multiparts and embedded messages reach the callback as well, but only leaf parts carry
    // content.
    if (!GMIME_IS_PART(object))
        return;
    GMimePart *part = GMIME_PART(object);
    GMimeContentType *type = g_mime_object_get_content_type(object);
    const char *fileName = g_mime_part_get_filename(part);
    const bool attachment = g_mime_part_is_attachment(part) || (fileName && *fileName);
    if (!attachment && GMIME_IS_TEXT_PART(object)) {
        std::string text = textOf(g_mime_text_part_get_text(GMIME_TEXT_PART(object)));
        if (g_mime_content_type_is_type(type, "text", "html")) {
            if (state.html.empty())
                state.html = std::move(text);
        } else if (g_mime_content_type_is_type(type, "text", "plain") && state.plain.empty()) {
            state.plain = std::move(text);
        }
        return;
    }
    if (!attachment || state.attachments.size() >= maxAttachments)
        return;
    ParsedAttachment parsed;
    // A part marked as an attachment but without a file name keeps an empty name here.
    parsed.fileName = fileName ? fileName : "";
    parsed.contentType = textOf(g_mime_content_type_get_mime_type(type));
    parsed.bytes = partBytes(part);
    state.attachments.push_back(std::move(parsed));
}

} // namespace

// The sender is the first mailbox of From. Group entries are skipped, and a From without any
// mailbox address makes the result empty.
std::optional<ParsedMessage> parseEml(std::string_view bytes, std::string_view trustedAuthservId)
{
    static std::once_flag initialised;
    // g_mime_init must run before any other GMime call. call_once keeps two concurrent first calls
    // from both initialising.
    std::call_once(initialised, [] { g_mime_init(); });

    GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
    GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    // A null message means the bytes could not be parsed as a message.
    GObjectPtr<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
    if (!message)
        return std::nullopt;

    ParsedMessage parsed;
    InternetAddressList *from = g_mime_message_get_from(message.get());
    for (int i = 0; from && i < internet_address_list_length(from); ++i) {
        InternetAddress *address = internet_address_list_get_address(from, i);
        if (!INTERNET_ADDRESS_IS_MAILBOX(address))
            continue;
        const char *addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
        const char *name = internet_address_get_name(address);
        // A mailbox with a null address leaves senderEmail empty, which rejects the message just
        // below.
        parsed.senderEmail = addr ? addr : "";
        parsed.senderName = name ? name : "";
        break;
    }
    if (parsed.senderEmail.empty())
        return std::nullopt;
    parsed.to = addressListText(g_mime_message_get_to(message.get()));
    parsed.cc = addressListText(g_mime_message_get_cc(message.get()));
    InternetAddressList *replyTo = g_mime_message_get_reply_to(message.get());
    // Only the address of the first Reply-To mailbox is kept; its display name is dropped.
    for (int i = 0; replyTo && i < internet_address_list_length(replyTo); ++i) {
        InternetAddress *address = internet_address_list_get_address(replyTo, i);
        if (INTERNET_ADDRESS_IS_MAILBOX(address)) {
            const char *addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(address));
            parsed.replyTo = addr ? addr : "";
            break;
        }
    }
    const char *subject = g_mime_message_get_subject(message.get());
    parsed.subject = subject ? subject : "";
    if (const char *id = g_mime_message_get_message_id(message.get()))
        parsed.messageId = id;
    if (const char *references = g_mime_object_get_header(GMIME_OBJECT(message.get()), "References"))
        parsed.references = references;
    // g_date_time_to_unix gives whole seconds, so the milliseconds always end in 000: 12 s becomes
    // 12000.
    if (GDateTime *date = g_mime_message_get_date(message.get()))
        parsed.dateMillis = static_cast<std::int64_t>(g_date_time_to_unix(date)) * 1000;

    // Each listed header is looked up once by name. Its name is lowercased for the analyser, so
    // List-Id is stored as list-id. Headers that are missing, or empty after cleaning, are left
    // out.
    for (const char *name : analysedHeaders) {
        const char *raw = g_mime_object_get_header(GMIME_OBJECT(message.get()), name);
        if (!raw)
            continue;
        std::string value = headerValue(raw);
        if (value.empty())
            continue;
        std::string lowerName(name);
        for (char &c : lowerName)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        parsed.headers.push_back({std::move(lowerName), std::move(value)});
    }
    // Every Authentication-Results field is collected raw, in message order, with the name
    // compared case-insensitively, because a message can carry one field from each server it
    // passed. authenticatedDomains weighs them against trustedAuthservId.
    std::vector<std::string> authenticationResults;
    GMimeHeaderList *headers = g_mime_object_get_header_list(GMIME_OBJECT(message.get()));
    for (int i = 0; headers && i < g_mime_header_list_get_count(headers); ++i) {
        GMimeHeader *header = g_mime_header_list_get_header_at(headers, i);
        const char *name = g_mime_header_get_name(header);
        const char *value = g_mime_header_get_raw_value(header);
        if (name && value && g_ascii_strcasecmp(name, "Authentication-Results") == 0)
            authenticationResults.emplace_back(value);
    }
    parsed.authenticatedDomains = authenticatedDomains(authenticationResults, trustedAuthservId);

    WalkState state;
    // visitPart is called for each part of the message's tree, with the WalkState as its data.
    g_mime_message_foreach(message.get(), visitPart, &state);
    // If the walk kept nothing and the top-level part is a leaf, that part is handed to visitPart
    // directly once more.
    if (GMimeObject *body = g_mime_message_get_mime_part(message.get());
        body && GMIME_IS_PART(body) && state.html.empty() && state.plain.empty() && state.attachments.empty())
        visitPart(nullptr, body, &state);
    // HTML wins over plain text. With neither, the body stays empty and the message is still
    // returned.
    parsed.body = !state.html.empty() ? std::move(state.html) : std::move(state.plain);
    parsed.attachments = std::move(state.attachments);
    return parsed;
}

} // namespace roruvidor::server
