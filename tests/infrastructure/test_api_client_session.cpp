// Session, authorization header and the refresh-and-retry rule of the backend client, against a
// loopback HTTPS backend.
#include "api_test_backend.h"
#include "application/api_error.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "task_outcome.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

using ClientCall = std::function<QCoro::Task<>(RoruvIdorApiClient *)>;
// Registering the std::function type lets QTest data columns and QFETCH carry a client call. The
// data-driven tests can then run one assertion body against many endpoints.
Q_DECLARE_METATYPE(ClientCall)
Q_DECLARE_METATYPE(CannedResponse)

namespace {

// The handlers match requests against these paths, and refreshCount counts POSTs to the refresh
// path.
const QByteArray loginPath = "/api/v1/auth/login";
const QByteArray refreshPath = "/api/v1/auth/refresh";

// A 200 answer carrying both tokens. Login and refresh answers both use this shape, so one helper
// serves signIn and every refresh handler.
CannedResponse tokens(const QString &access, const QString &refresh)
{
    return CannedResponse::json(200, QJsonObject{{u"accessToken"_s, access}, {u"refreshToken"_s, refresh}});
}

// A 401 whose "message" field the client is expected to surface as backendMessage. For example,
// refused(u"first"_s) later reads back as "first".
CannedResponse refused(const QString &message)
{
    return CannedResponse::json(401, QJsonObject{{u"message"_s, message}});
}

// Returns the raw header value. The tests check for an absent header with hasHeader, not by
// comparing against an empty value.
QByteArray authorization(const RecordedRequest &request)
{
    return request.header("Authorization");
}

// The default username "ada" differs from the address. ensureAccount can then tell the username
// from the e-mail fallback it uses when the username is empty.
LoginFormData form(const QString &username = u"ada"_s)
{
    return LoginFormData{u"Ada"_s, u"ada@example.com"_s, u"p@ss word"_s, username, QLocale(QLocale::English)};
}

// Answers 401 to the first access token and accepts the refreshed one.
CannedResponse rejectFirstToken(const RecordedRequest &request)
{
    // The refresh path is tested first because the refresh request carries no Authorization
    // header. The retry with access-2 falls through to an empty 200.
    if (request.path == refreshPath)
        return tokens(u"access-2"_s, u"refresh-2"_s);
    if (authorization(request) == "Bearer access-1")
        return refused(u"expired"_s);
    return CannedResponse::empty();
}

} // namespace

// QTest runs each private slot in turn and calls init before each one. Every test therefore starts
// with a fresh store, a fresh client and an empty request log, against one backend started once.
class TestApiClientSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once and starts the shared loopback backend.
    void initTestCase();
    // Runs before every test function and every data row.
    void init();

    void loginSendsTheFormWithoutAuthorization();
    void loginWithEmptyBodyGivesEmptySession();
    // Each _data slot feeds rows to the slot of the same name without the suffix.
    void authorizationHeader_data();
    void authorizationHeader();
    void startOAuthBeforeSignInSendsNoHeaderAndNoLink();
    void startOAuthLinkingAnAccount();
    void oauthSessionWithSessionKeepsTokens();
    void oauthPollSendsTheSecretOfItsStartInAHeader();

    void refreshThenRetry_data();
    void refreshThenRetry();
    void callerGetsTheRepeatedResponse();
    void secondRejectionIsNotRefreshedAgain();
    void refusedRefreshEndsTheSession_data();
    void refusedRefreshEndsTheSession();
    void failedRefreshKeepsTheSession_data();
    void failedRefreshKeepsTheSession();
    void failedRefreshWithoutStore();
    void refreshSessionRejectedDoesNotRecurse();
    void noRefreshWithoutRefreshToken_data();
    void noRefreshWithoutRefreshToken();
    void retryFailingOtherwiseKeepsTheSession();
    void concurrentRejectionsShareOneRefresh();
    void rejectionAfterAnotherRefreshOnlyRepeats();
    void laterRejectionStartsANewRefresh();

    void ensureAccount_data();
    void ensureAccount();

    void logoutWithoutTokenSendsNothing();
    void logoutEndsTheSession();
    void logoutFailureStillEndsTheSession();

private:
    // Signs in with access-1 / refresh-1 (or the given tokens) and forgets the login request.
    void signIn(const QString &access = u"access-1"_s, const QString &refresh = u"refresh-1"_s);
    // All request recording and handler swapping goes through the backend's one server.
    LoopbackHttpsServer &server() { return m_backend.server(); }
    // Counts only requests recorded since the last clearRequests. Because signIn clears the log,
    // its login never counts.
    qsizetype refreshCount() { return m_backend.server().requests("POST", refreshPath).size(); }

    // Declared before m_store and m_client, so it is destroyed after both. The client built from
    // it never outlives the backend.
    ApiTestBackend m_backend;
    // How often the client removed the stored session.
    int sessionClears() const
    {
        // Counts calls the client made to clearAuthSession on the store. It stays 0 while the
        // session is kept and becomes 1 when the session is ended.
        return int(m_store->callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession));
    }

    // Declared before m_client, so the client, which gets only the raw pointer, is destroyed
    // before the store it writes to.
    std::unique_ptr<InMemoryAppPreferencesStore> m_store;
    std::unique_ptr<RoruvIdorApiClient> m_client;
};

