/*
 * Turns one scam report row into its JSON answer. The row must be selected with reportColumns and
 * reportJoins so that the column indexes 0 to 12 used below line up.
 */
#include "reputation/report_json.h"

#include "db/statement.h"
#include "util/clock.h"

namespace roruvidor::server {

const char *const reportColumns =
    "r.id, r.message_id, reporter.email, r.sender_email, r.sender_domain, r.subject, "
    "r.reason, r.evidence, r.status, r.created_at, reviewer.email, r.reviewed_at, "
    "r.review_note";

const char *const reportJoins = "JOIN users reporter ON reporter.id = r.reporter_user_id "
                                "LEFT JOIN users reviewer ON reviewer.id = r.reviewed_by_user_id";

nlohmann::json reportJson(const Statement &row)
{
    // Ids are sent as strings. A report whose message_id is null gets an empty emailId rather than
    // a missing key.
    nlohmann::json json{{"id", std::to_string(row.integer(0))},
                        {"emailId", row.isNull(1) ? std::string() : std::to_string(row.integer(1))},
                        {"reporterEmail", row.text(2)},
                        {"senderEmail", row.text(3)},
                        {"senderDomain", row.text(4)},
                        {"subject", row.text(5)},
                        {"reason", row.text(6)},
                        {"evidence", row.text(7)},
                        {"status", row.text(8)},
                        {"createdAt", isoFromMillis(row.integer(9))}};
    // The reviewer comes from the LEFT JOIN and the review columns may be null; these three keys
    // are left out rather than sent as null.
    if (!row.isNull(10))
        json["reviewedByEmail"] = row.text(10);
    if (!row.isNull(11))
        json["reviewedAt"] = isoFromMillis(row.integer(11));
    if (!row.isNull(12))
        json["reviewNote"] = row.text(12);
    return json;
}

} // namespace roruvidor::server
