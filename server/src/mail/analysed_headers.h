// The headers the analyser reads, as the messages table keeps them: one "name: value" per line.
#pragma once

#include "analysis/analysis_types.h"

#include <string>
#include <string_view>
#include <vector>

namespace roruvidor::server {

// Names lower case; line breaks inside a value become spaces.
std::string headerLines(const std::vector<analysis::HeaderField> &headers);

// Lines without ": " are skipped.
std::vector<analysis::HeaderField> parseHeaderLines(std::string_view lines);

} // namespace roruvidor::server