void TestApiClientSession::initTestCase()
{
    QString error;
    // The start error is printed with the failure, so a busy port or certificate problem shows up
    // in the test log.
    QVERIFY2(m_backend.start(&error), qPrintable(error));
}

void TestApiClientSession::init()
{
    // The default handler answers every request with an empty reply, so a test that sets no
    // handler still gets answers.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
    server().clearRequests();
    // A fresh store and client per row keep tokens and call counts from leaking between tests.
    m_store = std::make_unique<InMemoryAppPreferencesStore>();
    m_client = m_backend.client(m_store.get());
}

void TestApiClientSession::signIn(const QString &access, const QString &refresh)
{
    // The lambda captures the tokens by value because the handler is kept and called after
    // signIn's arguments are gone.
    server().setHandler([access, refresh](const RecordedRequest &) { return tokens(access, refresh); });
    const auto outcome = finishTask(m_client->login(form()));
    QVERIFY(outcome.value);
    // Clearing the log means each test's request indices start at the first request after login.
    // That is why requests().first() is the call under test.
    server().clearRequests();
    // The default handler is restored so the test's own handler is the only non-empty one.
    server().setHandler([](const RecordedRequest &) { return CannedResponse::empty(); });
}

void TestApiClientSession::loginSendsTheFormWithoutAuthorization()
{
    server().setHandler([](const RecordedRequest &) { return tokens(u"access-1"_s, u"refresh-1"_s); });
    // A Chinese/China locale is used to check that only the language code, "zh", reaches the body,
    // not a full locale name.
    const LoginFormData chinese{u"Ada"_s, u"ada@example.com"_s, u"p@ss word"_s, u"ada"_s,
                                QLocale(QLocale::Chinese, QLocale::China)};

    const auto outcome = finishTask(m_client->login(chinese));

    QVERIFY(outcome.value);
    // The returned session must match the login answer's tokens.
    QCOMPARE(*outcome.value, (AuthSession{u"access-1"_s, u"refresh-1"_s}));
    QCOMPARE(server().requests().size(), 1);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, loginPath);
    // Login is sent before any token exists, and the test also pins that it carries no header.
    QVERIFY(!request.hasHeader("Authorization"));
    QCOMPARE(request.header("Content-Type"), "application/json");
    // The username is absent from the login body. Only email, password, name and language are
    // sent.
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{u"email"_s, u"ada@example.com"_s},
                                                    {u"password"_s, u"p@ss word"_s},
                                                    {u"name"_s, u"Ada"_s},
                                                    {u"language"_s, u"zh"_s}}));
    // The client also keeps the tokens it returned, for later calls.
    QCOMPARE(m_client->accessToken(), u"access-1"_s);
    QCOMPARE(m_client->refreshToken(), u"refresh-1"_s);
}

void TestApiClientSession::loginWithEmptyBodyGivesEmptySession()
{
    // The default empty 200 is parsed into an empty AuthSession rather than reported as an error.
    const auto outcome = finishTask(m_client->login(form()));

    QVERIFY(outcome.value);
    QCOMPARE(*outcome.value, AuthSession{});
}

// The rows cover the held token, an explicit token, an explicit empty token, and endpoints that
// send no token even while signed in.
void TestApiClientSession::authorizationHeader_data()
{
    QTest::addColumn<ClientCall>("call");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("accounts use the held token")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->accounts(); })
        << QByteArray("Bearer access-1");
    QTest::newRow("currentUser uses the given token")
        << ClientCall(
               [](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->currentUser(u"given"_s); })
        << QByteArray("Bearer given");
    // The client holds access-1 here, because signIn runs first. An explicit empty token still
    // wins and yields no header at all.
    QTest::newRow("an empty given token sends no header")
        << ClientCall(
               [](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->currentUser(QString()); })
        << QByteArray();
    QTest::newRow("mailboxPage with an explicit token")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
               co_await client->mailboxPage(u"first-page"_s, MailFolder::inbox, QString());
           })
        << QByteArray("Bearer first-page");
    QTest::newRow("mailboxPage without one uses the held token")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
               // std::nullopt, unlike an empty QString, means "use the held token".
               co_await client->mailboxPage(std::nullopt, MailFolder::inbox, QString());
           })
        << QByteArray("Bearer access-1");
    QTest::newRow("oauthProviders sends none")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->oauthProviders(); })
        << QByteArray();
    QTest::newRow("oauthSession sends none") << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
        co_await client->oauthSession(u"s1"_s);
    }) << QByteArray();
    // Signed in with access-1, yet this endpoint must carry no Authorization header.
    QTest::newRow("appUpdateInfo sends none even when signed in")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->appUpdateInfo(); })
        << QByteArray();
    // The refresh call itself carries no bearer header. Its token travels in the body, as
    // refreshThenRetry checks.
    QTest::newRow("refreshSession sends none") << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
        co_await client->refreshSession(u"r"_s);
    }) << QByteArray();
}

