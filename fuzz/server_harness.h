// The reference server's request handling without a network: the server's core over a temporary data
// dir, and the dispatcher that answers a request as cpp-httplib hands it
// over. Two users (one an administrator) with a linked mailbox, a message and a stored file give the
// routes something to find.
#pragma once

#include "app/server_core.h"

#include <filesystem>
#include <httplib.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace roruvidor::server::fuzzing {

class ServerHarness
{
public:
    // The one harness of the process (the data dir is removed at exit).
    static ServerHarness &instance();

    // Answers one request; `token` empty sends none.
    httplib::Response answer(HttpMethod method, const std::string &target, const std::string &body,
                             const std::string &token, const std::string &contentType = "application/json");

    // A plain HTTP server on a loopback port over the same routes, for bodies that must stream through
    // cpp-httplib's readers (the multipart upload); started on the first call, its port returned.
    int httpPort();

    const Router &router() const { return m_core.router(); }
    ServerContext &context() { return m_core.context(); }
    const std::filesystem::path &dataDir() const { return m_core.options().dataDir; }

    // The user's and the administrator's access token, made valid again when a request ended the session.
    const std::string &userToken();
    const std::string &adminToken();
    // Ids that exist (a message, an account, a file, a user), as path values.
    const std::vector<std::string> &knownIds() const { return m_knownIds; }

private:
    ServerHarness();
    ~ServerHarness();
    std::string freshToken(std::int64_t userId);

    ServerCore m_core;
    std::unique_ptr<httplib::Server> m_http;
    std::thread m_httpThread;
    int m_httpPort = 0;
    std::int64_t m_userId = 0;
    std::int64_t m_adminId = 0;
    std::string m_userToken;
    std::string m_adminToken;
    std::vector<std::string> m_knownIds;
};

} // namespace roruvidor::server::fuzzing
