/*
 * Registers the HTTP routes for reading mail and changing one message. Folder lists run a count
 * query and a paged id query over the caller's rows. Detail, moves, read state and deletion find a
 * message by its id and the caller's user id, so an id belonging to another user answers 404 just
 * like a missing one. Each change is written together with a queued remote change, and the remote
 * mail worker is woken afterwards. Marking as spam or not spam also queues a learning job, and
 * opening a message marks it read and enqueues its pending analysis.
 */
#include "mail/mail_routes.h"

#include "app/server_context.h"
#include "auth/user_json.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/analysis_queue.h"
#include "mail/attachment_files.h"
#include "mail/message_record.h"
#include "mail/message_store.h"
#include "mail/spam_learning.h"
#include "mailsync/remote_changes.h"
#include "mailsync/remote_mail.h"

namespace roruvidor::server {

namespace {

// Default and upper bound handed to integerQuery for a list page's size; the smallest allowed size
// is 1.
constexpr std::int64_t defaultPageSize = 20;
constexpr std::int64_t maximumPageSize = 100;

// Escapes LIKE's wildcards so a keyword is matched literally.
std::string likePattern(const std::string &keyword)
{
    // Wraps the keyword in % so it matches anywhere, and puts a backslash before %, _ and
    // backslash itself, which pairs with ESCAPE '\' in listFolder: "50%_off" becomes
    // "%50\%\_off%".
    std::string pattern = "%";
    for (const char c : keyword) {
        if (c == '%' || c == '_' || c == '\\')
            pattern.push_back('\\');
        pattern.push_back(c);
    }
    pattern.push_back('%');
    return pattern;
}

std::string languageOf(const RequestContext &context)
{
    // An explicit language query wins over the user's stored language; normalizedLanguage is
    // applied to either.
    return normalizedLanguage(context.query("language").value_or(context.user().language));
}

void listFolder(RequestContext &context, const std::string &folder)
{
    const AuthenticatedUser &user = context.user();
    // Pages count from 0, and the offset is page * size, so the largest offset is 1,000,000 * 100,
    // far inside int64.
    const std::int64_t page = context.integerQuery("page", 0, 0, 1'000'000);
    const std::int64_t size = context.integerQuery("size", defaultPageSize, 1, maximumPageSize);
    const std::string keyword = trimmed(context.query("keyword").value_or(""));
    const std::optional<std::string> accountText = context.query("accountId");
    std::int64_t accountId = 0;
    // accountId is parsed only when the query names it. Otherwise it stays 0, which means every
    // account, because the WHERE clause tests ?3 = 0 before comparing account_id.
    if (accountText) {
        accountId = context.integerQuery("accountId", 0, 1, INT64_MAX);
    }

    std::string where = " WHERE m.user_id = ?1 AND m.folder = ?2 AND (?3 = 0 OR m.account_id = ?3)";
    // A keyword adds one OR group over sender name, sender email, recipient, subject and body,
    // where each column is tested against the same ?4 pattern.
    if (!keyword.empty()) {
        // SQLite's LIKE ignores case; PostgreSQL's ILIKE does.
        const std::string like =
            context.server().database.engine() == DatabaseEngine::Postgres ? " ILIKE " : " LIKE ";
        where += " AND (";
        const char *separator = "";
        for (const char *column : {"m.sender_name", "m.sender_email", "m.recipient", "m.subject", "m.body"}) {
            where += separator + std::string(column) + like + "?4 ESCAPE '\\'";
            separator = " OR ";
        }
        where += ")";
    }
    const std::string pattern = likePattern(keyword);

    nlohmann::json answer = context.server().database.read([&](Connection &reader) {
        std::int64_t total = 0;
        {
            Statement count = reader.prepare("SELECT COUNT(*) FROM messages m" + where);
            // Parameters ?1 to ?3 are shared by the count query and the page query; the count
            // binds ?4 only when the keyword clause exists.
            count.bindAll(user.id, folder, accountId);
            if (!keyword.empty())
                count.bind(4, pattern);
            count.step();
            total = count.integer(0);
        }
        nlohmann::json content = nlohmann::json::array();
        // The page's ids first: the columns and the attachment count are then read for its rows only, not
        // for every row the offset skips.
        Statement rows = reader.prepare(std::string("SELECT ") + messageListColumns +
                                        ", (SELECT COUNT(*) FROM attachments a WHERE a.message_id = m.id) "
                                        "FROM (SELECT m.id FROM messages m" +
                                        where +
                                        " ORDER BY m.received_at DESC, m.id DESC LIMIT ?5 OFFSET ?6) page "
                                        "JOIN messages m ON m.id = page.id " +
                                        messageJoins + " ORDER BY m.received_at DESC, m.id DESC");
        rows.bindAll(user.id, folder, accountId);
        // ?4 is bound in both cases; without a keyword no clause reads it.
        rows.bind(4, keyword.empty() ? std::string() : pattern);
        rows.bind(5, size);
        rows.bind(6, page * size);
        // Column 25 is the attachment-count subquery, which follows the 25 list columns (0 to 24)
        // that readMessage reads by position.
        while (rows.step())
            content.push_back(messageListJson(readMessage(rows), rows.integer(25)));
        // There is always at least one page, even when nothing matches: 0 rows give 1, and 41 rows
        // at size 20 give (41 + 19) / 20 = 3.
        const std::int64_t totalPages = std::max<std::int64_t>(1, (total + size - 1) / size);
        return nlohmann::json{
            {"content", std::move(content)}, {"page", page},    {"size", size}, {"totalElements", total},
            {"totalPages", totalPages},      {"folder", folder}};
    });
    context.replyJson(answer);
}

// The message's detail in the caller's language; 404 when it is not the caller's.
nlohmann::json detailOf(ServerContext &server, std::int64_t id, std::int64_t userId,
                        const std::string &language)
{
    return server.database.read([&](Connection &reader) {
        const auto message = findMessage(reader, id, userId);
        if (!message)
            throw HttpError::notFound("Message not found.");
        return messageDetailJson(*message, findAttachments(reader, id), language);
    });
}

void messageDetail(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    // With analyze=false the detail comes back without marking the message read and without
    // starting its analysis.
    const bool analyze = context.booleanQuery("analyze", true);
    const std::string language = languageOf(context);
    ServerContext &server = context.server();
    // The message is fetched in a read call first; marking it read happens in a separate write
    // call.
    auto [message, attachments] = server.database.read([&](Connection &reader) {
        auto found = findMessage(reader, id, userId);
        if (!found)
            throw HttpError::notFound("Message not found.");
        return std::pair{std::move(*found), findAttachments(reader, id)};
    });
    if (analyze) {
        // Opening a message reads it, and starts its analysis if that has not run yet.
        if (!message.read) {
            server.database.write([&](Connection &writer) {
                writer.query("UPDATE messages SET is_read = 1 WHERE id = ?1 AND user_id = ?2", id, userId)
                    .run();
                queueRemoteChange(writer, id, RemoteChange::Seen);
            });
            server.remoteMail.wake();
            message.read = true;
        }
        // The reply from this request still shows the analysis as pending, with an empty
        // aiAnalysis.
        if (message.analysisPending)
            server.analysisQueue.enqueue(id);
    }
    context.replyJson(messageDetailJson(message, attachments, language));
}

// What marking a message teaches the learning spam filter.
enum class Lesson
{
    // Used by the changes that teach the filter nothing: read state, archive, restore and trash.
    None,
    Spam,
    NotSpam,
};

// Runs one change on the caller's message, queues it for the mail server and answers its new detail.
void changeMessage(RequestContext &context, const char *sql, RemoteChange remote,
                   Lesson lesson = Lesson::None)
{
    // sql must take ?1 as the message id and ?2 as the user id; every statement passed in from
    // registerMailRoutes limits the row to the caller.
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    ServerContext &server = context.server();
    server.database.write([&](Connection &writer) {
        writer.query(sql, id, userId).run();
        // No changed row has two causes. The message is missing or belongs to someone else (404),
        // or the statement's own condition excluded it, such as trashing a message already in
        // Trash. In the second case the unchanged detail is answered and no remote change is
        // queued.
        if (writer.changes() == 0) {
            if (!findMessage(writer, id, userId))
                throw HttpError::notFound("Message not found.");
            return;
        }
        queueRemoteChange(writer, id, remote);
    });
    // The wake and the learning job follow the write call even when it changed nothing.
    server.remoteMail.wake();
    if (lesson != Lesson::None) {
        const bool spam = lesson == Lesson::Spam;
        // The job captures only plain values, so it does not depend on the request that queued it.
        server.analysisQueue.enqueueLearning(
            [userId, id, spam](Connection &writer) { learnFromMessage(writer, userId, id, spam); });
    }
    // The answer is read afresh, so it shows the state after the change.
    context.replyJson(detailOf(server, id, userId, languageOf(context)));
}

void deletePermanently(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    const std::int64_t userId = context.user().id;
    ServerContext &server = context.server();
    // Attachment names are collected before the delete, while their rows can still be found.
    const std::vector<std::string> files = server.database.write([&](Connection &writer) {
        std::vector<std::string> names;
        for (const AttachmentRecord &attachment : findAttachments(writer, id))
            names.push_back(attachment.storageName);
        // The expunge is queued only for the caller's own message. A foreign id falls through to
        // the DELETE, which changes nothing and throws 404, so its names never reach file removal.
        if (findMessage(writer, id, userId))
            queueRemoteExpunge(writer, id);
        writer.query("DELETE FROM messages WHERE id = ?1 AND user_id = ?2", id, userId).run();
        if (writer.changes() == 0)
            throw HttpError::notFound("Message not found.");
        return names;
    });
    // Files are removed only after the write call has returned, so a delete that threw leaves them
    // in place.
    removeFilesAfterCommit(server.dataDir(), files);
    server.remoteMail.wake();
    context.replyNoContent();
}

void downloadAttachment(RequestContext &context)
{
    const std::int64_t id = context.idParam("id");
    ServerContext &server = context.server();
    // The user_id condition limits downloads to attachments recorded for the caller.
    const AttachmentRecord attachment = server.database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT id, message_id, file_name, content_type, size, storage_name "
                                     "FROM attachments WHERE id = ?1 AND user_id = ?2",
                                     id, context.user().id);
        if (!row.step())
            throw HttpError::notFound("Attachment not found.");
        return AttachmentRecord{row.integer(0), row.integer(1), row.text(2),
                                row.text(3),    row.integer(4), row.text(5)};
    });
    // Served as a download of an opaque type, so a browser never renders what a sender put in it.
    context.replyFile(attachmentPath(server.dataDir(), attachment.storageName), "application/octet-stream",
                      attachment.fileName);
}

} // namespace