void TestApiClientSession::authorizationHeader()
{
    QFETCH(ClientCall, call);
    QFETCH(QByteArray, expected);
    // Signing in first makes access-1 the held token. Rows that expect no header thus prove the
    // header is left out, not merely missing.
    signIn();

    const auto outcome = finishTask(call(m_client.get()));

    QVERIFY(outcome.value);
    QCOMPARE(server().requests().size(), 1);
    const RecordedRequest &request = server().requests().first();
    // An empty expected value means the header must be absent, not present and empty.
    if (expected.isEmpty())
        QVERIFY(!request.hasHeader("Authorization"));
    else
        QCOMPARE(authorization(request), expected);
}

void TestApiClientSession::startOAuthBeforeSignInSendsNoHeaderAndNoLink()
{
    // Any request gets an OAuth start answer. The test sends only one request, so the handler does
    // not need to look at the path.
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(200,
                                    QJsonObject{{u"state"_s, u"st-1"_s},
                                                {u"authorizationUrl"_s, u"https://provider.example/auth"_s},
                                                {u"expiresInSeconds"_s, 600}});
    });

    const auto outcome = finishTask(m_client->startOAuth(u"google"_s, QLocale(QLocale::English)));

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->state, u"st-1"_s);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(request.method, "POST");
    QCOMPARE(request.path, "/api/v1/oauth/google/start");
    QVERIFY(!request.hasHeader("Authorization"));
    // Without the third argument, linkAccount goes out as false.
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{u"language"_s, u"en"_s}, {u"linkAccount"_s, false}}));
}

void TestApiClientSession::startOAuthLinkingAnAccount()
{
    signIn();

    // Passing true links the provider to the signed-in user, so the held bearer token is sent
    // along.
    const auto outcome = finishTask(m_client->startOAuth(u"outlook"_s, QLocale(QLocale::Chinese), true));

    QVERIFY(outcome.value);
    const RecordedRequest &request = server().requests().first();
    QCOMPARE(authorization(request), "Bearer access-1");
    QCOMPARE(request.json(), QJsonValue(QJsonObject{{u"language"_s, u"zh"_s}, {u"linkAccount"_s, true}}));
}

void TestApiClientSession::oauthSessionWithSessionKeepsTokens()
{
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(200, QJsonObject{{u"status"_s, u"pending"_s}});
    });
    // A pending status carries no session, so the client must still hold no token afterwards.
    const auto pending = finishTask(m_client->oauthSession(u"st-1"_s));
    QVERIFY(pending.value);
    QCOMPARE(pending.value->status, u"pending"_s);
    QVERIFY(!m_client->accessToken());
    QCOMPARE(server().requests().first().path, "/api/v1/oauth/sessions/st-1");

    server().setHandler([](const RecordedRequest &) {
        // Only a "complete" answer with a nested session object hands over tokens, and the client
        // adopts them.
        return CannedResponse::json(
            200, QJsonObject{
                     {u"status"_s, u"complete"_s},
                     {u"session"_s, QJsonObject{{u"accessToken"_s, u"oa"_s}, {u"refreshToken"_s, u"or"_s}}}});
    });
    const auto complete = finishTask(m_client->oauthSession(u"st-1"_s));

    QVERIFY(complete.value);
    QCOMPARE(m_client->accessToken(), u"oa"_s);
    QCOMPARE(m_client->refreshToken(), u"or"_s);
}

void TestApiClientSession::oauthPollSendsTheSecretOfItsStartInAHeader()
{
    // Start answers include a pollSecret tied to state st-2. Every other request gets a pending
    // poll answer.
    server().setHandler([](const RecordedRequest &request) {
        if (request.path.endsWith("/start"))
            return CannedResponse::json(200,
                                        QJsonObject{{u"state"_s, u"st-2"_s},
                                                    {u"authorizationUrl"_s, u"https://provider.example/a"_s},
                                                    {u"pollSecret"_s, u"poll-secret-2"_s},
                                                    {u"userCode"_s, u"KD7Q-M4XP"_s},
                                                    {u"expiresInSeconds"_s, 300}});
        return CannedResponse::json(200, QJsonObject{{u"status"_s, u"pending"_s}});
    });

    const auto started = finishTask(m_client->startOAuth(u"demo"_s, QLocale(QLocale::English)));
    QVERIFY(started.value);
    QCOMPARE(started.value->userCode, u"KD7Q-M4XP"_s);
    // Polling a state this client did not start must not reuse the secret from st-2.
    const auto other = finishTask(m_client->oauthSession(u"someone-elses-state"_s));
    QVERIFY(other.value);
    const auto polled = finishTask(m_client->oauthSession(u"st-2"_s));
    QVERIFY(polled.value);

    // Three requests are expected: start, the foreign poll, and the poll for st-2.
    QCOMPARE(server().requests().size(), 3);
    const RecordedRequest &foreign = server().requests().at(1);
    QVERIFY(!foreign.hasHeader("X-Poll-Secret"));
    const RecordedRequest &poll = server().requests().at(2);
    QCOMPARE(poll.path, "/api/v1/oauth/sessions/st-2");
    QCOMPARE(poll.header("X-Poll-Secret"), "poll-secret-2");
    // The secret must travel only as a header and must not appear in the query string.
    QVERIFY(!poll.query.contains("poll-secret-2"));
}

