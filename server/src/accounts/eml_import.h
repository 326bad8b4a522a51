// Reading .eml files (RFC 5322 messages) with GMime: sender, recipients, subject, date, reply-to, the
// HTML or plain-text body and the attachments.
#pragma once

#include "analysis/analysis_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

struct ParsedAttachment
{
    std::string fileName;
    std::string contentType;
    std::string bytes;
};

struct ParsedMessage
{
    std::string senderName;
    std::string senderEmail;
    std::string to;
    std::string cc;
    std::string replyTo;
    std::string subject;
    std::string body; // the HTML part when there is one, else the plain text
    std::optional<std::int64_t> dateMillis;
    std::string messageId;  // without angle brackets
    std::string references; // as the header has it
    std::vector<ParsedAttachment> attachments;
    // The few headers the analyser reads (mailing-list identity, mailer, message id), unfolded and capped.
    std::vector<analysis::HeaderField> headers;
    // Sender domains that the trusted receiving server authenticated (src/mail/authentication_results.h).
    std::vector<std::string> authenticatedDomains;
};

// Nothing when the bytes are not a message with a sender address. `trustedAuthservId` names the receiving
// mail server whose Authentication-Results field is believed (the account's provider); empty (the drop
// folder) believes none, so the message counts as unauthenticated.
std::optional<ParsedMessage> parseEml(std::string_view bytes, std::string_view trustedAuthservId = {});

} // namespace roruvidor::server
