// Notifications the server creates for a user when something happens for them (a scam report they sent
// was recorded, a large attachment is ready). Every group writes them through createNotification.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace roruvidor::server {

class Connection;
class Statement;

struct NotificationText
{
    std::string title;
    std::string content;
};

// The English texts the client recognises and shows translated; keep them exactly as they are.
NotificationText scamReportReceivedNotification();
NotificationText largeAttachmentReadyNotification(std::string_view fileName);

// Adds an unread notification inside the caller's write transaction and returns its id.
std::int64_t createNotification(Connection &writer, std::int64_t userId, const NotificationText &text);

// Columns for notificationJson, in its order.
inline constexpr const char *notificationColumns = "id, title, content, is_read, created_at";

nlohmann::json notificationJson(const Statement &row);

} // namespace roruvidor::server