// Each row uses a different method or request shape. The retry after refresh must then reproduce
// each exactly: query, body, content type and a per-request timeout.
void TestApiClientSession::refreshThenRetry_data()
{
    QTest::addColumn<ClientCall>("call");

    QTest::newRow("GET without query")
        << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->accounts(); });
    QTest::newRow("GET with query") << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
        co_await client->mailboxPage(std::nullopt, MailFolder::spam, u"invoice"_s, 2);
    });
    QTest::newRow("POST with body") << ClientCall([](RoruvIdorApiClient *client) -> QCoro::Task<> {
        co_await client->reportScam(u"m-1"_s, u"headers"_s, u"phishing"_s);
    });
    QTest::newRow("DELETE") << ClientCall(
        [](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->deleteMessage(u"m-1"_s); });
    QTest::newRow("POST with a per-request timeout") << ClientCall(
        [](RoruvIdorApiClient *client) -> QCoro::Task<> { co_await client->syncAccount(u"acc-1"_s); });
}

void TestApiClientSession::refreshThenRetry()
{
    QFETCH(ClientCall, call);
    signIn();
    // With rejectFirstToken, the first request gets 401, the refresh returns access-2/refresh-2,
    // and the retry gets an empty 200.
    server().setHandler(rejectFirstToken);

    const auto outcome = finishTask(call(m_client.get()));

    QVERIFY(outcome.value);
    const QList<RecordedRequest> requests = server().requests();
    // The expected order is the rejected request, the refresh, and the retry, with nothing else in
    // between.
    QCOMPARE(requests.size(), 3);
    const RecordedRequest &first = requests.at(0);
    const RecordedRequest &refresh = requests.at(1);
    const RecordedRequest &retry = requests.at(2);
    QCOMPARE(authorization(first), "Bearer access-1");
    QCOMPARE(refresh.method, "POST");
    QCOMPARE(refresh.path, refreshPath);
    QVERIFY(!refresh.hasHeader("Authorization"));
    // The refresh sends the held refresh token in a JSON body, not as a bearer header.
    QCOMPARE(refresh.json(), QJsonValue(QJsonObject{{u"refreshToken"_s, u"refresh-1"_s}}));
    QCOMPARE(retry.method, first.method);
    // target covers path plus query. The GET-with-query row fails here if the retry drops its
    // page, folder or search.
    QCOMPARE(retry.target, first.target);
    QCOMPARE(retry.body, first.body);
    QCOMPARE(retry.header("Content-Type"), first.header("Content-Type"));
    QCOMPARE(authorization(retry), "Bearer access-2");
    QCOMPARE(m_client->accessToken(), u"access-2"_s);
    QCOMPARE(m_client->refreshToken(), u"refresh-2"_s);
    // A successful refresh keeps the session, so the store is never cleared.
    QCOMPARE(sessionClears(), 0);
    // The spent refresh token is replaced in the store too, or the next launch would be signed out.
    QCOMPARE(m_store->stored().session, std::optional(AuthSession{u"access-2"_s, u"refresh-2"_s}));
}

void TestApiClientSession::callerGetsTheRepeatedResponse()
{
    signIn();
    // Only the retry with access-2 gets the one-account list. A result with id "fresh" therefore
    // proves the caller got the retry's answer, not the 401.
    server().setHandler([](const RecordedRequest &request) {
        if (request.path == refreshPath)
            return tokens(u"access-2"_s, u"refresh-2"_s);
        if (authorization(request) == "Bearer access-1")
            return refused(u"expired"_s);
        return CannedResponse::json(200, QJsonArray{QJsonObject{{u"id"_s, u"fresh"_s}}});
    });

    const auto outcome = finishTask(m_client->accounts());

    QVERIFY(outcome.value);
    QCOMPARE(outcome.value->size(), 1);
    QCOMPARE(outcome.value->first().id, u"fresh"_s);
}

