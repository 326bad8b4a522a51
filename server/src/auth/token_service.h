// Sessions and their opaque tokens. An access token lives accessTtl; a refresh token can be used once,
// and each use hands out a new pair of the same session. Logout revokes the session with all its tokens.
#pragma once

#include "auth/authenticated_user.h"

#include <cstdint>
#include <optional>
#include <string>

namespace roruvidor::server {

class Connection;
class Database;

struct TokenPair
{
    std::string accessToken;
    std::string refreshToken;
    std::int64_t sessionId = 0;
    std::int64_t userId = 0;
};

class TokenService
{
public:
    // A session ends `sessionLifetimeSeconds` after its sign-in, however often it was refreshed.
    TokenService(Database &database, std::int64_t accessTtlSeconds, std::int64_t refreshTtlSeconds,
                 std::int64_t sessionLifetimeSeconds = 90 * 24 * 3600);

    // Starts a new session for the user inside the caller's write transaction.
    TokenPair startSession(Connection &writer, std::int64_t userId) const;

    // The user of a live access token, or nothing.
    std::optional<AuthenticatedUser> authenticate(const std::string &accessToken) const;

    // Rotates: the refresh token is spent and a new pair returned; nothing for an unknown, used, expired
    // or revoked one, or when the session is older than its lifetime. A spent token used again is a sign
    // that it was stolen: that ends its session.
    std::optional<TokenPair> refresh(const std::string &refreshToken) const;

    void revokeSession(std::int64_t sessionId) const;
    // Every session of the user ("sign out everywhere").
    void revokeAllSessions(std::int64_t userId) const;

    std::int64_t accessTtlSeconds() const { return m_accessTtlSeconds; }

private:
    TokenPair issuePair(Connection &writer, std::int64_t sessionId, std::int64_t userId) const;

    Database &m_database;
    std::int64_t m_accessTtlSeconds;
    std::int64_t m_refreshTtlSeconds;
    std::int64_t m_sessionLifetimeSeconds;
};

} // namespace roruvidor::server
