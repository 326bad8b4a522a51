// The .eml import on any bytes. Invariants: a message is read only with a sender address; at most 50
// attachments, none larger than the message it came in (decoding never inflates); the same bytes read the
// same way twice. (Texts may hold invalid UTF-8: every JSON answer of the server replaces it.)
#include "accounts/eml_import.h"
#include "fuzz_check.h"

#include <cstdint>
#include <string_view>

using namespace roruvidor::server;

namespace {

bool same(const ParsedMessage &a, const ParsedMessage &b)
{
    if (a.senderEmail != b.senderEmail || a.senderName != b.senderName || a.subject != b.subject ||
        a.body != b.body || a.to != b.to || a.replyTo != b.replyTo || a.dateMillis != b.dateMillis ||
        a.attachments.size() != b.attachments.size())
        return false;
    for (std::size_t i = 0; i < a.attachments.size(); ++i) {
        if (a.attachments[i].bytes != b.attachments[i].bytes || a.attachments[i].fileName != b.attachments[i].fileName)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::optional<ParsedMessage> message = parseEml(bytes);
    if (!message)
        return 0;
    FUZZ_CHECK(!message->senderEmail.empty());
    FUZZ_CHECK(message->attachments.size() <= 50);
    for (const ParsedAttachment &attachment : message->attachments)
        FUZZ_CHECK(attachment.bytes.size() <= size);
    const std::optional<ParsedMessage> again = parseEml(bytes);
    FUZZ_CHECK(again && same(*message, *again));
    return 0;
}
