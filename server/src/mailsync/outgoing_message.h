// A message as it leaves RoruvIdor for a mail server: MIME built with GMime (encoded UTF-8 headers,
// Message-ID, Date, In-Reply-To and References on replies, attachments in Base64).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace roruvidor::server {

struct OutgoingAttachment
{
    std::string fileName;
    std::string contentType;
    std::filesystem::path file; // the stored copy
};

struct OutgoingMessage
{
    std::string fromName;
    std::string fromEmail;
    std::vector<std::string> to;
    std::string subject;
    std::string body;       // plain text
    std::string messageId;  // without angle brackets
    std::string inReplyTo;  // the original's Message-ID, for replies
    std::string references; // the original's References, for replies
    std::int64_t dateMillis = 0;
    std::vector<OutgoingAttachment> attachments;
};

// A new Message-ID for mail from this address: random, under the address's domain.
std::string newMessageId(const std::string &fromEmail);

// The message in RFC 5322 form with CRLF line ends; throws std::runtime_error when an attachment's file
// cannot be read.
std::string buildOutgoingMessage(const OutgoingMessage &message);

} // namespace roruvidor::server
