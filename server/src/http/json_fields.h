// Strict reading of a JSON request object: every key is checked for its kind, and a wrong kind or a
// missing required key becomes a 400 answer naming the key.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

class JsonFields
{
public:
    // object must outlive this reader; it is the parsed request body (or one element of it).
    explicit JsonFields(const nlohmann::json &object, std::string context = {});

    // A text that must be present and, after trimming, not empty.
    std::string requiredText(std::string_view key) const;
    // A text; missing or null gives fallback.
    std::string text(std::string_view key, std::string_view fallback = {}) const;
    std::optional<std::string> optionalText(std::string_view key) const;

    bool boolean(std::string_view key, bool fallback) const;
    std::optional<bool> optionalBoolean(std::string_view key) const;

    // A JSON integer (1.0 and "1" are refused).
    std::optional<std::int64_t> optionalInteger(std::string_view key) const;

    // An array; missing or null gives an empty array.
    const nlohmann::json &array(std::string_view key) const;

    bool has(std::string_view key) const;

private:
    const nlohmann::json *find(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, std::string_view problem) const;

    const nlohmann::json &m_object;
    std::string m_context;
};

// Trims ASCII white space at both ends.
std::string trimmed(std::string_view text);

// Lower-cases ASCII letters.
std::string asciiLower(std::string_view text);

// A plain mailbox address: one "@", a non-empty local part, a dotted domain, no spaces or brackets.
bool isPlausibleAddress(std::string_view address);

// The part after the last "@", lower-cased; the whole address lower-cased when there is none.
std::string domainOf(std::string_view address);

} // namespace roruvidor::server
