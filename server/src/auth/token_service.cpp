/*
 * Issues, checks, rotates and revokes session tokens. A session row groups pairs of random access
 * and refresh tokens, and only their digests are stored, each with its kind and expiry.
 * startSession creates a session and its first pair inside the caller's write transaction. refresh
 * trades an unused refresh token for a new pair, and revokes the whole session when a used or
 * over-age token comes back. authenticate maps a live access token to its user.
 */
#include "auth/token_service.h"

#include "db/database.h"
#include "util/clock.h"
#include "util/secure_random.h"

namespace roruvidor::server {

TokenService::TokenService(Database &database, std::int64_t accessTtlSeconds, std::int64_t refreshTtlSeconds,
                           std::int64_t sessionLifetimeSeconds)
    : m_database(database)
    , m_accessTtlSeconds(accessTtlSeconds)
    , m_refreshTtlSeconds(refreshTtlSeconds)
    , m_sessionLifetimeSeconds(sessionLifetimeSeconds)
{}

TokenPair TokenService::issuePair(Connection &writer, std::int64_t sessionId, std::int64_t userId) const
{
    // Both tokens share this instant: with the default TTLs, access expires 900 000 ms after issue
    // and refresh 2 592 000 000 ms after.
    const std::int64_t now = nowMillis();
    TokenPair pair{randomToken(), randomToken(), sessionId, userId};
    writer
        .query("INSERT INTO session_tokens (token_digest, session_id, kind, expires_at) VALUES (?1, ?2, "
               "'access', ?3)",
               tokenDigest(pair.accessToken), sessionId, now + m_accessTtlSeconds * 1000)
        .run();
    writer
        .query("INSERT INTO session_tokens (token_digest, session_id, kind, expires_at) VALUES (?1, ?2, "
               "'refresh', ?3)",
               tokenDigest(pair.refreshToken), sessionId, now + m_refreshTtlSeconds * 1000)
        .run();
    return pair;
}

TokenPair TokenService::startSession(Connection &writer, std::int64_t userId) const
{
    // The session's created_at is what refresh later compares with the session lifetime.
    const std::int64_t sessionId = writer.insert(
        "INSERT INTO sessions (user_id, created_at) VALUES (?1, ?2) RETURNING id", userId, nowMillis());
    // Expired tokens are swept here, where a write is under way anyway.
    writer.query("DELETE FROM session_tokens WHERE expires_at < ?1", nowMillis()).run();
    return issuePair(writer, sessionId, userId);
}

std::optional<AuthenticatedUser> TokenService::authenticate(const std::string &accessToken) const
{
    // An empty token is refused without touching the database.
    if (accessToken.empty())
        return std::nullopt;
    const std::string digest = tokenDigest(accessToken);
    // Only an unexpired access token of an unrevoked session matches; name, language and admin
    // flag are read fresh from the users row.
    return m_database.read([&](Connection &reader) -> std::optional<AuthenticatedUser> {
        Statement row = reader.query(
            "SELECT u.id, u.email, u.display_name, u.language, u.is_admin, s.id FROM session_tokens t "
            "JOIN sessions s ON s.id = t.session_id JOIN users u ON u.id = s.user_id "
            "WHERE t.token_digest = ?1 AND t.kind = 'access' AND t.expires_at > ?2 AND s.revoked_at IS NULL",
            digest, nowMillis());
        if (!row.step())
            return std::nullopt;
        return AuthenticatedUser{row.integer(0), row.text(1),    row.text(2),
                                 row.text(3),    row.boolean(4), row.integer(5)};
    });
}

std::optional<TokenPair> TokenService::refresh(const std::string &refreshToken) const
{
    if (refreshToken.empty())
        return std::nullopt;
    const std::string digest = tokenDigest(refreshToken);
    return m_database.write([&](Connection &writer) -> std::optional<TokenPair> {
        const std::int64_t now = nowMillis();
        std::int64_t sessionId = 0;
        std::int64_t userId = 0;
        {
            Statement row = writer.query(
                "SELECT s.id, s.user_id, t.used_at IS NOT NULL, s.created_at FROM session_tokens t "
                "JOIN sessions s ON s.id = t.session_id "
                "WHERE t.token_digest = ?1 AND t.kind = 'refresh' AND t.expires_at > ?2 AND s.revoked_at IS "
                "NULL",
                digest, now);
            if (!row.step())
                return std::nullopt;
            sessionId = row.integer(0);
            userId = row.integer(1);
            // used_at is set once a refresh token has been traded, so presenting it again counts
            // as spent.
            const bool spent = row.boolean(2);
            // With the default 90-day lifetime, a session created at T stops refreshing once now
            // reaches T + 7 776 000 000 ms, even if its refresh token is younger than 30 days.
            const bool tooOld = row.integer(3) + m_sessionLifetimeSeconds * 1000 <= now;
            if (spent || tooOld) {
                // Whoever holds the newer tokens (the owner or a thief) loses them too.
                writer.query("UPDATE sessions SET revoked_at = ?1 WHERE id = ?2", now, sessionId).run();
                writer.query("DELETE FROM session_tokens WHERE session_id = ?1", sessionId).run();
                return std::nullopt;
            }
        }
        // The old refresh token is marked used, not deleted, so a replay finds it and revokes the
        // session; the old access token stays valid until it expires.
        writer.query("UPDATE session_tokens SET used_at = ?1 WHERE token_digest = ?2", now, digest).run();
        return issuePair(writer, sessionId, userId);
    });
}

void TokenService::revokeSession(std::int64_t sessionId) const
{
    // revoked_at is set only when still empty, so a repeated logout keeps the first time; the
    // session's tokens are deleted either way.
    m_database.write([&](Connection &writer) {
        writer
            .query("UPDATE sessions SET revoked_at = ?1 WHERE id = ?2 AND revoked_at IS NULL", nowMillis(),
                   sessionId)
            .run();
        writer.query("DELETE FROM session_tokens WHERE session_id = ?1", sessionId).run();
    });
}

void TokenService::revokeAllSessions(std::int64_t userId) const
{
    // In one transaction, deletes every token of the user's sessions, then marks the sessions
    // still open as revoked.
    m_database.write([&](Connection &writer) {
        writer
            .query(
                "DELETE FROM session_tokens WHERE session_id IN (SELECT id FROM sessions WHERE user_id = ?1)",
                userId)
            .run();
        writer
            .query("UPDATE sessions SET revoked_at = ?1 WHERE user_id = ?2 AND revoked_at IS NULL",
                   nowMillis(), userId)
            .run();
    });
}

} // namespace roruvidor::server
