#include "reputation/scam_report_penalty.h"

#include "db/database.h"

namespace roruvidor::server {

void applyScamReportPenalty(Connection &writer, const std::string &sender, const std::string &domain,
                            std::int64_t now)
{
    writer
        .query("INSERT INTO sender_reputation (sender_email, trust_score, report_count, updated_at) "
               "VALUES (?1, MAX(0, 100 - ?2), 1, ?3) ON CONFLICT (sender_email) DO UPDATE SET "
               "trust_score = MAX(0, trust_score - ?2), report_count = report_count + 1, updated_at = ?3",
               sender, senderReportPenalty, now)
        .run();
    writer
        .query("INSERT INTO domain_reputation (domain, trust_score, report_count, updated_at) "
               "VALUES (?1, MAX(0, 100 - ?2), 1, ?3) ON CONFLICT (domain) DO UPDATE SET "
               "trust_score = MAX(0, trust_score - ?2), report_count = report_count + 1, updated_at = ?3",
               domain, domainReportPenalty, now)
        .run();
}

} // namespace roruvidor::server