void TestApiClientSession::secondRejectionIsNotRefreshedAgain()
{
    signIn();
    server().setHandler([](const RecordedRequest &request) {
        // Every non-refresh request is refused, including the retry that carries access-2.
        return request.path == refreshPath ? tokens(u"access-2"_s, u"refresh-2"_s)
                                           : refused(u"still refused"_s);
    });

    const auto outcome = finishTask(m_client->accounts());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->kind(), ApiError::Kind::Status);
    QCOMPARE(error->statusCode(), 401);
    // One refresh and two GETs are expected. The retried 401 does not start a second refresh, so
    // the loop ends.
    QCOMPARE(refreshCount(), 1);
    QCOMPARE(server().requests("GET", "/api/v1/mail-accounts").size(), 2);
    // A fresh token refused as well means the session is dead.
    QVERIFY(!m_client->accessToken());
    QVERIFY(!m_client->refreshToken());
    QCOMPARE(sessionClears(), 1);
}

void TestApiClientSession::refusedRefreshEndsTheSession_data()
{
    // Each row is a refresh answer that counts as a refusal. All three are expected to end the
    // session.
    QTest::addColumn<CannedResponse>("refreshAnswer");

    QTest::newRow("refresh refused with 401") << refused(u"refresh refused"_s);
    QTest::newRow("refresh refused with 400")
        << CannedResponse::json(400, QJsonObject{{u"message"_s, u"unknown token"_s}});
    QTest::newRow("refresh refused with 403") << CannedResponse::json(403, QJsonObject{});
}

void TestApiClientSession::refusedRefreshEndsTheSession()
{
    QFETCH(CannedResponse, refreshAnswer);
    signIn();
    server().setHandler([refreshAnswer](const RecordedRequest &request) {
        // refreshAnswer is captured by value so each row's answer lives as long as the handler.
        return request.path == refreshPath ? refreshAnswer : refused(u"first"_s);
    });

    const auto outcome = finishTask(m_client->accounts());

    // The caller hears the first 401, with its body.
    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 401);
    // The error reported is the original request's 401 with message "first", not the refresh's
    // answer.
    QCOMPARE(error->backendMessage(), u"first"_s);
    // The error text must not contain either token.
    QVERIFY(!QString::fromUtf8(error->what()).contains(u"access-1"_s));
    QVERIFY(!QString::fromUtf8(error->what()).contains(u"refresh-1"_s));
    QCOMPARE(server().requests("GET", "/api/v1/mail-accounts").size(), 1);
    QCOMPARE(refreshCount(), 1);
    QVERIFY(!m_client->accessToken());
    QVERIFY(!m_client->refreshToken());
    QCOMPARE(sessionClears(), 1);

    // Signed out on this machine: the next call carries no token and refreshes nothing.
    server().clearRequests();
    const auto next = finishTask(m_client->accounts());
    QVERIFY(next.errorAs<ApiError>());
    // One request and no refresh follow, because the client now holds no refresh token.
    QCOMPARE(server().requests().size(), 1);
    QVERIFY(!server().requests().first().hasHeader("Authorization"));
}

void TestApiClientSession::failedRefreshKeepsTheSession_data()
{
    QTest::addColumn<CannedResponse>("refreshAnswer");
    // apiError tells whether the failure arrives as an ApiError. The list row fails some other
    // way, so its status is unused.
    QTest::addColumn<bool>("apiError");
    QTest::addColumn<int>("status");

    QTest::newRow("refresh fails with 500")
        << CannedResponse::json(500, QJsonObject{{u"message"_s, u"down"_s}}) << true << 500;
    QTest::newRow("refresh rate limited") << CannedResponse::json(429, QJsonObject{}) << true << 429;
    // A 200 whose body is not JSON still counts as a failed refresh. It surfaces as an ApiError
    // with status 200.
    QTest::newRow("refresh answers HTML")
        << CannedResponse::raw(200, "<html>oops</html>", "text/html") << true << 200;
    // A JSON array where an object is expected is a failure that is not an ApiError. Its status
    // column is 0 and unchecked.
    QTest::newRow("refresh answers a list") << CannedResponse::json(200, QJsonArray{}) << false << 0;
    CannedResponse dropped;
    // A dropped connection gets no HTTP status, hence the expected status 0.
    dropped.action = CannedResponse::Action::Drop;
    QTest::newRow("refresh connection dropped") << dropped << true << 0;
}

