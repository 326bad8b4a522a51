// The JSON form of a stored scam report, shared by the reporter's history and the review queue.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace roruvidor::server {

class Statement;

// Columns for reportJson, with scam_reports aliased r and users aliased reporter and reviewer.
extern const char *const reportColumns;
extern const char *const reportJoins;

nlohmann::json reportJson(const Statement &row);

} // namespace roruvidor::server
