// What a handler sees of one request, and how it answers.
#pragma once

#include "auth/authenticated_user.h"
#include "http/json_fields.h"
#include "http/route.h"
#include "http/router.h"

#include <cstdint>
#include <filesystem>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace roruvidor::server {

struct ServerContext;

class RequestContext
{
public:
    RequestContext(const httplib::Request &request, httplib::Response &response, const Route &route,
                   PathParams params, ServerContext &server);

    ServerContext &server() const { return m_server; }
    const Route &route() const { return m_route; }
    const httplib::Request &request() const { return m_request; }
    httplib::Response &response() const { return m_response; }

    const PathParams &params() const { return m_params; }
    // A decoded path value ("{id}" of the pattern).
    const std::string &param(const std::string &name) const;
    // A path value that must be a positive decimal id; anything else is 404, like an unknown id.
    std::int64_t idParam(const std::string &name) const;

    // A query value, decoded; nothing when absent.
    std::optional<std::string> query(const std::string &name) const;
    // A whole-number query value in [minimum, maximum]; fallback when absent, 400 when malformed.
    std::int64_t integerQuery(const std::string &name, std::int64_t fallback, std::int64_t minimum,
                              std::int64_t maximum) const;
    // "true"/"false" (also "1"/"0"); fallback when absent, 400 otherwise.
    bool booleanQuery(const std::string &name, bool fallback) const;

    // The parsed JSON body of a BodyMode::Json route ({} for an empty body).
    const nlohmann::json &body() const { return m_body; }
    JsonFields fields() const { return JsonFields(m_body); }

    // A field of a BodyMode::Form body.
    std::optional<std::string> formValue(const std::string &name) const;
    void setForm(httplib::Params form) { m_form = std::move(form); }

    // The caller; throws 401 when the route let an anonymous call through.
    const AuthenticatedUser &user() const;
    const std::optional<AuthenticatedUser> &optionalUser() const { return m_user; }

    // Stream routes: the unread body.
    const httplib::ContentReader *contentReader() const { return m_contentReader; }

    // "https://host:port" as the caller reached the server, for links the caller will open.
    std::string publicBaseUrl() const;

    void replyJson(const nlohmann::json &value, int status = 200);
    void replyHtml(const std::string &html, int status = 200);
    void replyNoContent();
    // Streams a file from disk as a download named downloadName.
    void replyFile(const std::filesystem::path &file, const std::string &contentType,
                   const std::string &downloadName);

    // Audit: extra details for this request's entry, and the user when the handler establishes it (login).
    void addAuditDetail(const std::string &key, nlohmann::json value)
    {
        m_auditDetails[key] = std::move(value);
    }
    void setAuditUser(std::int64_t id, std::string email);
    const nlohmann::json &auditDetails() const { return m_auditDetails; }
    std::optional<std::int64_t> auditUserId() const;
    std::optional<std::string> auditUserEmail() const;

    // Filled by the HTTP layer before the handler runs.
    void setUser(std::optional<AuthenticatedUser> user) { m_user = std::move(user); }
    void setBody(nlohmann::json body) { m_body = std::move(body); }
    void setContentReader(const httplib::ContentReader *reader) { m_contentReader = reader; }

private:
    const httplib::Request &m_request;
    httplib::Response &m_response;
    const Route &m_route;
    PathParams m_params;
    ServerContext &m_server;
    std::optional<AuthenticatedUser> m_user;
    nlohmann::json m_body = nlohmann::json::object();
    httplib::Params m_form;
    const httplib::ContentReader *m_contentReader = nullptr;
    nlohmann::json m_auditDetails = nlohmann::json::object();
    std::optional<std::int64_t> m_auditUserId;
    std::optional<std::string> m_auditUserEmail;
};

} // namespace roruvidor::server