// A refresh the backend could not answer is no refusal: the caller hears why, the session stays, and the
// next request refreshes once the backend is back.
void TestApiClientSession::failedRefreshKeepsTheSession()
{
    QFETCH(CannedResponse, refreshAnswer);
    QFETCH(bool, apiError);
    QFETCH(int, status);
    signIn();
    server().setHandler([refreshAnswer](const RecordedRequest &request) {
        return request.path == refreshPath ? refreshAnswer : refused(u"first"_s);
    });

    const auto outcome = finishTask(m_client->accounts());

    QVERIFY(outcome.error);
    const auto error = outcome.errorAs<ApiError>();
    QCOMPARE(bool(error), apiError);
    if (error) {
        QCOMPARE(error->statusCode(), status);
        // None of these failures may be classed as a refusal, or the session would be ended.
        QVERIFY(!error->isRefusal());
    }
    QCOMPARE(m_client->accessToken(), u"access-1"_s);
    QCOMPARE(m_client->refreshToken(), u"refresh-1"_s);
    QCOMPARE(sessionClears(), 0);

    // The kept refresh-1 now succeeds, so the same client refreshes again on the next 401.
    server().setHandler(rejectFirstToken);
    const auto next = finishTask(m_client->accounts());
    QVERIFY(next.value);
    QCOMPARE(m_client->accessToken(), u"access-2"_s);
    QCOMPARE(m_store->stored().session, std::optional(AuthSession{u"access-2"_s, u"refresh-2"_s}));
}

void TestApiClientSession::failedRefreshWithoutStore()
{
    // This client has no store, so ending the session can only clear its in-memory tokens. m_store
    // stays unused.
    m_client = m_backend.client(nullptr);
    signIn();
    server().setHandler([](const RecordedRequest &request) {
        return request.path == refreshPath ? refused(u"refresh refused"_s) : refused(u"first"_s);
    });

    const auto outcome = finishTask(m_client->accounts());

    // The original 401 still reaches the caller when there is no store to clear.
    QCOMPARE(outcome.errorAs<ApiError>()->statusCode(), 401);
    QVERIFY(!m_client->accessToken());
}

void TestApiClientSession::refreshSessionRejectedDoesNotRecurse()
{
    signIn();
    // Every request, the refresh included, is refused.
    server().setHandler([](const RecordedRequest &) { return refused(u"refresh refused"_s); });

    // Calling refreshSession directly and getting a 401 must not trigger another refresh. Exactly
    // one request is sent.
    const auto outcome = finishTask(m_client->refreshSession(u"refresh-1"_s));

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 401);
    QCOMPARE(server().requests().size(), 1);
    QCOMPARE(refreshCount(), 1);
}

void TestApiClientSession::noRefreshWithoutRefreshToken_data()
{
    // The first row has no session at all. The second has an access token but an empty refresh
    // token.
    QTest::addColumn<bool>("signedIn");

    QTest::newRow("no session") << false;
    QTest::newRow("session without a refresh token") << true;
}

void TestApiClientSession::noRefreshWithoutRefreshToken()
{
    QFETCH(bool, signedIn);
    // An empty QString as the refresh token leaves the client unable to refresh.
    if (signedIn)
        signIn(u"access-1"_s, QString());
    server().setHandler([](const RecordedRequest &) { return refused(u"expired"_s); });

    const auto outcome = finishTask(m_client->notifications());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 401);
    QCOMPARE(error->backendMessage(), u"expired"_s);
    // The 401 passes straight through: no refresh request and no retry.
    QCOMPARE(server().requests().size(), 1);
    // Without a refresh attempt, the 401 alone does not clear the stored session.
    QCOMPARE(sessionClears(), 0);
}

void TestApiClientSession::retryFailingOtherwiseKeepsTheSession()
{
    signIn();
    server().setHandler([](const RecordedRequest &request) {
        if (request.path == refreshPath)
            return tokens(u"access-2"_s, u"refresh-2"_s);
        if (authorization(request) == "Bearer access-1")
            return refused(u"expired"_s);
        // The retry with access-2 fails with 500, which is not a session problem.
        return CannedResponse::json(500, QJsonObject{{u"message"_s, u"server broke"_s}});
    });

    const auto outcome = finishTask(m_client->accounts());

    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 500);
    QCOMPARE(error->backendMessage(), u"server broke"_s);
    // The refreshed session is kept even though the retry failed.
    QCOMPARE(m_client->accessToken(), u"access-2"_s);
    QCOMPARE(sessionClears(), 0);
}

