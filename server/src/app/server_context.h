// The services every endpoint group reaches: handed to each group's register function, which captures
// it by reference in its handlers. It lives as long as the server.
#pragma once

#include "app/server_options.h"

#include <cstdint>
#include <filesystem>

namespace roruvidor::server {

class AnalysisQueue;
class Database;
class HashingSlots;
class RateLimiter;
class RemoteMail;
class SignInThrottle;
class TokenService;

struct ServerContext
{
    const ServerOptions &options;
    Database &database;
    TokenService &tokens;
    RateLimiter &rateLimiter;
    AnalysisQueue &analysisQueue;
    SignInThrottle &signInThrottle;
    HashingSlots &hashingSlots;
    RemoteMail &remoteMail;
    std::int64_t startedAtMillis = 0;

    const std::filesystem::path &dataDir() const { return options.dataDir; }
};

} // namespace roruvidor::server
