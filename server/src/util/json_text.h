// JSON serialisation that never throws on stored text: invalid UTF-8 (from imported mail, say) is
// replaced by U+FFFD instead of failing the whole answer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace roruvidor::server {

inline std::string jsonText(const nlohmann::json &value)
{
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace roruvidor::server
