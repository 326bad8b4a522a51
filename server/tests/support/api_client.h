// A small HTTPS client for the tests: verifies the server against the dev CA, sends JSON, decodes JSON.
#pragma once

#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace roruvidor::server::testing {

struct ApiResponse
{
    int status = 0;      // 0 when the request did not complete
    nlohmann::json json; // the decoded body; null when it is not JSON
    std::string body;
    httplib::Headers headers;
};

// The answer to a request sent through raw(), decoded as ApiClient's own calls decode theirs.
ApiResponse toResponse(const httplib::Result &result);

class ApiClient
{
public:
    explicit ApiClient(int port);

    // path is relative to /api/v1 unless it starts with "https:" or "/api" is given explicitly via raw().
    ApiResponse get(const std::string &path, const std::string &token = {});
    ApiResponse post(const std::string &path, const nlohmann::json &body = nlohmann::json::object(),
                     const std::string &token = {});
    ApiResponse postRaw(const std::string &path, const std::string &body, const std::string &contentType,
                        const std::string &token = {});
    ApiResponse postForm(const std::string &path, const httplib::Params &form);
    ApiResponse put(const std::string &path, const nlohmann::json &body = nlohmann::json::object(),
                    const std::string &token = {});
    ApiResponse del(const std::string &path, const std::string &token = {});

    // Signs in (registering with a name) and returns the session object.
    nlohmann::json signIn(const std::string &email, const std::string &password,
                          const std::string &name = {});

    httplib::SSLClient &raw() { return *m_client; }

private:
    std::unique_ptr<httplib::SSLClient> m_client;
};

// "Bearer"-less helper: the access token of a session object.
inline std::string accessOf(const nlohmann::json &session)
{
    return session.at("accessToken").get<std::string>();
}

} // namespace roruvidor::server::testing
