/*
 * Reads typed fields from a parsed JSON object and turns each missing or mistyped key into a 400
 * HttpError whose message names the key, prefixed by the reader's context when one is given. Every
 * accessor looks keys up through find(), which treats null like an absent key, and reports
 * problems through fail(), which always throws. Free helpers trim text, lower-case it and check
 * mail addresses and their domains.
 */
#include "http/json_fields.h"

#include "http/http_error.h"

#include <algorithm>

namespace roruvidor::server {

JsonFields::JsonFields(const nlohmann::json &object, std::string context)
    : m_object(object)
    , m_context(std::move(context))
{
    // The check is made once here, so every accessor can look keys up in an object.
    if (!m_object.is_object())
        throw HttpError::badRequest(m_context.empty() ? "The request body must be a JSON object."
                                                      : "\"" + m_context + "\" must be a JSON object.");
}

const nlohmann::json *JsonFields::find(std::string_view key) const
{
    const auto found = m_object.find(key);
    // A null value counts as absent, so {"name": null} behaves as if name were missing.
    if (found == m_object.end() || found->is_null())
        return nullptr;
    return &*found;
}

bool JsonFields::has(std::string_view key) const
{
    return find(key) != nullptr;
}

void JsonFields::fail(std::string_view key, std::string_view problem) const
{
    // With context "items" and key "id", the message reads "items.id" is required.
    std::string name = m_context.empty() ? std::string(key) : m_context + "." + std::string(key);
    throw HttpError::badRequest("\"" + name + "\" " + std::string(problem));
}

std::string JsonFields::requiredText(std::string_view key) const
{
    const nlohmann::json *value = find(key);
    if (!value)
        fail(key, "is required.");
    if (!value->is_string())
        fail(key, "must be a text.");
    const std::string &text = value->get_ref<const std::string &>();
    // Only the check trims: "  x " passes and is returned with its spaces.
    if (trimmed(text).empty())
        fail(key, "must not be empty.");
    return text;
}

std::string JsonFields::text(std::string_view key, std::string_view fallback) const
{
    return optionalText(key).value_or(std::string(fallback));
}

std::optional<std::string> JsonFields::optionalText(std::string_view key) const
{
    const nlohmann::json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "must be a text.");
    return value->get<std::string>();
}

bool JsonFields::boolean(std::string_view key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}

std::optional<bool> JsonFields::optionalBoolean(std::string_view key) const
{
    const nlohmann::json *value = find(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        fail(key, "must be true or false.");
    return value->get<bool>();
}

std::optional<std::int64_t> JsonFields::optionalInteger(std::string_view key) const
{
    const nlohmann::json *value = find(key);
    if (!value)
        return std::nullopt;
    // A non-negative integer may be held as unsigned, and one above INT64_MAX, such as 2^63,
    // cannot be returned as int64.
    if (value->is_number_unsigned()) {
        if (value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            fail(key, "is out of range.");
        return static_cast<std::int64_t>(value->get<std::uint64_t>());
    }
    if (!value->is_number_integer())
        fail(key, "must be a whole number.");
    return value->get<std::int64_t>();
}

const nlohmann::json &JsonFields::array(std::string_view key) const
{
    // It is a function static, so the reference returned for a missing key stays valid after the
    // call.
    static const nlohmann::json empty = nlohmann::json::array();
    const nlohmann::json *value = find(key);
    if (!value)
        return empty;
    if (!value->is_array())
        fail(key, "must be a list.");
    return *value;
}

std::string trimmed(std::string_view text)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Text made only of white space ends with begin equal to end and gives an empty string.
    while (begin < end && isSpace(text[begin]))
        ++begin;
    while (end > begin && isSpace(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

std::string asciiLower(std::string_view text)
{
    std::string lower(text);
    // Only A to Z change, and bytes above 0x7f, as in UTF-8, are left as they are.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
}

bool isPlausibleAddress(std::string_view address)
{
    if (address.empty() || address.size() > 254)
        return false;
    const std::size_t at = address.find('@');
    if (at == std::string_view::npos || at == 0 || address.find('@', at + 1) != std::string_view::npos)
        return false;
    const std::string_view domain = address.substr(at + 1);
    if (domain.empty() || domain.front() == '.' || domain.back() == '.' ||
        domain.find('.') == std::string_view::npos || domain.find("..") != std::string_view::npos)
        return false;
    // Control bytes, space, DEL and the listed brackets and separators refuse the address wherever
    // they appear, and other non-ASCII bytes pass.
    return std::none_of(address.begin(), address.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f || c == '<' || c == '>' || c == '(' || c == ')' || c == ',' ||
               c == ';' || c == ':' || c == '"' || c == '\\' || c == '[' || c == ']' || c == '/';
    });
}

std::string domainOf(std::string_view address)
{
    const std::size_t at = address.rfind('@');
    // With no "@", or with one at the end as in "user@", the whole address is lower-cased.
    if (at == std::string_view::npos || at + 1 == address.size())
        return asciiLower(address);
    return asciiLower(address.substr(at + 1));
}

} // namespace roruvidor::server
