// What one new scam report does to the reported sender's standing, shared by the reporting endpoint and
// the demo seed so that both lower trust by the same figures.
#pragma once

#include <cstdint>
#include <string>

namespace roruvidor::server {

class Connection;

// How much one new scam report lowers the reported sender's and its domain's trust (never below 0).
inline constexpr int senderReportPenalty = 15;
inline constexpr int domainReportPenalty = 10;

// Lowers the trust of `sender` and `domain` and counts the report, inside the caller's write
// transaction. Both are expected in lower case.
void applyScamReportPenalty(Connection &writer, const std::string &sender, const std::string &domain,
                            std::int64_t now);

} // namespace roruvidor::server
