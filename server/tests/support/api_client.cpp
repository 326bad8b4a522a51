/*
 * Implements the test HTTPS client. Each verb call turns a short path into an /api/v1 path and
 * adds a bearer header when a token is given. It sends through one httplib SSLClient bound to
 * localhost and the given port, then turns the result into an ApiResponse through toResponse.
 * signIn builds on post and throws when the login does not answer 200.
 */
#include "api_client.h"

#include "test_server.h"

namespace roruvidor::server::testing {

namespace {

httplib::Headers authHeaders(const std::string &token)
{
    // An empty token sends no Authorization header at all, which is how anonymous requests are
    // made.
    if (token.empty())
        return {};
    return {{"Authorization", "Bearer " + token}};
}

std::string apiPath(const std::string &path)
{
    // /storage/files becomes /api/v1/storage/files, while a path already starting with /api/ is
    // kept as given.
    return path.rfind("/api/", 0) == 0 ? path : "/api/v1" + path;
}

} // namespace

ApiResponse toResponse(const httplib::Result &result)
{
    ApiResponse response;
    // A request that did not complete leaves status 0, an empty body and a null json.
    if (!result)
        return response;
    response.status = result->status;
    response.body = result->body;
    response.headers = result->headers;
    // Parsing without exceptions marks a non-JSON body as discarded, and that is replaced by null.
    response.json = nlohmann::json::parse(result->body, nullptr, false);
    if (response.json.is_discarded())
        response.json = nullptr;
    return response;
}

ApiClient::ApiClient(int port)
    : m_client(std::make_unique<httplib::SSLClient>("localhost", port))
{
    // The server is checked against ca.pem from devCertDir(); the timeouts are 10 s to connect and
    // 30 s to read.
    m_client->set_ca_cert_path((devCertDir() / "ca.pem").c_str());
    m_client->enable_server_certificate_verification(true);
    m_client->set_connection_timeout(10);
    m_client->set_read_timeout(30);
}

ApiResponse ApiClient::get(const std::string &path, const std::string &token)
{
    return toResponse(m_client->Get(apiPath(path).c_str(), authHeaders(token)));
}

ApiResponse ApiClient::post(const std::string &path, const nlohmann::json &body, const std::string &token)
{
    return postRaw(path, body.dump(), "application/json", token);
}

ApiResponse ApiClient::postRaw(const std::string &path, const std::string &body,
                               const std::string &contentType, const std::string &token)
{
    return toResponse(m_client->Post(apiPath(path).c_str(), authHeaders(token), body, contentType.c_str()));
}

ApiResponse ApiClient::postForm(const std::string &path, const httplib::Params &form)
{
    return toResponse(m_client->Post(apiPath(path).c_str(), form));
}

ApiResponse ApiClient::put(const std::string &path, const nlohmann::json &body, const std::string &token)
{
    return toResponse(
        m_client->Put(apiPath(path).c_str(), authHeaders(token), body.dump(), "application/json"));
}

ApiResponse ApiClient::del(const std::string &path, const std::string &token)
{
    return toResponse(m_client->Delete(apiPath(path).c_str(), authHeaders(token)));
}

nlohmann::json ApiClient::signIn(const std::string &email, const std::string &password,
                                 const std::string &name)
{
    const ApiResponse response =
        post("/auth/login", {{"email", email}, {"password", password}, {"name", name}, {"language", "en"}});
    if (response.status != 200)
        throw std::runtime_error("sign-in failed with " + std::to_string(response.status) + ": " +
                                 response.body);
    return response.json;
}

} // namespace roruvidor::server::testing
