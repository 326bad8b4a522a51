/*
 * Serves the signed-in user's notification endpoints through the database's read and write
 * callbacks, shaping each row with notificationJson from the store. Every query filters on the
 * caller's user id, so one user's requests never read or change another user's rows. Marking one
 * as read updates and re-reads inside a single write, so the reply shows the stored state after
 * the change.
 */
#include "notifications/notification_routes.h"

#include "app/server_context.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "notifications/notification_store.h"

namespace roruvidor::server {

namespace {

// The newest ones; the client shows a handful, and older ones only matter through the unread count.
constexpr std::int64_t listLimit = 200;

void listNotifications(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    const nlohmann::json list = context.server().database.read([&](Connection &reader) {
        nlohmann::json items = nlohmann::json::array();
        // Selecting notificationColumns keeps the column order notificationJson reads by index.
        // Rows come newest first, with id breaking ties between equal timestamps, and at most
        // listLimit of them are returned.
        Statement row = reader.query(std::string("SELECT ") + notificationColumns +
                                         " FROM notifications WHERE user_id = ?1 "
                                         "ORDER BY created_at DESC, id DESC LIMIT ?2",
                                     userId, listLimit);
        while (row.step())
            items.push_back(notificationJson(row));
        return items;
    });
    context.replyJson(list);
}

void unreadCount(RequestContext &context)
{
    const std::int64_t userId = context.user().id;
    const std::int64_t count = context.server().database.read([&](Connection &reader) {
        Statement row =
            reader.query("SELECT COUNT(*) FROM notifications WHERE user_id = ?1 AND is_read = 0", userId);
        // COUNT(*) always yields exactly one row, so the result of step is not checked; a user
        // with nothing unread gets 0.
        row.step();
        return row.integer(0);
    });
    context.replyJson({{"unreadCount", count}});
}

void markRead(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    const nlohmann::json item = context.server().database.write([&](Connection &writer) {
        // Marking an already read notification changes nothing and still returns it. An id that is
        // unknown or belongs to another user updates no row, and the SELECT below then finds
        // nothing and answers 404.
        writer.query("UPDATE notifications SET is_read = 1 WHERE id = ?1 AND user_id = ?2", id, userId).run();
        Statement row = writer.query(std::string("SELECT ") + notificationColumns +
                                         " FROM notifications WHERE id = ?1 AND user_id = ?2",
                                     id, userId);
        if (!row.step())
            throw HttpError::notFound("Notification not found.");
        return notificationJson(row);
    });
    context.replyJson(item);
}

} // namespace

void registerNotificationRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/notifications", Access::User, {}, listNotifications});
    router.add({HttpMethod::Get, "/notifications/unread-count", Access::User, {}, unreadCount});
    // Only the state-changing route passes an action name; the two reads pass none.
    router.add({HttpMethod::Post, "/notifications/{id}/read", Access::User, "NOTIFICATION_READ", markRead});
}

} // namespace roruvidor::server