void TestApiClientSession::concurrentRejectionsShareOneRefresh()
{
    signIn();
    // The refresh is held until every rejection has reached the client, so each of them finds it under
    // way: the branch that joins the running refresh, whatever the machine's speed.
    server().setHandler([](const RecordedRequest &request) {
        if (request.path == refreshPath) {
            CannedResponse answer = tokens(u"access-2"_s, u"refresh-2"_s);
            // Gating holds this answer in the server until release("refresh") is called.
            answer.gate = "refresh";
            return answer;
        }
        if (authorization(request) == "Bearer access-1")
            return refused(u"expired"_s);
        return CannedResponse::json(200, QJsonArray{QJsonObject{{u"id"_s, u"n-1"_s}}});
    });

    constexpr int callCount = 3;
    // watch starts each call without waiting for it. The tests then poll the shared outcome's
    // finished flag and value with QTRY.
    std::vector<std::shared_ptr<TaskOutcome<QList<NotificationItem>>>> calls;
    for (int i = 0; i < callCount; ++i)
        calls.push_back(watch(m_client->notifications()));
    // Waits until all three rejected calls are queued on the one refresh. Only then is the refresh
    // answer let through.
    QTRY_COMPARE(m_client->requestsAwaitingRefresh(), callCount);
    QCOMPARE(refreshCount(), 1);
    // release reports one held answer, which confirms a single refresh request reached the server.
    QCOMPARE(server().release("refresh"), 1);

    for (const auto &call : calls) {
        QTRY_VERIFY(call->finished);
        QVERIFY(call->value);
        QCOMPARE(call->value->size(), 1);
    }
    QCOMPARE(m_client->requestsAwaitingRefresh(), 0);
    QCOMPARE(refreshCount(), 1);
    const QList<RecordedRequest> listed = server().requests("GET", "/api/v1/notifications");
    // Six GETs are expected: three rejected with access-1 and three retries, each counted below by
    // its access-2 bearer.
    QCOMPARE(listed.size(), 2 * callCount);
    const auto retried = std::count_if(listed.cbegin(), listed.cend(), [](const RecordedRequest &request) {
        return authorization(request) == "Bearer access-2";
    });
    QCOMPARE(retried, callCount);
    QCOMPARE(sessionClears(), 0);
}

void TestApiClientSession::rejectionAfterAnotherRefreshOnlyRepeats()
{
    signIn();
    // Both requests go out with access-1; the second one's rejection is held until the first request has
    // refreshed the session and been repeated, so it arrives after that refresh has finished.
    const auto rejections = std::make_shared<int>(0);
    server().setHandler([rejections](const RecordedRequest &request) {
        if (request.path == refreshPath)
            return tokens(u"access-2"_s, u"refresh-2"_s);
        if (authorization(request) == "Bearer access-1") {
            CannedResponse answer = refused(u"expired"_s);
            // Only the second access-1 rejection is held, so it reaches the client after the first
            // call has refreshed.
            if (++*rejections == 2)
                answer.gate = "late rejection";
            return answer;
        }
        return CannedResponse::json(200, QJsonArray{QJsonObject{{u"id"_s, u"n-1"_s}}});
    });

    const auto first = watch(m_client->notifications());
    const auto second = watch(m_client->notifications());
    // Waits until the second rejection is actually held in the server before checking the first
    // call's progress.
    QTRY_COMPARE(server().heldCount("late rejection"), 1);
    // The request answered at once has refreshed and been repeated; the other one still waits.
    QTRY_VERIFY(first->finished || second->finished);
    // Exactly one call may finish here. The held one cannot finish until its rejection is
    // released.
    QVERIFY(!(first->finished && second->finished));
    QCOMPARE(m_client->accessToken(), u"access-2"_s);
    // At this point the first call's refresh is the only one.
    QCOMPARE(refreshCount(), 1);
    QCOMPARE(server().release("late rejection"), 1);

    QTRY_VERIFY(first->finished);
    QVERIFY(first->value);
    QTRY_VERIFY(second->finished);
    QVERIFY(second->value);
    QCOMPARE(second->value->size(), 1);
    // The late rejection was repeated with the already refreshed access-2 instead of starting
    // another refresh, so the count stays 1.
    QCOMPARE(refreshCount(), 1);
    const QList<RecordedRequest> listed = server().requests("GET", "/api/v1/notifications");
    // Four GETs are expected: two access-1 rejections and two retries. The last one is the late
    // call's retry.
    QCOMPARE(listed.size(), 4);
    QCOMPARE(authorization(listed.last()), QByteArray("Bearer access-2"));
    QCOMPARE(sessionClears(), 0);
}

void TestApiClientSession::laterRejectionStartsANewRefresh()
{
    signIn();
    server().setHandler(rejectFirstToken);
    // The first round refreshes access-1 to access-2, as in refreshThenRetry.
    QVERIFY(finishTask(m_client->accounts()).value);
    QCOMPARE(refreshCount(), 1);

    // This time access-2 is refused, and the refresh hands out access-3.
    server().setHandler([](const RecordedRequest &request) {
        if (request.path == refreshPath)
            return tokens(u"access-3"_s, u"refresh-3"_s);
        if (authorization(request) == "Bearer access-2")
            return refused(u"expired again"_s);
        return CannedResponse::empty();
    });
    const auto outcome = finishTask(m_client->accounts());

    QVERIFY(outcome.value);
    QCOMPARE(refreshCount(), 2);
    // The second refresh spends refresh-2, the token stored by the first refresh, not the original
    // refresh-1.
    QCOMPARE(server().requests("POST", refreshPath).last().json(),
             QJsonValue(QJsonObject{{u"refreshToken"_s, u"refresh-2"_s}}));
    QCOMPARE(m_client->accessToken(), u"access-3"_s);
}