void registerMailRoutes(Router &router, ServerContext &)
{
    // Each folder name gets its own GET route. The name is copied into a std::string so the lambda
    // owns it after the string_view loop ends.
    for (const std::string_view folder : mailFolders) {
        const std::string name(folder);
        router.add({HttpMethod::Get, "/mail/" + name, Access::User, {}, [name](RequestContext &context) {
                        listFolder(context, name);
                    }});
    }
    router.add({HttpMethod::Get, "/mail/{id}", Access::User, {}, messageDetail});
    router.add({HttpMethod::Get, "/mail/attachments/{id}/download", Access::User, {}, downloadAttachment});

    struct Change
    {
        const char *path;
        const char *action;
        const char *sql;
        RemoteChange remote;
        Lesson lesson = Lesson::None;
    };
    // Each move clears folder_before_trash, which only the trash route sets. Restore sends a
    // trashed message back to its saved folder, or to the inbox when none was saved, and sends a
    // message in any other folder to the inbox. For example, archive, then trash, then restore
    // gives archive again.
    static constexpr Change changes[] = {
        {"/read", "MAIL_MARK_READ", "UPDATE messages SET is_read = 1 WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Seen},
        {"/unread", "MAIL_MARK_UNREAD", "UPDATE messages SET is_read = 0 WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Unseen},
        {"/archive", "MAIL_ARCHIVE",
         "UPDATE messages SET folder = 'archive', folder_before_trash = NULL WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Move},
        {"/spam", "MAIL_MARK_SPAM",
         "UPDATE messages SET folder = 'spam', folder_before_trash = NULL WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Move, Lesson::Spam},
        {"/not-spam", "MAIL_MARK_NOT_SPAM",
         "UPDATE messages SET folder = 'inbox', folder_before_trash = NULL WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Move, Lesson::NotSpam},
        {"/restore", "MAIL_RESTORE",
         "UPDATE messages SET folder = CASE WHEN folder = 'trash' THEN COALESCE(folder_before_trash, "
         "'inbox') "
         "ELSE 'inbox' END, folder_before_trash = NULL WHERE id = ?1 AND user_id = ?2",
         RemoteChange::Move},
    };
    // The fields are copied into the lambda; sql points at a string literal held by the static
    // table.
    for (const Change &change : changes) {
        const char *sql = change.sql;
        const RemoteChange remote = change.remote;
        const Lesson lesson = change.lesson;
        router.add({HttpMethod::Post, std::string("/mail/{id}") + change.path, Access::User, change.action,
                    [sql, remote, lesson](RequestContext &context) {
                        changeMessage(context, sql, remote, lesson);
                    }});
    }
    router.add({HttpMethod::Delete, "/mail/{id}", Access::User, "MAIL_DELETE", [](RequestContext &context) {
                    // Trashing saves the current folder for a later restore. The folder <> 'trash'
                    // condition turns a second delete into a no-op that queues no remote change.
                    changeMessage(context,
                                  "UPDATE messages SET folder_before_trash = folder, folder = 'trash' "
                                  "WHERE id = ?1 AND user_id = ?2 AND folder <> 'trash'",
                                  RemoteChange::Move);
                }});
    // Unlike the trash route, this removes the row and its attachment files and queues an expunge
    // rather than a move.
    router.add({HttpMethod::Delete, "/mail/{id}/permanent", Access::User, "MAIL_DELETE_PERMANENTLY",
                deletePermanently});
}

} // namespace roruvidor::server
