#include "auth/auth_routes.h"

#include "app/server_context.h"
#include "auth/hashing_slots.h"
#include "auth/password_hasher.h"
#include "auth/sign_in_throttle.h"
#include "auth/token_service.h"
#include "auth/user_accounts.h"
#include "auth/user_json.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "mailsync/remote_mail.h"
#include "mailtransport/mail_transport_error.h"

namespace roruvidor::server {

namespace {

constexpr const char *badCredentials = "Invalid email or password.";
// As for a mail account's display name.
constexpr std::size_t maxDisplayNameBytes = 200;

// Reserves the password check, or refuses with 429 and Retry-After while the account or the caller's
// network must wait.
void refuseWhileThrottled(RequestContext &context, const SignInAttempt &attempt)
{
    const std::chrono::seconds wait = attempt.wait();
    if (wait.count() <= 0)
        return;
    context.response().set_header("Retry-After", std::to_string(wait.count()));
    throw HttpError(429,
                    "Too many failed sign-ins. Try again in " + std::to_string(wait.count()) + " seconds.");
}

[[noreturn]] void failSignIn(SignInAttempt &attempt)
{
    attempt.failed();
    throw HttpError(401, badCredentials);
}

// Registering an address whose mail server is known needs that server to accept the address and the
// password, so nobody registers another person's address. A refused login counts as a failed sign-in.
// True when the login proved the address.
bool proveMailbox(RequestContext &context, SignInAttempt &attempt, const std::string &email,
                  const std::string &password)
{
    RemoteMail &remoteMail = context.server().remoteMail;
    const std::optional<MailServerSettings> servers = remoteMail.serversFor(email);
    if (!servers)
        return false;
    try {
        remoteMail.verifyLogin(*servers, {email, password});
    } catch (const MailTransportError &error) {
        if (error.kind() == MailTransportError::Kind::LoginRefused)
            attempt.failed();
        throw mailServerHttpError(error);
    }
    return true;
}

// Sign-in rule:
// - known address: the password must match; "name" is ignored; a given "language" is remembered;
// - unknown address with a non-empty "name": registers it (password of at least 8 characters);
// - unknown address without a name, or a wrong password: 401 with the same message, so the answer does
//   not tell which addresses exist.
// Failed checks make later attempts for the account and from the caller's network wait (SignInThrottle);
// the password hash itself waits for one of the few hashing slots.
void login(RequestContext &context)
{
    const JsonFields fields = context.fields();
    const std::string email = normalizedAddress(fields.requiredText("email"));
    context.addAuditDetail("email", email);
    const std::optional<std::string> password = fields.optionalText("password");
    if (!password || password->empty())
        throw HttpError::badRequest("\"password\" is required.");
    const std::string name = trimmed(fields.text("name"));
    const std::optional<std::string> language = fields.optionalText("language");

    ServerContext &server = context.server();
    SignInAttempt attempt(server.signInThrottle, email, context.request().remote_addr);
    refuseWhileThrottled(context, attempt);
    // The register mode's password rule comes before anything that depends on the address, so its answer
    // is the same for a known and an unknown address.
    if (!name.empty() && password->size() < minimumPasswordLength)
        throw HttpError::badRequest("Choose a password of at least 8 characters.");
    if (name.size() > maxDisplayNameBytes)
        throw HttpError::badRequest("Choose a name of at most 200 characters.");
    const auto existing =
        server.database.read([&](Connection &reader) { return findUserByEmail(reader, email); });
    if (!existing && name.empty()) {
        server.hashingSlots.run([&] { burnPasswordCheckTime(*password); });
        failSignIn(attempt);
    }
    if (existing &&
        !server.hashingSlots.run([&] { return verifyPassword(existing->passwordHash, *password); }))
        failSignIn(attempt);
    const bool proven = !existing && proveMailbox(context, attempt, email, *password);

    const std::string newHash =
        existing ? std::string() : server.hashingSlots.run([&] { return hashPassword(*password); });
    const std::optional<TokenPair> pair = server.database.write([&](Connection &writer)
                                                                    -> std::optional<TokenPair> {
        std::int64_t userId = 0;
        if (proven) {
            // The owner's proof ends a link someone made without one.
            writer.query("DELETE FROM mail_accounts WHERE email = ?1 AND ownership <> 'proven'", email).run();
        }
        if (!existing) {
            // Checked where the user is written: an address registered or linked meanwhile (a mailbox
            // someone linked is theirs) cannot be registered by another.
            if (findUserByEmail(writer, email) ||
                writer.query("SELECT 1 FROM mail_accounts WHERE email = ?1", email).step())
                return std::nullopt;
        }
        if (existing) {
            userId = existing->id;
            if (language)
                writer
                    .query("UPDATE users SET language = ?1 WHERE id = ?2", normalizedLanguage(*language),
                           userId)
                    .run();
        } else {
            userId =
                insertUser(writer, email, name, newHash, normalizedLanguage(language.value_or("en")), false);
        }
        return server.tokens.startSession(writer, userId);
    });
    if (!pair)
        failSignIn(attempt);
    attempt.succeeded();
    context.setAuditUser(pair->userId, email);
    context.addAuditDetail("registered", !existing);
    context.replyJson(sessionJson(*pair, server.tokens.accessTtlSeconds()));
}

void refresh(RequestContext &context)
{
    const std::string token = context.fields().requiredText("refreshToken");
    ServerContext &server = context.server();
    const auto pair = server.tokens.refresh(token);
    if (!pair)
        throw HttpError(401, "Your session has expired. Sign in again.");
    const auto email = server.database.read([&](Connection &reader) {
        Statement row = reader.query("SELECT email FROM users WHERE id = ?1", pair->userId);
        return row.step() ? row.text(0) : std::string();
    });
    context.setAuditUser(pair->userId, email);
    context.replyJson(sessionJson(*pair, server.tokens.accessTtlSeconds()));
}

void logout(RequestContext &context)
{
    context.server().tokens.revokeSession(context.user().sessionId);
    context.replyNoContent();
}

void logoutEverywhere(RequestContext &context)
{
    context.server().tokens.revokeAllSessions(context.user().id);
    context.replyNoContent();
}

void currentUser(RequestContext &context)
{
    context.replyJson(currentUserJson(context.user()));
}

} // namespace

void registerAuthRoutes(Router &router, ServerContext &)
{
    router.add(
        {HttpMethod::Post, "/auth/login", Access::Public, "AUTH_LOGIN", login, BodyMode::Json, 64 * 1024});
    router.add({HttpMethod::Post, "/auth/refresh", Access::Public, "AUTH_REFRESH", refresh, BodyMode::Json,
                64 * 1024});
    router.add({HttpMethod::Post, "/auth/logout", Access::User, "AUTH_LOGOUT", logout});
    router.add({HttpMethod::Post, "/auth/logout-all", Access::User, "AUTH_LOGOUT_ALL", logoutEverywhere});
    router.add({HttpMethod::Get, "/users/me", Access::User, {}, currentUser});
}

} // namespace roruvidor::server
