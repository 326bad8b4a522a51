// The administrators' review of scam reports: the queue, optionally by status, and a decision with a note.
// The reports themselves are written by the reputation group.
#include "admin/admin_handlers.h"
#include "app/server_context.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mail/analysis_queue.h"
#include "mail/spam_learning.h"
#include "reputation/report_json.h"
#include "reputation/scam_report_penalty.h"
#include "util/clock.h"

namespace roruvidor::server {

namespace {

constexpr std::int64_t defaultPageSize = 50;
constexpr std::int64_t maximumPageSize = 200;
// Compared with note.size(), the byte length of the trimmed note.
constexpr std::size_t maxNoteLength = 2000;

// Only ASCII a–z are raised, so "pending" is accepted as PENDING and other bytes pass through
// unchanged.
std::string upperCase(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Uses the same reportColumns and reportJoins as the listing, so a reviewed report comes back in
// the same shape as a queue item; a missing id is a 404.
nlohmann::json reportById(Connection &connection, std::int64_t id)
{
    Statement row = connection.query(std::string("SELECT ") + reportColumns + " FROM scam_reports r " +
                                         reportJoins + " WHERE r.id = ?1",
                                     id);
    if (!row.step())
        throw HttpError::notFound("Scam report not found.");
    return reportJson(row);
}

} // namespace

void listReportsForReview(RequestContext &context)
{
    // An empty status lists every report; any other value must be one of the three names.
    const std::string status = upperCase(trimmed(context.query("status").value_or("")));
    if (!status.empty() && status != "PENDING" && status != "CONFIRMED" && status != "DISMISSED")
        throw HttpError::badRequest("Query \"status\" must be PENDING, CONFIRMED or DISMISSED.");
    const std::int64_t page = context.integerQuery("page", 0, 0, 1'000'000);
    const std::int64_t size = context.integerQuery("size", defaultPageSize, 1, maximumPageSize);
    context.replyJson(context.server().database.read([&](Connection &reader) {
        // The count shares the status filter with the page query, so totalElements and totalPages
        // match the filtered queue.
        Statement count =
            reader.query("SELECT COUNT(*) FROM scam_reports r WHERE (?1 = '' OR r.status = ?1)", status);
        count.step();
        const std::int64_t total = count.integer(0);
        nlohmann::json content = nlohmann::json::array();
        Statement row =
            reader.query(std::string("SELECT ") + reportColumns + " FROM scam_reports r " + reportJoins +
                             " WHERE (?1 = '' OR r.status = ?1) "
                             "ORDER BY r.created_at DESC, r.id DESC LIMIT ?2 OFFSET ?3",
                         status, size, page * size);
        while (row.step())
            content.push_back(reportJson(row));
        return nlohmann::json{{"content", std::move(content)},
                              {"page", page},
                              {"size", size},
                              {"totalElements", total},
                              {"totalPages", std::max<std::int64_t>(1, (total + size - 1) / size)}};
    }));
}

// A report can be decided again (an administrator correcting a decision); the latest decision counts.
// Confirming charges the report against the sender's and the domain's trust (once); a dismissal gives back
// what it took.
void reviewReport(RequestContext &context)
{
    // All input checks happen before the write is opened, so a bad request never touches the
    // database.
    const std::int64_t id = context.idParam("id");
    const JsonFields fields = context.fields();
    const std::string status = upperCase(trimmed(fields.requiredText("status")));
    if (status != "CONFIRMED" && status != "DISMISSED")
        throw HttpError::badRequest("\"status\" must be CONFIRMED or DISMISSED.");
    const std::string note = trimmed(fields.text("note"));
    if (note.size() > maxNoteLength)
        throw HttpError::badRequest("\"note\" must have at most 2000 characters.");
    const std::int64_t reviewerId = context.user().id;
    const nlohmann::json report = context.server().database.write([&](Connection &writer) {
        // Looking the report up first turns a missing id into a 404 before any penalty is charged
        // or withdrawn.
        Statement previous = writer.query("SELECT status FROM scam_reports WHERE id = ?1", id);
        if (!previous.step())
            throw HttpError::notFound("Scam report not found.");
        const std::int64_t now = nowMillis();
        // The charge or withdrawal runs inside the same write call as the status update, and
        // before it.
        if (status == "CONFIRMED")
            chargeScamReport(writer, id, now);
        else
            withdrawScamReportPenalty(writer, id, now);
        writer
            .query("UPDATE scam_reports SET status = ?1, review_note = ?2, reviewed_by_user_id = ?3, "
                   "reviewed_at = ?4 WHERE id = ?5",
                   status, note.empty() ? std::optional<std::string>() : std::optional<std::string>(note),
                   reviewerId, now, id)
            .run();
        // The report is read again after the update, so the reply shows the new status, note,
        // reviewer and time.
        return reportById(writer, id);
    });
    // The shared base of the learning filter follows the decision, off the request's path.
    context.server().analysisQueue.enqueueLearning(
        [id](Connection &writer) { learnFromReportDecision(writer, id); });
    // The decided status is added to the audit details of this request.
    context.addAuditDetail("status", status);
    context.replyJson(report);
}

} // namespace roruvidor::server
