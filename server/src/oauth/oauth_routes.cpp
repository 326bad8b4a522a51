/*
 * Implements the demo provider's sign-in as a three-party exchange: a client starts a request, a
 * browser opens the consent page by its state, and the client polls until it can collect a
 * session. startSignIn stores digests of a random state and a poll secret, plus a short user code,
 * in an oauth_states row with status 'pending'. consentDecision checks a password and moves the
 * row to 'approved' or 'denied' through decide. pollSession, given the poll secret, turns an
 * approved row into 'consumed' and issues tokens. Each transition is a conditional UPDATE whose
 * changes() count tells the caller whether it won, so every step happens at most once per state.
 */
#include "oauth/oauth_routes.h"

#include "accounts/mail_accounts.h"
#include "app/server_context.h"
#include "audit/audit_log.h"
#include "auth/hashing_slots.h"
#include "auth/password_hasher.h"
#include "auth/sign_in_throttle.h"
#include "auth/token_service.h"
#include "auth/user_accounts.h"
#include "auth/user_json.h"
#include "db/database.h"
#include "http/http_error.h"
#include "http/request_context.h"
#include "oauth/consent_page.h"
#include "util/clock.h"
#include "util/secure_random.h"

#include <sodium.h>

namespace roruvidor::server {

namespace {

// The only provider any route enables; it is also the provider recorded on mailboxes linked
// through the consent form.
constexpr const char *demoProvider = "demo";
// The poll of a provider sign-in carries the secret its start answered, in this header (never in the
// address, where logs and browser histories keep it).
constexpr const char *pollSecretHeader = "X-Poll-Secret";

// "KD7Q-M4XP": eight characters without look-alikes (no 0/O, 1/I/L), easy to compare by eye.
std::string newUserCode()
{
    // 31 symbols (8 digits and 23 letters), so a code has 31^8 possible values;
    // randombytes_uniform draws an unbiased index below the alphabet size.
    static constexpr std::string_view alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    ensureSodium();
    std::string code;
    for (int i = 0; i < 8; ++i) {
        // The dash goes before the fifth symbol, giving nine characters in all.
        if (i == 4)
            code += '-';
        code += alphabet[randombytes_uniform(static_cast<std::uint32_t>(alphabet.size()))];
    }
    return code;
}

struct ProviderInfo
{
    const char *id;
    const char *label;
    const char *emailHint;
    const char *signInPage; // the provider's own page; empty for the demo provider
};

// The demo provider signs in with this server's own accounts; the others are listed so clients can show
// them, but this server has no registration with them.
constexpr ProviderInfo providers[] = {
    {demoProvider, "RoruvIdor Demo", "Accounts of this server", ""},
    {"google", "Google", "Gmail", "https://accounts.google.com/"},
    {"microsoft", "Microsoft", "Outlook / Hotmail", "https://login.live.com/"},
    {"qq", "QQ Mail", "QQ", "https://mail.qq.com/"},
    {"netease", "163 Mail", "163", "https://mail.163.com/"},
    {"strikingly", "Strikingly Email", "Strikingly custom email", "https://www.strikingly.com/s/login"},
};

// Mirrors one oauth_states row, with fields in the order findState selects them.
struct StateRow
{
    std::string provider;
    std::string language;
    std::optional<std::int64_t> linkUserId;
    std::string status;
    std::optional<std::int64_t> userId;
    std::string message;
    std::int64_t expiresAt = 0;
    std::string pollSecretDigest;
    std::string userCode;
};

// Takes the digest, not the raw state, because only digests are stored; a missing row gives
// nullopt.
std::optional<StateRow> findState(Connection &connection, const std::string &digest)
{
    Statement row =
        connection.query("SELECT provider, language, link_user_id, status, user_id, message, expires_at, "
                         "poll_secret_digest, user_code FROM oauth_states WHERE state_digest = ?1",
                         digest);
    if (!row.step())
        return std::nullopt;
    return StateRow{row.text(0),
                    row.text(1),
                    row.optionalInteger(2),
                    row.text(3),
                    row.optionalInteger(4),
                    row.text(5),
                    row.integer(6),
                    row.text(7),
                    row.text(8)};
}

void listProviders(RequestContext &context)
{
    nlohmann::json list = nlohmann::json::array();
    for (const ProviderInfo &provider : providers) {
        const bool enabled = std::string_view(provider.id) == demoProvider;
        list.push_back({{"id", provider.id},
                        {"label", provider.label},
                        {"emailHint", provider.emailHint},
                        {"authorizationUrl", provider.signInPage},
                        {"enabled", enabled}});
    }
    context.replyJson({{"providers", list}});
}

void startSignIn(RequestContext &context)
{
    const std::string &providerId = context.param("provider");
    const ProviderInfo *provider = nullptr;
    // A linear search over the fixed table; an id matching no entry leaves provider null, which
    // gives 404.
    for (const ProviderInfo &candidate : providers) {
        if (providerId == candidate.id)
            provider = &candidate;
    }
    if (!provider)
        throw HttpError::notFound("Unknown sign-in provider.");
    // A provider that is listed but not the demo one gets 400 with its label, so clients can tell
    // "not available here" from "unknown".
    if (providerId != demoProvider)
        throw HttpError::badRequest(
            std::string(provider->label) +
            " sign-in is not available on this server. Use the RoruvIdor Demo provider.");
    const JsonFields fields = context.fields();
    const bool linkAccount = fields.boolean("linkAccount", false);
    // The language comes from the body, otherwise from the signed-in user, otherwise "en".
    const std::string language = normalizedLanguage(
        fields.text("language", context.optionalUser() ? context.optionalUser()->language : "en"));
    // Linking records the signed-in user's id as link_user_id, so it needs a session; without one
    // the request is refused with 401.
    if (linkAccount && !context.optionalUser())
        throw HttpError(401, "Sign in before linking another mailbox.");

    const std::string state = randomToken();
    // The state travels in the consent page's address and can leak; the poll secret stays with the client.
    const std::string pollSecret = randomToken();
    const std::string userCode = newUserCode();
    const std::int64_t now = nowMillis();
    context.server().database.write([&](Connection &writer) {
        // Each start also deletes states that expired more than a day ago (24 * 3600 * 1000 ms),
        // so old rows are cleared as new ones are made.
        writer.query("DELETE FROM oauth_states WHERE expires_at < ?1", now - 24 * 3600 * 1000LL).run();
        // Only digests of the state and the poll secret are stored; the raw values exist only in
        // this reply.
        writer
            .query("INSERT INTO oauth_states (state_digest, provider, language, link_user_id, status, "
                   "created_at, expires_at, poll_secret_digest, user_code) "
                   "VALUES (?1, ?2, ?3, ?4, 'pending', ?5, ?6, ?7, ?8)",
                   tokenDigest(state), providerId, language,
                   linkAccount ? std::optional<std::int64_t>(context.optionalUser()->id) : std::nullopt, now,
                   now + oauthStateLifetimeMillis, tokenDigest(pollSecret), userCode)
            .run();
    });
    context.addAuditDetail("provider", providerId);
    context.addAuditDetail("linkAccount", linkAccount);
    // The authorization URL carries the raw state; expiresInSeconds is the lifetime in
    // milliseconds divided down to whole seconds.
    context.replyJson(
        {{"state", state},
         {"authorizationUrl", context.publicBaseUrl() + "/api/v1/oauth/demo/authorize?state=" + state},
         {"expiresInSeconds", oauthStateLifetimeMillis / 1000},
         {"pollSecret", pollSecret},
         {"userCode", userCode}});
}

bool isOpen(const StateRow &row)
{
    // A state counts as open only while it is pending and its expiry lies strictly in the future;
    // an expiry equal to now already counts as expired.
    return row.status == "pending" && row.expiresAt > nowMillis();
}

void replyInvalid(RequestContext &context, const std::string &language)
{
    // Unknown, expired, already decided and malformed requests all get this same 400 page.
    context.replyHtml(
        noticePage(language, consentText(language, "invalidTitle"), consentText(language, "invalidText")),
        400);
}

std::string linkEmailOf(Connection &connection, const StateRow &row)
{
    // A sign-in row has no link user and gets an empty email; an empty email is also returned when
    // the user row is gone.
    if (!row.linkUserId)
        return {};
    Statement user = connection.query("SELECT email FROM users WHERE id = ?1", *row.linkUserId);
    return user.step() ? user.text(0) : std::string();
}

void consentForm(RequestContext &context)
{
    // A missing parameter becomes an empty state, which is rejected below even though its digest
    // was looked up.
    const std::string state = context.query("state").value_or("");
    const auto found = context.server().database.read(
        [&](Connection &reader) -> std::optional<std::pair<StateRow, std::string>> {
            const auto row = findState(reader, tokenDigest(state));
            if (!row)
                return std::nullopt;
            return std::pair{*row, linkEmailOf(reader, *row)};
        });
    if (state.empty() || !found || !isOpen(found->first)) {
        replyInvalid(context, found ? found->first.language : "en");
        return;
    }
    // no-store keeps the page that carries the state out of caches.
    context.response().set_header("Cache-Control", "no-store");
    context.replyHtml(
        consentPage({state, found->first.language, found->second, {}, {}, found->first.userCode}));
}

// Moves an open state to its decision; false when it was decided, used or expired meanwhile, so a form
// can be submitted only once.
bool decide(Connection &writer, const std::string &digest, const std::string &status,
            std::optional<std::int64_t> userId, const std::string &message)
{
    // The WHERE clause repeats the open check. When two submissions race, only the first still
    // finds a pending, unexpired row, so changes() is 1 for it and 0 for the other.
    writer
        .query("UPDATE oauth_states SET status = ?1, user_id = ?2, message = ?3 "
               "WHERE state_digest = ?4 AND status = 'pending' AND expires_at > ?5",
               status, userId, message, digest, nowMillis())
        .run();
    return writer.changes() == 1;
}

void consentDecision(RequestContext &context)
{
    const std::string state = context.formValue("state").value_or("");
    const std::string decision = context.formValue("decision").value_or("");
    const std::string digest = tokenDigest(state);
    ServerContext &server = context.server();
    const auto found =
        server.database.read([&](Connection &reader) -> std::optional<std::pair<StateRow, std::string>> {
            const auto row = findState(reader, digest);
            if (!row)
                return std::nullopt;
            return std::pair{*row, linkEmailOf(reader, *row)};
        });
    // Invalid or closed requests are rejected before any password is read or any throttle attempt
    // is counted.
    if (state.empty() || !found || !isOpen(found->first)) {
        replyInvalid(context, found ? found->first.language : "en");
        return;
    }
    const StateRow &row = found->first;
    const std::string &language = row.language;
    context.response().set_header("Cache-Control", "no-store");
    context.addAuditDetail("decision", decision);

    if (decision == "deny") {
        // Denying needs no password. If the state was decided meanwhile, the invalid page is shown
        // instead of the denied notice.
        const bool decided = server.database.write([&](Connection &writer) {
            return decide(writer, digest, "denied", std::nullopt, "The sign-in was denied.");
        });
        if (!decided)
            return replyInvalid(context, language);
        context.replyHtml(
            noticePage(language, consentText(language, "deniedTitle"), consentText(language, "deniedText")));
        return;
    }
    // Any decision other than "approve" or "deny", including an empty one, gets the invalid page.
    if (decision != "approve")
        return replyInvalid(context, language);

    const std::string entered = trimmed(context.formValue("email").value_or(""));
    const std::string password = context.formValue("password").value_or("");
    // Refusals re-render the form with the entered email, the error and the same user code, but
    // never the password.
    ConsentForm retry{state, language, found->second, entered, {}, row.userCode};
    const auto refuse = [&](const char *key, int status) {
        retry.error = consentText(language, key);
        context.replyHtml(consentPage(retry), status);
    };
    std::string address;
    try {
        // In linking mode this address is the mailbox to link; in sign-in mode it is the account
        // to sign in to. An address normalizedAddress rejects is shown as badAddress.
        address = normalizedAddress(entered);
    } catch (const HttpError &) {
        return refuse("badAddress", 400);
    }

    // The consent form checks passwords too: it waits and counts like the sign-in endpoint.
    const std::string checkedAccount = row.linkUserId ? found->second : address;
    const std::string &remote = context.request().remote_addr;
    SignInAttempt attempt(server.signInThrottle, checkedAccount, remote);
    const std::chrono::seconds wait = attempt.wait();
    // While throttled, the request answers 429 with Retry-After in seconds and no password is
    // checked.
    if (wait.count() > 0) {
        context.response().set_header("Retry-After", std::to_string(wait.count()));
        return refuse("tooMany", 429);
    }
    const auto checkPassword = [&](const std::string &hash) {
        // Verification runs through hashingSlots, and every check records its outcome on the
        // attempt, so failures feed the throttle.
        const bool matches = server.hashingSlots.run([&] { return verifyPassword(hash, password); });
        if (matches)
            attempt.succeeded();
        else
            attempt.failed();
        return matches;
    };

    std::int64_t approvedUser = 0;
    if (row.linkUserId) {
        // Linking: the person at the browser proves to be the signed-in user with that user's password.
        const auto owner = server.database.read([&](Connection &reader) {
            Statement user = reader.query("SELECT password_hash FROM users WHERE id = ?1", *row.linkUserId);
            return user.step() ? user.text(0) : std::string();
        });
        if (owner.empty() || !checkPassword(owner))
            return refuse("badPassword", 401);
        approvedUser = *row.linkUserId;
        try {
            // decide runs first in the same write, so a state that was used meanwhile links
            // nothing. A 409 from linkMailAccount becomes the addressTaken message; other errors
            // propagate.
            const bool decided = server.database.write([&](Connection &writer) {
                if (!decide(writer, digest, "approved", approvedUser, {}))
                    return false;
                linkMailAccount(writer, approvedUser, address, {}, {}, demoProvider);
                return true;
            });
            if (!decided)
                return replyInvalid(context, language);
        } catch (const HttpError &error) {
            if (error.status() == 409)
                return refuse("addressTaken", 409);
            throw;
        }
        context.addAuditDetail("linkedEmail", address);
    } else {
        const auto user =
            server.database.read([&](Connection &reader) { return findUserByEmail(reader, address); });
        if (!user) {
            // An unknown email still spends the hashing time and counts a failure, so its response
            // time and throttling match those of a wrong password.
            server.hashingSlots.run([&] { burnPasswordCheckTime(password); });
            attempt.failed();
            return refuse("badCredentials", 401);
        }
        if (!checkPassword(user->passwordHash))
            return refuse("badCredentials", 401);
        approvedUser = user->id;
        const bool decided = server.database.write(
            [&](Connection &writer) { return decide(writer, digest, "approved", approvedUser, {}); });
        if (!decided)
            return replyInvalid(context, language);
        // The audit user is set only for a sign-in; a link is audited with linkedEmail instead.
        context.setAuditUser(user->id, user->email);
    }
    context.replyHtml(
        noticePage(language, consentText(language, "approvedTitle"), consentText(language, "approvedText")));
}

void pollSession(RequestContext &context)
{
    const std::string digest = tokenDigest(context.param("state"));
    ServerContext &server = context.server();
    const auto row = server.database.read([&](Connection &reader) { return findState(reader, digest); });
    // Knowing the state (it is in the consent page's address) is not enough: only the client that started
    // the request holds the poll secret. A wrong secret answers like an unknown state.
    const std::string secret = context.request().get_header_value(pollSecretHeader);
    // An unknown state, a row without a secret digest, a missing header and a wrong secret all
    // give the same 404. The comparison uses digests and constant time.
    if (!row || row->pollSecretDigest.empty() || secret.empty() ||
        !constantTimeEquals(tokenDigest(secret), row->pollSecretDigest))
        throw HttpError::notFound("Unknown sign-in request.");
    const std::int64_t now = nowMillis();
    // Expiry applies to pending and to approved-but-uncollected rows; denied and consumed rows
    // report their status at any time.
    if ((row->status == "pending" || row->status == "approved") && row->expiresAt <= now) {
        context.replyJson({{"status", "expired"}, {"message", "The sign-in request expired. Start again."}});
        return;
    }
    if (row->status == "pending") {
        // The remaining time is rounded down to whole seconds, e.g. 90500 ms left gives 90.
        context.replyJson({{"status", "pending"}, {"expiresInSeconds", (row->expiresAt - now) / 1000}});
        return;
    }
    if (row->status == "denied") {
        context.replyJson({{"status", "denied"}, {"message", row->message}});
        return;
    }
    // An approved row without a user id skips this block and is reported as consumed.
    if (row->status == "approved" && row->userId) {
        // The session is made when it is collected, once: only digests of tokens are ever stored.
        const std::optional<TokenPair> pair =
            server.database.write([&](Connection &writer) -> std::optional<TokenPair> {
                // The conditional UPDATE makes collection single-use: of two concurrent polls,
                // only one sees changes() == 1 and receives tokens, while the other is told the
                // request was consumed.
                writer
                    .query("UPDATE oauth_states SET status = 'consumed' WHERE state_digest = ?1 AND status = "
                           "'approved'",
                           digest)
                    .run();
                if (writer.changes() != 1)
                    return std::nullopt;
                TokenPair issued = server.tokens.startSession(writer, *row->userId);
                Statement user = writer.query("SELECT email FROM users WHERE id = ?1", *row->userId);
                AuditEntry entry;
                entry.userId = *row->userId;
                entry.userEmail = user.step() ? user.text(0) : std::string();
                // Linking and sign-in are audited under different actions, both with the provider
                // as detail.
                entry.action = row->linkUserId ? "OAUTH_ACCOUNT_LINKED" : "OAUTH_SIGN_IN";
                entry.details = {{"provider", row->provider}};
                writeAuditEntry(writer, entry);
                return issued;
            });
        if (pair) {
            context.replyJson(
                {{"status", "complete"}, {"session", sessionJson(*pair, server.tokens.accessTtlSeconds())}});
            return;
        }
    }
    // Reached for consumed rows, for a poll that lost the race above, and for any status not
    // handled earlier.
    context.replyJson({{"status", "consumed"}, {"message", "This sign-in request was already used."}});
}

} // namespace

void registerOAuthRoutes(Router &router, ServerContext &)
{
    router.add({HttpMethod::Get, "/oauth/providers", Access::Public, {}, listProviders});
    // The start route accepts an optional user, so that linkAccount can use the caller's session
    // while a plain sign-in needs none.
    router.add({HttpMethod::Post, "/oauth/{provider}/start", Access::OptionalUser, "OAUTH_START", startSignIn,
                BodyMode::Json, 16 * 1024});
    router.add({HttpMethod::Get, "/oauth/demo/authorize", Access::Public, {}, consentForm});
    router.add({HttpMethod::Post, "/oauth/demo/authorize", Access::Public, "OAUTH_CONSENT", consentDecision,
                BodyMode::Form, 16 * 1024});
    router.add({HttpMethod::Get, "/oauth/sessions/{state}", Access::Public, {}, pollSession});
}

} // namespace roruvidor::server
