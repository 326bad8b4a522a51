// A stored message and its attachments as the mail endpoints read them, and their JSON forms.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

class Connection;

inline constexpr std::string_view mailFolders[] = {"inbox", "sent", "drafts", "spam", "archive", "trash"};

bool isMailFolder(std::string_view name);

struct AttachmentRecord
{
    std::int64_t id = 0;
    std::int64_t messageId = 0;
    std::string fileName;
    std::string contentType;
    std::int64_t size = 0;
    std::string storageName;
};

struct MessageRecord
{
    std::int64_t id = 0;
    std::int64_t userId = 0;
    std::int64_t accountId = 0;
    std::string folder;
    std::string senderName;
    std::string senderEmail;
    std::string recipient;
    std::string cc;
    std::string replyTo;
    std::string subject;
    std::string body;
    std::int64_t receivedAt = 0;
    bool read = false;
    bool analysisPending = true;
    int spamScore = 0;
    int scamScore = 0;
    int trustScore = 100;
    int confidenceScore = 0;
    std::string riskLevel = "LOW";
    std::string verificationLevel = "NONE";
    bool verified = false;
    bool brandWarning = false;
    std::string analysisEn = "[]";
    std::string analysisZh = "[]";
    std::int64_t reportCount = 0; // community reports against the sender
};

// The column list that readMessage expects, for "SELECT <columns> FROM messages m LEFT JOIN ...".
extern const char *const messageColumns;
// The same columns for list pages: the body cut to its start (enough for the preview), no analysis lines.
extern const char *const messageListColumns;
// The joins messageColumns needs.
extern const char *const messageJoins;
MessageRecord readMessage(const class Statement &row);

// The user's message, or nothing (another user's message is nothing too).
std::optional<MessageRecord> findMessage(Connection &connection, std::int64_t id, std::int64_t userId);

std::vector<AttachmentRecord> findAttachments(Connection &connection, std::int64_t messageId);

// The first 140 characters of the body as plain text (markup removed, white space collapsed).
std::string previewOf(std::string_view body);

nlohmann::json attachmentJson(const AttachmentRecord &attachment);

// The list form: everything but the explanation lines and the attachments themselves.
nlohmann::json messageListJson(const MessageRecord &message, std::int64_t attachmentCount);

// The detail form: adds "aiAnalysis" in the language ("en" or "zh") and "attachments".
nlohmann::json messageDetailJson(const MessageRecord &message,
                                 const std::vector<AttachmentRecord> &attachments, std::string_view language);

} // namespace roruvidor::server
