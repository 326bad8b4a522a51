/*
 * Wraps one httplib request and response for a route handler, together with the router's decoded
 * path values and what the HTTP layer fills in before the handler runs: user, JSON body, form and
 * content reader. The typed readers turn bad input into HttpError, 404 for path ids and 400 for
 * query values, so handlers never parse text themselves. The reply methods set status, headers and
 * content on the shared response. The audit getters prefer a user the handler set over the
 * signed-in one.
 */
#include "http/request_context.h"

#include "app/server_context.h"
#include "http/http_error.h"
#include "util/json_text.h"

#include <charconv>
#include <fstream>
#include <memory>

namespace roruvidor::server {

RequestContext::RequestContext(const httplib::Request &request, httplib::Response &response,
                               const Route &route, PathParams params, ServerContext &server)
    : m_request(request)
    , m_response(response)
    , m_route(route)
    , m_params(std::move(params))
    , m_server(server)
{}

const std::string &RequestContext::param(const std::string &name) const
{
    // A missing name means the handler asked for a placeholder its route pattern lacks, so this
    // throws logic_error rather than an HTTP error.
    const auto found = m_params.find(name);
    if (found == m_params.end())
        throw std::logic_error("route has no parameter " + name);
    return found->second;
}

std::int64_t RequestContext::idParam(const std::string &name) const
{
    const std::string &text = param(name);
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The parse error is tested first, so text.front() is read only after at least one digit
    // parsed. Example: "0042" gives 42, while "-5", "0" and "12a" all end as 404.
    if (error != std::errc() || end != text.data() + text.size() || id <= 0 || text.front() == '+')
        throw HttpError::notFound();
    return id;
}

std::optional<std::string> RequestContext::query(const std::string &name) const
{
    if (!m_request.has_param(name))
        return std::nullopt;
    return m_request.get_param_value(name);
}

std::int64_t RequestContext::integerQuery(const std::string &name, std::int64_t fallback,
                                          std::int64_t minimum, std::int64_t maximum) const
{
    const auto text = query(name);
    if (!text)
        return fallback;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Example: with minimum 1 and maximum 100, "50" gives 50, while "500", "5.0" and "" throw 400.
    // An absent query returns fallback without checking it against the range.
    if (text->empty() || error != std::errc() || end != text->data() + text->size() || value < minimum ||
        value > maximum)
        throw HttpError::badRequest("Query \"" + name + "\" must be a whole number from " +
                                    std::to_string(minimum) + " to " + std::to_string(maximum) + ".");
    return value;
}

bool RequestContext::booleanQuery(const std::string &name, bool fallback) const
{
    const auto text = query(name);
    if (!text)
        return fallback;
    // Matching is exact and case-sensitive, so "True" or "yes" is a 400.
    if (*text == "true" || *text == "1")
        return true;
    if (*text == "false" || *text == "0")
        return false;
    throw HttpError::badRequest("Query \"" + name + "\" must be true or false.");
}

std::optional<std::string> RequestContext::formValue(const std::string &name) const
{
    // m_form stays empty unless setForm ran, so outside form routes every name is absent.
    const auto found = m_form.find(name);
    if (found == m_form.end())
        return std::nullopt;
    return found->second;
}

const AuthenticatedUser &RequestContext::user() const
{
    if (!m_user)
        throw HttpError(401, "Sign in to continue.");
    return *m_user;
}

std::string RequestContext::publicBaseUrl() const
{
    // The Host header is only trusted when it looks like a host name or address with a port.
    std::string host = m_request.get_header_value("Host");
    const bool plausible =
        !host.empty() && host.size() < 256 &&
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:[]") ==
            std::string::npos;
    if (!plausible) {
        const ServerOptions &options = m_server.options;
        host = (options.host.find(':') != std::string::npos ? "[" + options.host + "]" : options.host) + ":" +
               std::to_string(m_request.local_port);
    }
    return "https://" + host;
}

void RequestContext::replyJson(const nlohmann::json &value, int status)
{
    m_response.status = status;
    m_response.set_content(jsonText(value), "application/json; charset=utf-8");
}

void RequestContext::replyHtml(const std::string &html, int status)
{
    m_response.status = status;
    // The policy loads nothing but inline styles, runs no scripts, posts forms only to this origin
    // and forbids framing. X-Frame-Options repeats that ban for clients that ignore
    // frame-ancestors.
    m_response.set_header(
        "Content-Security-Policy",
        "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
    m_response.set_header("X-Frame-Options", "DENY");
    m_response.set_header("Referrer-Policy", "no-referrer");
    m_response.set_content(html, "text/html; charset=utf-8");
}

void RequestContext::replyNoContent()
{
    m_response.status = 204;
}

void RequestContext::replyFile(const std::filesystem::path &file, const std::string &contentType,
                               const std::string &downloadName)
{
    std::error_code error;
    // The size is read before opening. If either step fails the download is a 404, and the size is
    // the length handed to the content provider.
    const auto size = std::filesystem::file_size(file, error);
    auto stream = std::make_shared<std::ifstream>(file, std::ios::binary);
    if (error || !*stream)
        throw HttpError::notFound("The file is no longer available.");
    // Only safe characters go into the quoted name; the full name follows RFC 5987-encoded.
    std::string plain;
    // Bytes from 0x80 up fail this test whether char is signed or not, so each byte of a UTF-8
    // character becomes '_'.
    for (const char c : downloadName)
        plain.push_back((c >= 0x20 && c < 0x7f && c != '"' && c != '\\') ? c : '_');
    std::string encoded;
    static constexpr char digits[] = "0123456789ABCDEF";
    // Example: "résumé.pdf" yields plain "r__sum__.pdf" and encoded "r%C3%A9sum%C3%A9.pdf", since
    // é is two UTF-8 bytes; a space becomes %20.
    for (const char c : downloadName) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '.' || c == '-' || c == '_') {
            encoded.push_back(c);
        } else {
            encoded += '%';
            encoded += digits[byte >> 4];
            encoded += digits[byte & 0xf];
        }
    }
    m_response.status = 200;
    m_response.set_header("Content-Disposition",
                          "attachment; filename=\"" + plain + "\"; filename*=UTF-8''" + encoded);
    m_response.set_header("X-Content-Type-Options", "nosniff");
    // The captured shared_ptr keeps the stream open as long as httplib holds the provider. Each
    // call seeks to the requested offset and sends at most 64 KiB. Returning false when nothing
    // could be read aborts the response.
    m_response.set_content_provider(
        static_cast<std::size_t>(size), contentType,
        [stream](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            char buffer[64 * 1024];
            stream->seekg(static_cast<std::streamoff>(offset));
            const std::size_t chunk = std::min(length, sizeof buffer);
            stream->read(buffer, static_cast<std::streamsize>(chunk));
            const auto got = stream->gcount();
            if (got <= 0)
                return false;
            return sink.write(buffer, static_cast<std::size_t>(got));
        });
}

void RequestContext::setAuditUser(std::int64_t id, std::string email)
{
    // For handlers that establish the user themselves, such as login, while m_user is still empty.
    m_auditUserId = id;
    m_auditUserEmail = std::move(email);
}

std::optional<std::int64_t> RequestContext::auditUserId() const
{
    // An explicit audit user wins over the signed-in user; the result is nullopt only when neither
    // exists.
    if (m_auditUserId)
        return m_auditUserId;
    if (m_user)
        return m_user->id;
    return std::nullopt;
}

std::optional<std::string> RequestContext::auditUserEmail() const
{
    if (m_auditUserEmail)
        return m_auditUserEmail;
    if (m_user)
        return m_user->email;
    return std::nullopt;
}

} // namespace roruvidor::server
