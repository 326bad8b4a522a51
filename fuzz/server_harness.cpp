/*
 * Builds one server core per process in a fresh temporary data folder and seeds it through its own
 * routes: two users sign in and add a mail account each, the second is made administrator by a
 * direct database update, and the first sends a message with an attachment. Fuzz targets then call
 * answer(), which builds an httplib request in memory and hands it to the dispatcher without a
 * socket. httpPort() starts a real loopback listener only when first asked. The gathered ids fill
 * route patterns, and the token getters renew a session once it stops authenticating.
 */
#include "server_harness.h"

#include "db/connection.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace roruvidor::server::fuzzing {

namespace {

ServerOptions harnessOptions()
{
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's own buffer becomes the
    // created folder's name.
    std::string pattern = (std::filesystem::temp_directory_path() / "roruvidor-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    ServerOptions options;
    options.dataDir = pattern;
    options.rateLimitPerMinute = 0;
    options.hashingSlots = 1;
    // Nothing is analysed behind the fuzzer's back: the analysis queue never comes due.
    options.analysisDelay = std::chrono::hours(24);
    return options;
}

nlohmann::json json(const httplib::Response &response)
{
    // Any non-2xx answer during set-up throws with its status and body, so a broken seed fails at
    // once instead of leaving a half-built server.
    if (response.status < 200 || response.status >= 300)
        throw std::runtime_error("harness set-up failed: " + std::to_string(response.status) + " " +
                                 response.body);
    return nlohmann::json::parse(response.body);
}

} // namespace

ServerHarness &ServerHarness::instance()
{
    // A function-local static is built on the first call and destroyed at exit, and the destructor
    // removes the data folder.
    static ServerHarness harness;
    return harness;
}

ServerHarness::ServerHarness()
    : m_core(harnessOptions())
{
    // Two users through the real routes; the second made an administrator as the operator would.
    for (const char *email : {"fuzz@example.test", "admin@example.test"}) {
        const nlohmann::json session = json(answer(
            HttpMethod::Post, "/api/v1/auth/login",
            nlohmann::json{{"email", email}, {"password", "correct horse battery"}, {"name", "Fuzz"}}.dump(),
            {}));
        const std::string token = session.at("accessToken");
        const nlohmann::json account = json(
            answer(HttpMethod::Post, "/api/v1/mail-accounts",
                   nlohmann::json{{"email", email}, {"username", email}, {"password", "x"}}.dump(), token));
        m_knownIds.push_back(account.at("id"));
        (m_userToken.empty() ? m_userToken : m_adminToken) = token;
    }
    m_core.database().write([](Connection &writer) {
        writer.query("UPDATE users SET is_admin = 1 WHERE email = 'admin@example.test'").run();
    });
    // The ids are kept so freshToken can open new sessions for the same users later.
    m_userId = m_core.tokens().authenticate(m_userToken)->id;
    m_adminId = m_core.tokens().authenticate(m_adminToken)->id;
    const nlohmann::json sent = json(answer(
        HttpMethod::Post, "/api/v1/mail/send",
        nlohmann::json{{"accountId", m_knownIds.front()},
                       {"to", "admin@example.test"},
                       {"subject", "Invoice"},
                       {"body", "<p>Pay at <a href=\"http://203.0.113.5/\">paypal.com</a></p>"},
                       {"attachments",
                        {{{"fileName", "a.txt"}, {"contentType", "text/plain"}, {"base64Content", "aGk="}}}}}
            .dump(),
        m_userToken));
    m_knownIds.push_back(sent.at("id"));
    m_knownIds.push_back(sent.at("attachments").at(0).at("id"));
    // This leaves five entries in order: the two account ids, the message id, its attachment id
    // and the first user's id as text.
    m_knownIds.push_back(std::to_string(m_userId));
}

ServerHarness::~ServerHarness()
{
    // Only a listener that httpPort started exists here; it must be stopped first, or
    // listen_after_bind never returns and join blocks.
    if (m_http) {
        m_http->stop();
        m_httpThread.join();
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_core.options().dataDir, ignored);
}

httplib::Response ServerHarness::answer(HttpMethod method, const std::string &target, const std::string &body,
                                        const std::string &token, const std::string &contentType)
{
    httplib::Request request;
    request.method = methodName(method);
    request.target = target;
    // With no '?', substr(0, npos) keeps the whole target as the path and no parameters are
    // parsed.
    const std::size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos)
        httplib::detail::parse_query_text(target.substr(question + 1), request.params);
    request.remote_addr = "127.0.0.1";
    request.set_header("Host", "localhost:8443");
    if (!token.empty())
        request.set_header("Authorization", "Bearer " + token);
    // Content-Type and Content-Length are set only for a non-empty body, as for a bodiless
    // request.
    if (!body.empty()) {
        request.set_header("Content-Type", contentType);
        request.set_header("Content-Length", std::to_string(body.size()));
    }
    request.body = body;
    httplib::Response response;
    m_core.dispatcher().dispatch(method, request, response, nullptr);
    return response;
}

int ServerHarness::httpPort()
{
    if (m_http)
        return m_httpPort;
    m_http = std::make_unique<httplib::Server>();
    m_http->set_payload_max_length(std::size_t{2} * 1024 * 1024 * 1024);
    m_core.dispatcher().install(*m_http);
    // A port of zero or below means binding failed.
    m_httpPort = m_http->bind_to_any_port("127.0.0.1");
    if (m_httpPort <= 0)
        throw std::runtime_error("the harness cannot listen on loopback");
    m_httpThread = std::thread([this] { m_http->listen_after_bind(); });
    // Waiting until the listener runs lets a caller connect as soon as the port is returned.
    while (!m_http->is_running())
        std::this_thread::yield();
    return m_httpPort;
}

std::string ServerHarness::freshToken(std::int64_t userId)
{
    return m_core.database().write(
        [&](Connection &writer) { return m_core.tokens().startSession(writer, userId).accessToken; });
}

const std::string &ServerHarness::userToken()
{
    // A session a fuzzed request ended is replaced by one started directly in the database, so
    // callers always get a token that authenticates.
    if (!m_core.tokens().authenticate(m_userToken))
        m_userToken = freshToken(m_userId);
    return m_userToken;
}

const std::string &ServerHarness::adminToken()
{
    if (!m_core.tokens().authenticate(m_adminToken))
        m_adminToken = freshToken(m_adminId);
    return m_adminToken;
}

} // namespace roruvidor::server::fuzzing
