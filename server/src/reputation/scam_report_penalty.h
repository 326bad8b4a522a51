// What one scam report does to the reported sender's standing, shared by the reporting endpoint, the
// administrators' review and the demo seed so that all lower and restore trust by the same figures.
#pragma once

#include <cstdint>
#include <string>

namespace roruvidor::server {

class Connection;

// How much one counted scam report lowers the reported sender's and its domain's trust (never below 0).
inline constexpr int senderReportPenalty = 15;
inline constexpr int domainReportPenalty = 10;

// Lowers the trust of `sender` and `domain` and counts the report, inside the caller's write
// transaction. Both are expected in lower case. The demo seed's reports use it directly.
void applyScamReportPenalty(Connection &writer, const std::string &sender, const std::string &domain,
                            std::int64_t now);

// Charges the stored report once an administrator confirms it (a pending report lowers nothing, so new
// accounts cannot wipe a reputation by reporting it): it counts against its sender only when its reporter
// has no other counted report against that sender, and against its domain likewise, so one reporter moves
// each by one report at most; a shared free-mail domain is never charged, only its sender. Records what it
// took so that a dismissal can give it back; a report charged already is left as it is.
void chargeScamReport(Connection &writer, std::int64_t reportId, std::int64_t now);

// Gives back what the report took (trust and count) and marks it as counting no more.
void withdrawScamReportPenalty(Connection &writer, std::int64_t reportId, std::int64_t now);

} // namespace roruvidor::server
