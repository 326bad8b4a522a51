/*
 * Builds the fixed notification texts, inserts notification rows inside a caller's write
 * transaction, and turns a row selected with notificationColumns into the JSON the client
 * receives.
 */
#include "notifications/notification_store.h"

#include "db/connection.h"
#include "util/clock.h"

namespace roruvidor::server {

NotificationText scamReportReceivedNotification()
{
    return {"Scam report received", "RoruvIdor recorded your report and refreshed sender reputation."};
}

NotificationText largeAttachmentReadyNotification(std::string_view fileName)
{
    // The file name is inserted as given, e.g. "report.pdf" gives "report.pdf is protected by a
    // secure download link."
    return {"Large attachment ready", std::string(fileName) + " is protected by a secure download link."};
}

std::int64_t createNotification(Connection &writer, std::int64_t userId, const NotificationText &text)
{
    // RETURNING id yields the new row's id from the same statement; created_at is stored in
    // milliseconds.
    return writer.insert("INSERT INTO notifications (user_id, title, content, created_at) VALUES (?1, ?2, "
                         "?3, ?4) RETURNING id",
                         userId, text.title, text.content, nowMillis());
}

nlohmann::json notificationJson(const Statement &row)
{
    // Columns are read by index in notificationColumns order. The id is sent as a string, and
    // createdAt is converted from stored milliseconds to ISO text.
    return {{"id", std::to_string(row.integer(0))},
            {"title", row.text(1)},
            {"content", row.text(2)},
            {"read", row.boolean(3)},
            {"createdAt", isoFromMillis(row.integer(4))}};
}

} // namespace roruvidor::server