void TestApiClientSession::ensureAccount_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("expectedUsername");
    // listed is the GET answer. The expected ids show the created account a2 first, then the
    // listed accounts in their order without a2 repeated.
    QTest::addColumn<CannedResponse>("listed");
    QTest::addColumn<QStringList>("expectedIds");

    const QJsonObject a1{{u"id"_s, u"a1"_s}, {u"email"_s, u"one@example.com"_s}};
    const QJsonObject a2{{u"id"_s, u"a2"_s}, {u"email"_s, u"ada@example.com"_s}};
    const QJsonObject a3{{u"id"_s, u"a3"_s}, {u"email"_s, u"three@example.com"_s}};
    // With a1, a2, a3 listed, a2 moves to the front and is not duplicated, giving a2, a1, a3.
    QTest::newRow("listed already holds the ensured account")
        << u"ada"_s << u"ada"_s << CannedResponse::json(200, QJsonArray{a1, a2, a3})
        << QStringList{u"a2"_s, u"a1"_s, u"a3"_s};
    // An empty list body still yields the created account alone.
    QTest::newRow("empty list body") << u"ada"_s << u"ada"_s << CannedResponse::empty()
                                     << QStringList{u"a2"_s};
    // With an empty username, the address goes out as the username.
    QTest::newRow("no username sends the address")
        << QString() << u"ada@example.com"_s << CannedResponse::json(200, QJsonArray{a1})
        << QStringList{u"a2"_s, u"a1"_s};
}

void TestApiClientSession::ensureAccount()
{
    QFETCH(QString, username);
    QFETCH(QString, expectedUsername);
    QFETCH(CannedResponse, listed);
    QFETCH(QStringList, expectedIds);
    server().setHandler([listed](const RecordedRequest &request) {
        // The POST creates account a2. Every GET gets the row's list.
        if (request.method == "POST")
            return CannedResponse::json(200,
                                        QJsonObject{{u"id"_s, u"a2"_s}, {u"email"_s, u"ada@example.com"_s}});
        return listed;
    });

    const auto outcome = finishTask(m_client->ensureAccount(form(username), u"given-token"_s));

    QVERIFY(outcome.value);
    QStringList ids;
    for (const MailAccount &account : *outcome.value)
        ids.append(account.id);
    QCOMPARE(ids, expectedIds);
    const QList<RecordedRequest> requests = server().requests();
    // Two requests are expected: the create, then the list.
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).method, "POST");
    QCOMPARE(requests.at(0).path, "/api/v1/mail-accounts");
    QCOMPARE(requests.at(0).json(), QJsonValue(QJsonObject{{u"email"_s, u"ada@example.com"_s},
                                                           {u"displayName"_s, u"Ada"_s},
                                                           {u"username"_s, expectedUsername},
                                                           {u"password"_s, u"p@ss word"_s}}));
    QCOMPARE(requests.at(1).method, "GET");
    QCOMPARE(requests.at(1).path, "/api/v1/mail-accounts");
    QCOMPARE(authorization(requests.at(0)), "Bearer given-token");
    QCOMPARE(authorization(requests.at(1)), "Bearer given-token");
    // The explicit token is used for this call only.
    QVERIFY(!m_client->accessToken());
}

void TestApiClientSession::logoutWithoutTokenSendsNothing()
{
    const auto outcome = finishTask(m_client->logout());

    QVERIFY(outcome.value);
    QVERIFY(server().requests().isEmpty());
    // Even with no token and no request sent, logout still clears the stored session once.
    QCOMPARE(sessionClears(), 1);
}

void TestApiClientSession::logoutEndsTheSession()
{
    signIn();

    const auto outcome = finishTask(m_client->logout());

    QVERIFY(outcome.value);
    QCOMPARE(server().requests().size(), 1);
    QCOMPARE(server().requests().first().method, "POST");
    QCOMPARE(server().requests().first().path, "/api/v1/auth/logout");
    // The logout request carries the held token. The tokens are dropped only after it is sent.
    QCOMPARE(authorization(server().requests().first()), "Bearer access-1");
    QVERIFY(!m_client->accessToken());
    QVERIFY(!m_client->refreshToken());
    QCOMPARE(sessionClears(), 1);
}

void TestApiClientSession::logoutFailureStillEndsTheSession()
{
    signIn();
    // The logout request fails with 500.
    server().setHandler([](const RecordedRequest &) {
        return CannedResponse::json(500, QJsonObject{{u"message"_s, u"down"_s}});
    });

    const auto outcome = finishTask(m_client->logout());

    // The caller still gets the 500 error, but the session is ended locally regardless.
    const auto error = outcome.errorAs<ApiError>();
    QVERIFY(error);
    QCOMPARE(error->statusCode(), 500);
    QVERIFY(!m_client->accessToken());
    QVERIFY(!m_client->refreshToken());
    QCOMPARE(sessionClears(), 1);
}

// Runs the tests without a GUI application object. The generated moc file is included because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestApiClientSession)
#include "test_api_client_session.moc"
