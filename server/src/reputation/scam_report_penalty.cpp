/*
 * Moves trust scores and report counts in sender_reputation and domain_reputation on the caller's
 * writer connection. takeTrust and giveTrustBack do the row changes. chargeScamReport decides per
 * report whether the sender and the domain count, then stores those flags and the points actually
 * taken on the report row. withdrawScamReportPenalty reads these stored figures to undo exactly
 * that much. applyScamReportPenalty charges both without checks and records nothing on any report.
 */
#include "reputation/scam_report_penalty.h"

#include "db/database.h"
#include "reputation/shared_mail_domains.h"

#include <algorithm>

namespace roruvidor::server {

namespace {

// Lowers one row of sender_reputation or domain_reputation and counts the report; answers the points
// actually taken (less than the penalty when the trust was already near 0).
std::int64_t takeTrust(Connection &writer, const char *table, const char *keyColumn, const std::string &key,
                       int penalty, std::int64_t now)
{
    // The score is read before the upsert because the upsert returns nothing. A missing row counts
    // as full trust, 100.
    std::int64_t before = 100;
    {
        Statement row = writer.query(
            std::string("SELECT trust_score FROM ") + table + " WHERE " + keyColumn + " = ?1", key);
        if (row.step())
            before = row.integer(0);
    }
    // A new row starts at 100 minus the penalty with one report. An existing row loses the
    // penalty, floored at 0, and gains one report, all in one statement.
    writer
        .query(std::string("INSERT INTO ") + table + " (" + keyColumn +
                   ", trust_score, report_count, updated_at) VALUES (?1, GREATEST(0, 100 - ?2), 1, ?3) "
                   "ON CONFLICT (" +
                   keyColumn + ") DO UPDATE SET trust_score = GREATEST(0, " + table +
                   ".trust_score - ?2), report_count = " + table + ".report_count + 1, updated_at = ?3",
               key, penalty, now)
        .run();
    // Example: a trust of 8 with penalty 15 takes 8, while a trust of 40 takes 15. This is the
    // figure a withdrawal gives back.
    return std::min<std::int64_t>(penalty, std::max<std::int64_t>(0, before));
}

void giveTrustBack(Connection &writer, const char *table, const char *keyColumn, const std::string &key,
                   std::int64_t points, std::int64_t now)
{
    // Trust is restored up to at most 100, and the count is lowered but never below 0. A missing
    // row stays missing.
    writer
        .query(std::string("UPDATE ") + table +
                   " SET trust_score = LEAST(100, trust_score + ?2), report_count = GREATEST(0, report_count "
                   "- 1), "
                   "updated_at = ?3 WHERE " +
                   keyColumn + " = ?1",
               key, points, now)
        .run();
}

} // namespace

void applyScamReportPenalty(Connection &writer, const std::string &sender, const std::string &domain,
                            std::int64_t now)
{
    takeTrust(writer, "sender_reputation", "sender_email", sender, senderReportPenalty, now);
    takeTrust(writer, "domain_reputation", "domain", domain, domainReportPenalty, now);
}

void chargeScamReport(Connection &writer, std::int64_t reportId, std::int64_t now)
{
    std::int64_t reporter = 0;
    std::string sender;
    std::string domain;
    {
        Statement row = writer.query("SELECT reporter_user_id, sender_email, sender_domain, counts_sender, "
                                     "counts_domain FROM scam_reports WHERE id = ?1",
                                     reportId);
        // If either flag is set, the report was charged before, so a second charge changes
        // nothing.
        if (!row.step() || row.boolean(3) || row.boolean(4))
            return; // unknown, or charged already
        reporter = row.integer(0);
        sender = row.text(1);
        domain = row.text(2);
    }
    // Looks for another counted report by the same reporter on the same value; the id condition
    // leaves this report out.
    const auto alreadyCounted = [&](const char *flag, const char *column, const std::string &value) {
        Statement row =
            writer.query(std::string("SELECT 1 FROM scam_reports WHERE reporter_user_id = ?1 AND ") + column +
                             " = ?2 AND " + flag + " = 1 AND id <> ?3",
                         reporter, value, reportId);
        return row.step();
    };
    const bool countsSender = !alreadyCounted("counts_sender", "sender_email", sender);
    const bool countsDomain = !domain.empty() && !isSharedMailDomain(domain) &&
                              !alreadyCounted("counts_domain", "sender_domain", domain);
    const std::int64_t senderTaken = countsSender ? takeTrust(writer, "sender_reputation", "sender_email",
                                                              sender, senderReportPenalty, now)
                                                  : 0;
    const std::int64_t domainTaken =
        countsDomain ? takeTrust(writer, "domain_reputation", "domain", domain, domainReportPenalty, now) : 0;
    // The points actually taken are stored, not the nominal penalty, so a withdrawal restores
    // exactly what was removed.
    writer
        .query("UPDATE scam_reports SET counts_sender = ?1, counts_domain = ?2, sender_penalty = ?3, "
               "domain_penalty = ?4 WHERE id = ?5",
               countsSender, countsDomain, senderTaken, domainTaken, reportId)
        .run();
}

void withdrawScamReportPenalty(Connection &writer, std::int64_t reportId, std::int64_t now)
{
    Statement row = writer.query("SELECT sender_email, sender_domain, counts_sender, counts_domain, "
                                 "sender_penalty, domain_penalty FROM scam_reports WHERE id = ?1",
                                 reportId);
    if (!row.step())
        return;
    const std::string sender = row.text(0);
    const std::string domain = row.text(1);
    // Only the parts that counted are given back, each by its recorded points.
    if (row.boolean(2))
        giveTrustBack(writer, "sender_reputation", "sender_email", sender, row.integer(4), now);
    if (row.boolean(3))
        giveTrustBack(writer, "domain_reputation", "domain", domain, row.integer(5), now);
    // Clearing the flags and points makes a second withdrawal change nothing and lets the report
    // be charged again.
    writer
        .query("UPDATE scam_reports SET counts_sender = 0, counts_domain = 0, sender_penalty = 0, "
               "domain_penalty = 0 WHERE id = ?1",
               reportId)
        .run();
}

} // namespace roruvidor::server
