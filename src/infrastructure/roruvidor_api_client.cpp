/*
 * Implements the authentication, account and sign-in-provider endpoints of the backend client.
 * Each call builds its request with request(), which carries the access token held now, and then
 * replaces or clears that token where the endpoint needs another one or none. The request then
 * goes through sendForObject, sendForArray or sendForNothing into send. keep() updates the tokens
 * held in memory after a login, a refresh or a completed provider sign-in. resumeSession and
 * endSession drop them. A provider poll secret is kept by state from startOAuth until oauthSession
 * sees a final status.
 */
#include "roruvidor_api_client.h"

#include "application/api_error.h"
#include "domain/json_reader.h"
#include "infrastructure/api_body.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace {
// For an English locale this gives "en".
QString languageCode(const QLocale &locale)
{
    return QLocale::languageToCode(locale.language());
}
} // namespace

RoruvIdorApiClient::RoruvIdorApiClient(const QString &backendHost, const QString &extraCaCertificatePath,
                                       AppPreferencesStore *store, ApiTransportOptions options)
    : m_transport(backendHost, extraCaCertificatePath, options)
    , m_store(store)
{}

RoruvIdorApiClient::~RoruvIdorApiClient() = default;

ApiRequest RoruvIdorApiClient::request(HttpMethod method, QStringList path,
                                       std::optional<QJsonObject> body) const
{
    // When no token is held, bearerToken is an empty string; callers clear it or overwrite it as
    // the endpoint requires.
    ApiRequest request;
    request.method = method;
    request.path = std::move(path);
    request.jsonBody = std::move(body);
    request.bearerToken = m_accessToken.value_or(QString());
    return request;
}

QCoro::Task<QJsonObject> RoruvIdorApiClient::sendForObject(ApiRequest request)
{
    co_return ApiBody::object(co_await send(std::move(request)));
}

QCoro::Task<QJsonArray> RoruvIdorApiClient::sendForArray(ApiRequest request)
{
    co_return ApiBody::array(co_await send(std::move(request)));
}

QCoro::Task<> RoruvIdorApiClient::sendForNothing(ApiRequest request)
{
    // The response body is not asked for, so it is left unparsed.
    request.responseKind = ResponseKind::Ignored;
    co_await send(std::move(request));
}

void RoruvIdorApiClient::keep(const AuthSession &session)
{
    // Replaces both tokens in memory only; nothing is written to m_store here.
    m_accessToken = session.accessToken;
    m_refreshToken = session.refreshToken;
}

void RoruvIdorApiClient::resumeSession(std::optional<AuthSession> session)
{
    if (session) {
        keep(*session);
        return;
    }
    // Unlike endSession, forgetting the session here leaves the stored session in place.
    m_accessToken.reset();
    m_refreshToken.reset();
}

QCoro::Task<> RoruvIdorApiClient::endSession()
{
    // The tokens are dropped before the store is awaited, so memory holds no tokens even if
    // clearing the store throws.
    m_accessToken.reset();
    m_refreshToken.reset();
    if (m_store)
        co_await m_store->clearAuthSession();
}

QCoro::Task<AuthSession> RoruvIdorApiClient::login(LoginFormData form)
{
    ApiRequest login = request(HttpMethod::Post, {u"auth"_s, u"login"_s},
                               QJsonObject{{u"email"_s, form.email},
                                           {u"password"_s, form.password},
                                           {u"name"_s, form.name},
                                           {u"language"_s, languageCode(form.locale)}});
    // A login never carries a token held from an earlier session.
    login.bearerToken.clear();
    const AuthSession session = AuthSession::fromJson(co_await sendForObject(std::move(login)));
    keep(session);
    co_return session;
}

QCoro::Task<AuthSession> RoruvIdorApiClient::refreshSession(QString refreshToken)
{
    ApiRequest refresh =
        request(HttpMethod::Post, {u"auth"_s, u"refresh"_s}, QJsonObject{{u"refreshToken"_s, refreshToken}});
    refresh.bearerToken.clear();
    // The refresh token travels only in the body, and the request is flagged with skipAuthRefresh.
    refresh.skipAuthRefresh = true;
    const AuthSession session = AuthSession::fromJson(co_await sendForObject(std::move(refresh)));
    keep(session);
    co_return session;
}

