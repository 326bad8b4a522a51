// POST /mail/send and /mail/drafts as multipart/form-data: a part "message" holds the JSON object of the
// texts (without attachments), and each part "attachment" one file, its name and media type taken from the
// part's headers. Files go to disk as they arrive, so no attachment is ever held in memory or in JSON.
#pragma once

#include "mail/message_store.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace roruvidor::server {

class RequestContext;

struct ComposeFormLimits
{
    // The message measured as the JSON form of the same request would be (each attachment in Base64), so
    // that both forms take the same messages.
    std::uint64_t maxBodyBytes = 0;
    std::size_t maxAttachments = 0;
    // What the user's storage still takes when the request starts; checked again where the message is stored.
    std::uint64_t remainingQuotaBytes = 0;
};

struct ComposeForm
{
    nlohmann::json message;
    std::vector<AttachmentFile> attachments; // written under DATA_DIR/attachments and added to pending
};

// Reads the streamed form. Throws HttpError: 400 for a form without exactly one valid "message" part, with
// an unknown part or too many attachments, or cut off; 413 for a body over the limit or attachments over
// the quota. Files written before a failure are removed with pending.
ComposeForm readComposeForm(RequestContext &context, const ComposeFormLimits &limits, PendingFiles &pending);

} // namespace roruvidor::server