QCoro::Task<> RoruvIdorApiClient::logout()
{
    // With no access token, or an empty one, there is nothing to revoke on the backend, so only
    // the local session ends.
    if (m_accessToken.value_or(QString()).isEmpty()) {
        co_await endSession();
        co_return;
    }
    std::exception_ptr failure;
    try {
        ApiRequest call = request(HttpMethod::Post, {u"auth"_s, u"logout"_s});
        co_await sendForNothing(std::move(call));
    } catch (...) {
        failure = std::current_exception();
    }
    // On success, a failure from endSession propagates to the caller. After a backend failure, the
    // session is still ended locally, and only the backend's error is rethrown.
    if (!failure) {
        co_await endSession();
        co_return;
    }
    // The backend's refusal is what the caller needs to hear, not a second failure of the store.
    try {
        co_await endSession();
    } catch (const std::exception &) {
    }
    std::rethrow_exception(failure);
}

QCoro::Task<CurrentUser> RoruvIdorApiClient::currentUser(QString accessToken)
{
    ApiRequest me = request(HttpMethod::Get, {u"users"_s, u"me"_s});
    // Uses the token it is given rather than the one held, so it can check a token before that
    // token is kept.
    me.bearerToken = accessToken;
    co_return CurrentUser::fromJson(co_await sendForObject(std::move(me)));
}

QCoro::Task<QList<MailAccount>> RoruvIdorApiClient::accounts()
{
    ApiRequest call = request(HttpMethod::Get, {u"mail-accounts"_s});
    const QJsonArray listed = co_await sendForArray(std::move(call));
    co_return ApiBody::records<MailAccount>(listed, u"mail-accounts"_s, &MailAccount::fromJson);
}

QCoro::Task<QList<MailAccount>> RoruvIdorApiClient::ensureAccount(LoginFormData form, QString accessToken)
{
    ApiRequest link =
        request(HttpMethod::Post, {u"mail-accounts"_s},
                QJsonObject{{u"email"_s, form.email},
                            {u"displayName"_s, form.name},
                            {u"username"_s, form.username.isEmpty() ? form.email : form.username},
                            {u"password"_s, form.password}});
    // Both calls use the given token, not the held one.
    link.bearerToken = accessToken;
    const MailAccount ensured = MailAccount::fromJson(co_await sendForObject(std::move(link)));

    ApiRequest list = request(HttpMethod::Get, {u"mail-accounts"_s});
    list.bearerToken = accessToken;
    const QList<MailAccount> listed = ApiBody::records<MailAccount>(
        co_await sendForArray(std::move(list)), u"mail-accounts"_s, &MailAccount::fromJson);

    // The ensured account comes first, and listed accounts with the same id are skipped. For
    // example, ensured "b" with listed [a, b, c] gives [b, a, c].
    QList<MailAccount> result{ensured};
    for (const MailAccount &account : listed) {
        if (account.id != ensured.id)
            result.append(account);
    }
    co_return result;
}

QCoro::Task<QList<OAuthProviderOption>> RoruvIdorApiClient::oauthProviders()
{
    ApiRequest providers = request(HttpMethod::Get, {u"oauth"_s, u"providers"_s});
    // The provider list is requested without any token.
    providers.bearerToken.clear();
    const QJsonObject body = co_await sendForObject(std::move(providers));
    co_return JsonReader(body).records<OAuthProviderOption>(u"providers"_s, &OAuthProviderOption::fromJson);
}

QCoro::Task<OAuthStartResult> RoruvIdorApiClient::startOAuth(QString providerId, QLocale locale,
                                                             bool linkAccount)
{
    const QJsonObject body{{u"language"_s, languageCode(locale)}, {u"linkAccount"_s, linkAccount}};
    ApiRequest call = request(HttpMethod::Post, {u"oauth"_s, providerId, u"start"_s}, body);
    const OAuthStartResult started = OAuthStartResult::fromJson(co_await sendForObject(std::move(call)));
    // Only non-empty secrets are kept. A second start that returns the same state replaces the
    // earlier secret.
    if (!started.pollSecret.isEmpty())
        m_oauthPollSecrets.insert(started.state, started.pollSecret);
    co_return started;
}

QCoro::Task<OAuthSessionResult> RoruvIdorApiClient::oauthSession(QString state)
{
    ApiRequest poll = request(HttpMethod::Get, {u"oauth"_s, u"sessions"_s, state});
    poll.bearerToken.clear();
    // In a header, never in the address: only the client that started the request can collect it.
    const QString secret = m_oauthPollSecrets.value(state);
    if (!secret.isEmpty())
        poll.headers.append({QByteArrayLiteral("X-Poll-Secret"), secret.toUtf8()});
    const OAuthSessionResult result = OAuthSessionResult::fromJson(co_await sendForObject(std::move(poll)));
    // The secret stays while the status is "pending", so repeated polls send it again. Any other
    // status drops it.
    if (result.status != u"pending"_s)
        m_oauthPollSecrets.remove(state);
    // A completed sign-in becomes the held session.
    if (result.session)
        keep(*result.session);
    co_return result;
}
