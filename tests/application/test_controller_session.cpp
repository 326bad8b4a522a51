// Password and provider sign-in, the snapshot, reputation, sign-out and failure reasons.
#include "controller_fixture.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Builds an answer for the fake gateway's "oauthSession" poll. The session stays empty unless one
// is passed, which lets a test check that a "complete" status without a session is still no
// sign-in.
OAuthSessionResult pollAnswer(const QString &status, const QString &message = {},
                              std::optional<AuthSession> session = std::nullopt)
{
    OAuthSessionResult result;
    result.status = status;
    result.message = message;
    result.session = std::move(session);
    return result;
}

// Builds the "google" option. The enabled flag decides whether the controller polls for completion
// after opening the page, which the launch-request test reads back as awaitCompletion.
OAuthProviderOption provider(bool enabled)
{
    OAuthProviderOption option;
    option.id = u"google"_s;
    option.label = u"Google"_s;
    option.enabled = enabled;
    return option;
}

// Builds a start answer with a fixed state, user code and poll secret. Passing an empty url lets a
// test check that no launch request is produced when the backend returns no page.
OAuthStartResult started(const QString &url = u"https://accounts.example/authorize?x=1"_s)
{
    OAuthStartResult result;
    result.state = u"state-1"_s;
    result.authorizationUrl = url;
    result.userCode = u"KD7Q-M4XP"_s;
    result.pollSecret = u"poll-secret"_s;
    return result;
}

} // namespace

// Each _data slot feeds rows to the QtTest slot of the same name. Every test builds its own
// ControllerFixture. Its fake gateway keeps each backend call pending until the test resolves or
// fails it, so a test steps the controller's coroutines one call at a time and checks the state
// between steps.
class TestControllerSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInLoadsFirstPageThenStoresSession();
    void signInFailureSignsOut_data();
    void signInFailureSignsOut();
    void firstSignInWithEmptyInboxSynchronises();
    void failedAutomaticSyncShowsNothing();

    void startOAuthSignInBuildsLaunchRequest_data();
    void startOAuthSignInBuildsLaunchRequest();
    void startOAuthSignInFailureSignsOut();
    void providerWithoutCompletionOpensPageOnly();
    void providerWithCompletionSignsIn();
    void pollingGivesUpAfter120PendingAnswers();
    void deniedAuthorizationShowsBackendMessage();
    void providerCodeIsInTheStateOnlyWhilePolling_data();
    void providerCodeIsInTheStateOnlyWhilePolling();
    void providerListFallsBackToBuiltInList();
    void accountConnectionStops_data();
    void accountConnectionStops();

    void signOutKeepsPreferences();
    void signOutKeepsPreferenceChangedWhileLoggingOut();
    void signOutWithoutSessionSkipsBackend();

    void apiErrorMessage_data();
    void apiErrorMessage();
    void domainFromEmail_data();
    void domainFromEmail();
    void reputationLoadsForSelectedMessage();
    void reputationForAnotherMessageIsDropped();
    void reputationFailureClearsInsight();
};

// Drives a password sign-in through login, currentUser, ensureAccount and mailboxPage in that
// order. Each call only becomes pending after the previous one is resolved, so each resolve
// advances the coroutine by one step.
void TestControllerSession::signInLoadsFirstPageThenStoresSession()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    // The spy is created after start(), so it counts only the publications caused by signIn.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    AppPreferencesSnapshot storedBefore;
    QCoro::Task<> signIn = controller.signIn(Sample::form(u"me@example.com"_s));

    // Exactly one publication happens before any backend answer, and it already shows loading.
    QCOMPARE(published.count(), 1);
    QVERIFY(f.state().loading);
    QCOMPARE(f.gateway.pendingArguments(u"login"_s).constFirst(), QVariant(u"me@example.com"_s));
    f.gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
    // currentUser receives the access token from the login answer, not the refresh token.
    QCOMPARE(f.gateway.pendingArguments(u"currentUser"_s), QVariantList{u"access-1"_s});
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    QCOMPARE(f.gateway.pendingArguments(u"ensureAccount"_s),
             QVariantList({u"me@example.com"_s, u"access-1"_s}));
    f.gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account(), Sample::account(u"acc-2"_s)});

    // The notice comes before the page, and nothing is stored before the page has loaded.
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::connectedBackend);
    // Loading stays set after ensureAccount because the first page is still pending.
    QVERIFY(f.state().loading);
    QVERIFY(!f.store.stored().session);
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({u"access-1"_s, u"inbox"_s, QString(), 0}));

    // The last two arguments of the sample page end up as mailboxTotalPages and the snapshot's
    // totalPages, both checked as 4 below.
    f.gateway.resolve(u"mailboxPage"_s,
                      Sample::page({Sample::message(u"m1"_s), Sample::message(u"m2"_s)}, 0, 4));
    QVERIFY(signIn.isReady());
    QVERIFY(f.state().authenticated);
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().usingDemoData);
    QVERIFY(!f.state().loading);
    QCOMPARE(f.state().accounts.size(), 2);
    QCOMPARE(f.state().user->email, u"me@example.com"_s);
    // The first message of the loaded page becomes the selection, and the stored snapshot records
    // the same id.
    QCOMPARE(selectedId(f.state()), u"m1"_s);
    QCOMPARE(f.state().mailboxTotalPages, 4);
    QCOMPARE(f.store.stored().session, Sample::session(u"access-1"_s, u"refresh-1"_s));
    // A successful sign-in remembers the form's email address as an account.
    QCOMPARE(f.store.storedRememberedAccounts(), QStringList{u"me@example.com"_s});
    const std::optional<MailboxSnapshot> snapshot = f.store.stored().mailboxSnapshot;
    QVERIFY(snapshot);
    QCOMPARE(ids(snapshot->messages), QStringList({u"m1"_s, u"m2"_s}));
    QCOMPARE(snapshot->selectedMessageId, std::optional<QString>(u"m1"_s));
    QCOMPARE(snapshot->totalPages, 4);
    // A non-empty first page starts no account synchronisation, unlike the empty-inbox case below.
    QCOMPARE(f.gateway.callCount(u"syncAccount"_s), 0);
}

// Each row names the step that fails with status 400, the JSON body of that error and the reason
// expected in the feedback. The reason is trimmed, a number becomes its text, and a body without
// "message" gives an empty reason.
void TestControllerSession::signInFailureSignsOut_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QString>("expectedReason");
    QTest::newRow("refused password")
        << u"login"_s << QJsonValue(QJsonObject{{u"message"_s, u" Invalid credentials "_s}})
        << u"Invalid credentials"_s;
    QTest::newRow("number as message")
        << u"ensureAccount"_s << QJsonValue(QJsonObject{{u"message"_s, 42}}) << u"42"_s;
    QTest::newRow("no message") << u"currentUser"_s << QJsonValue(QJsonObject{{u"error"_s, u"x"_s}})
                                << QString();
    QTest::newRow("page refused") << u"mailboxPage"_s
                                  << QJsonValue(QJsonObject{{u"message"_s, u"Mailbox locked"_s}})
                                  << u"Mailbox locked"_s;
}

// Starts from a stored stale session, so the controller's startup tries a refresh before the
// password sign-in is attempted.
void TestControllerSession::signInFailureSignsOut()
{
    QFETCH(QString, failingCall);
    QFETCH(QJsonValue, body);
    QFETCH(QString, expectedReason);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"stale-a"_s, u"stale-r"_s);
    f.store.preset(stored);
    MailControllerState &controller = f.start();
    // The stale session fails to refresh; the login page is shown.
    f.gateway.fail(u"refreshSession"_s, FakeMailApiGateway::statusError(401));
    // A demo message is selected before signing in so the test can check that the failed sign-in
    // clears the selection.
    controller.selectMessage(Sample::message(u"demo"_s));

    QCoro::Task<> signIn = controller.signIn(Sample::form());
    const QStringList steps = {u"login"_s, u"currentUser"_s, u"ensureAccount"_s, u"mailboxPage"_s};
    // Resolves every step before failingCall with fixed answers, then fails that step and stops.
    // mailboxPage has no resolve branch because it is the last step and is only reached as the
    // failing one.
    for (const QString &step : steps) {
        if (step == failingCall) {
            f.gateway.fail(step, FakeMailApiGateway::statusErrorWithBody(400, body));
            break;
        }
        if (step == u"login"_s)
            f.gateway.resolve(step, Sample::session(u"a"_s, u"r"_s));
        else if (step == u"currentUser"_s)
            f.gateway.resolve(step, Sample::user());
        else if (step == u"ensureAccount"_s)
            f.gateway.resolve(step, QList<MailAccount>{Sample::account()});
    }

    QVERIFY(signIn.isReady());
    QVERIFY(!f.state().loading);
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().authenticated);
    QVERIFY(!f.state().usingDemoData);
    QVERIFY(!f.state().selected);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToSignIn);
    QCOMPARE(f.state().error->parameter(u"reason"_s), expectedReason);
    QVERIFY(!f.store.stored().session);
    // At least two clears are expected, one after the failed refresh at startup and one after the
    // failed sign-in.
    QVERIFY(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession) >= 2);
}

// An empty first page makes the controller synchronise the first account, then reload the inbox.
// The session is only stored after both have finished.
void TestControllerSession::firstSignInWithEmptyInboxSynchronises()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<> signIn = controller.signIn(Sample::form());
    f.gateway.resolve(u"login"_s, Sample::session(u"a"_s, u"r"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"ensureAccount"_s,
                      QList<MailAccount>{Sample::account(u"acc-1"_s, u"me@example.com"_s)});
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({}));

    // The empty inbox is shown while the first account synchronises.
    QVERIFY(f.state().authenticated);
    QVERIFY(f.state().messages.isEmpty());
    // The syncing id and email come from the one account returned by ensureAccount.
    QCOMPARE(f.state().syncingAccountId, std::optional<QString>(u"acc-1"_s));
    QCOMPARE(f.state().syncingAccountEmail, std::optional<QString>(u"me@example.com"_s));
    QVERIFY(!f.state().notice);
    // The session is not stored while the synchronisation is still under way.
    QVERIFY(!f.store.stored().session);

    // The spy starts here, so it counts only what the sync and the reload publish together, which
    // is checked as exactly one.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    f.gateway.resolve(u"syncAccount"_s, MailSyncResult{5, 2, 3});
    // The reload after the sync passes a null QVariant as its first argument, where the first load
    // passed the access token.
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"inbox"_s, QString(), 0}));
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"new-1"_s)}, 0, 1));

    QVERIFY(signIn.isReady());
    QCOMPARE(ids(f.state().messages), QStringList{u"new-1"_s});
    QCOMPARE(selectedId(f.state()), u"new-1"_s);
    QVERIFY(!f.state().syncingAccountId && !f.state().syncingAccountEmail);
    QVERIFY(!f.state().notice && !f.state().error);
    QCOMPARE(published.count(), 1);
    QCOMPARE(ids(f.store.stored().mailboxSnapshot->messages), QStringList{u"new-1"_s});
    QCOMPARE(f.store.stored().session, Sample::session(u"a"_s, u"r"_s));
}

// The synchronisation fails with 502 after an empty first page. The sign-in still completes, no
// error is shown, and the syncing fields are cleared.
void TestControllerSession::failedAutomaticSyncShowsNothing()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<> signIn = controller.signIn(Sample::form());
    f.gateway.resolve(u"login"_s, Sample::session(u"a"_s, u"r"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({}));
    f.gateway.fail(u"syncAccount"_s, FakeMailApiGateway::statusError(502, u"IMAP down"_s));

    QVERIFY(signIn.isReady());
    QVERIFY(f.state().authenticated);
    QVERIFY(!f.state().error);
    QVERIFY(!f.state().syncingAccountId);
    // The sign-in itself completed.
    QCOMPARE(f.store.stored().session, Sample::session(u"a"_s, u"r"_s));
}

// Rows cover an enabled and a disabled provider, whose flag must come back as awaitCompletion, and
// an empty page url, which must yield no launch request.
void TestControllerSession::startOAuthSignInBuildsLaunchRequest_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("expectRequest");
    QTest::newRow("awaitable provider") << true << u"https://accounts.example/a"_s << true;
    QTest::newRow("provider without completion") << false << u"https://accounts.example/a"_s << true;
    QTest::newRow("no page returned") << true << QString() << false;
}

void TestControllerSession::startOAuthSignInBuildsLaunchRequest()
{
    QFETCH(bool, enabled);
    QFETCH(QString, url);
    QFETCH(bool, expectRequest);
    ControllerFixture f;
    MailControllerState &controller = f.start();
    // The Chinese locale is passed to startOAuth as "zh", checked in the pending arguments below.
    controller.setLocale(QLocale(QLocale::Chinese));
    QCoro::Task<std::optional<OAuthLaunchRequest>> start = controller.startOAuthSignIn(provider(enabled));
    QVERIFY(f.state().loading);
    QCOMPARE(f.gateway.pendingArguments(u"startOAuth"_s), QVariantList({u"google"_s, u"zh"_s, false}));
    f.gateway.resolve(u"startOAuth"_s, started(url));

    // The task is already finished here, so waitFor only reads its result.
    QVERIFY(start.isReady());
    const std::optional<OAuthLaunchRequest> request = QCoro::waitFor(start);
    QCOMPARE(request.has_value(), expectRequest);
    // Fields are only checked when a request was produced. The state and user code come straight
    // from the start answer.
    if (request) {
        QCOMPARE(request->state, u"state-1"_s);
        QCOMPARE(request->authorizationUrl, url);
        QCOMPARE(request->awaitCompletion, enabled);
        QCOMPARE(request->userCode, u"KD7Q-M4XP"_s);
    }
    QVERIFY(!f.state().loading);
    QVERIFY(!f.state().error);
}

// startOAuth fails with 503. The message given to statusError becomes the sign-in reason, and the
// session is cleared exactly once.
void TestControllerSession::startOAuthSignInFailureSignsOut()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<std::optional<OAuthLaunchRequest>> start = controller.startOAuthSignIn(provider(true));
    f.gateway.fail(u"startOAuth"_s, FakeMailApiGateway::statusError(503, u"Provider unavailable"_s));
    QVERIFY(!QCoro::waitFor(start));
    QVERIFY(!f.state().loading);
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().authenticated);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToSignIn);
    QCOMPARE(f.state().error->parameter(u"reason"_s), u"Provider unavailable"_s);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 1);
}

// A provider that is not enabled only opens the authorization page through the fixture's link
// opener. It never polls, and the flow reports false because nothing was signed in.
void TestControllerSession::providerWithoutCompletionOpensPageOnly()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<bool> flow = controller.signInWithProvider(provider(false));
    f.gateway.resolve(u"startOAuth"_s, started());
    QVERIFY(flow.isReady());
    QVERIFY(!QCoro::waitFor(flow));
    QCOMPARE(f.links.opened, QStringList{u"https://accounts.example/authorize?x=1"_s});
    QCOMPARE(f.gateway.callCount(u"oauthSession"_s), 0);
    QVERIFY(!f.state().loading);
}

// An enabled provider opens the page and then polls. A "pending" answer leads to one sleep call
// with 2000, then another poll with the start answer's state. After "complete", the user is loaded
// with the OAuth access token, and accounts are fetched with "accounts" rather than ensureAccount.
void TestControllerSession::providerWithCompletionSignsIn()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<bool> flow = controller.signInWithProvider(provider(true));
    f.gateway.resolve(u"startOAuth"_s, started());
    QCOMPARE(f.links.opened.size(), 1);
    QVERIFY(f.state().loading);

    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"pending"_s));
    QCOMPARE(f.gateway.pendingArguments(u"sleep"_s), QVariantList{qint64(2000)});
    f.gateway.resolve(u"sleep"_s);
    QCOMPARE(f.gateway.pendingArguments(u"oauthSession"_s), QVariantList{u"state-1"_s});
    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"complete"_s, {}, Sample::session(u"oa"_s, u"or"_s)));
    QCOMPARE(f.gateway.pendingArguments(u"currentUser"_s), QVariantList{u"oa"_s});
    f.gateway.resolve(u"currentUser"_s, Sample::user(u"Gmail.User@example.com"_s));
    f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    // The connected notice is published before the first page is resolved, as in password sign-in.
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::connectedBackend);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));

    QVERIFY(flow.isReady());
    QVERIFY(QCoro::waitFor(flow));
    QVERIFY(f.state().authenticated);
    QVERIFY(!f.state().loading);
    QCOMPARE(f.store.stored().session, Sample::session(u"oa"_s, u"or"_s));
    QCOMPARE(f.store.storedRememberedAccounts(), QStringList{u"gmail.user@example.com"_s});
    QCOMPARE(f.gateway.callCount(u"sleep"_s), 1);
}

// answerAlways makes every poll and sleep answer at once. The whole poll loop therefore runs to
// its limit inside completeOAuthSignIn, before the task is checked.
void TestControllerSession::pollingGivesUpAfter120PendingAnswers()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    f.gateway.answerAlways(u"oauthSession"_s, pollAnswer(u"pending"_s));
    f.gateway.answerAlways(u"sleep"_s);
    QCoro::Task<bool> complete = controller.completeOAuthSignIn(u"state-1"_s);

    QVERIFY(complete.isReady());
    QVERIFY(!QCoro::waitFor(complete));
    QCOMPARE(f.gateway.callCount(u"oauthSession"_s), 120);
    // A pause between two questions, none after the last answer.
    QCOMPARE(f.gateway.callCount(u"sleep"_s), 119);
    QCOMPARE(f.gateway.arguments(u"sleep"_s, 118), QVariantList{qint64(2000)});
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToSignIn);
    // When polling gives up, the reason is this fixed text, not a backend message.
    QCOMPARE(f.state().error->parameter(u"reason"_s), u"OAuth authorization was not completed."_s);
    QVERIFY(!f.state().loading);
    QVERIFY(!f.state().authenticated);
    QVERIFY(f.state().initialized);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 1);
}

// A "denied" answer on the second poll ends the loop at once (2 polls, 1 sleep) and shows the
// backend's message as the reason.
void TestControllerSession::deniedAuthorizationShowsBackendMessage()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<bool> complete = controller.completeOAuthSignIn(u"state-1"_s);
    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"pending"_s));
    f.gateway.resolve(u"sleep"_s);
    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"denied"_s, u"The user denied access"_s));

    QVERIFY(!QCoro::waitFor(complete));
    QCOMPARE(f.gateway.callCount(u"oauthSession"_s), 2);
    QCOMPARE(f.gateway.callCount(u"sleep"_s), 1);
    QCOMPARE(f.state().error->parameter(u"reason"_s), u"The user denied access"_s);

    // "complete" without a session is no sign-in either.
    QCoro::Task<bool> again = controller.completeOAuthSignIn(u"state-2"_s);
    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"complete"_s));
    QVERIFY(!QCoro::waitFor(again));
    QCOMPARE(f.state().error->parameter(u"reason"_s), u"OAuth authorization was not completed."_s);
}

// Builds ten rows: the sign-in flow and the account-connection flow, each crossed with five ways
// the polling ends.
void TestControllerSession::providerCodeIsInTheStateOnlyWhilePolling_data()
{
    QTest::addColumn<bool>("linkAccount");
    QTest::addColumn<QString>("ending");
    for (const bool link : {false, true}) {
        const char *flow = link ? "connection" : "sign-in";
        for (const char *ending : {"approved", "denied", "poll failed", "cancelled", "gave up"})
            QTest::addRow("%s %s", flow, ending) << link << QString::fromLatin1(ending);
    }
}

// The code is published with the first poll and gone with whatever ends it; a cancelled poll ends
// quietly and its late answer changes nothing.
void TestControllerSession::providerCodeIsInTheStateOnlyWhilePolling()
{
    QFETCH(bool, linkAccount);
    QFETCH(QString, ending);
    ControllerFixture f;
    // The connection flow starts signed in with one message. The sign-in flow starts signed out.
    MailControllerState &controller = linkAccount ? f.startSignedIn({Sample::message(u"m1"_s)}) : f.start();
    QCoro::Task<bool> flow = linkAccount ? controller.connectProviderAccount(provider(true))
                                         : controller.signInWithProvider(provider(true));
    // No code is shown before startOAuth answers.
    QVERIFY(!f.state().oauthUserCode);
    f.gateway.resolve(u"startOAuth"_s, started());
    QCOMPARE(f.state().oauthUserCode, std::optional<QString>(u"KD7Q-M4XP"_s));
    f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"pending"_s));
    f.gateway.resolve(u"sleep"_s);
    // The code stays published across a pending answer and the sleep that follows.
    QCOMPARE(f.state().oauthUserCode, std::optional<QString>(u"KD7Q-M4XP"_s));
    QVERIFY(f.state().loading);

    bool signedIn = false;
    if (ending == u"approved") {
        f.gateway.resolve(u"oauthSession"_s,
                          pollAnswer(u"complete"_s, {}, Sample::session(u"oa"_s, u"or"_s)));
        // The code is cleared as soon as the approving answer arrives, before the user is loaded.
        QVERIFY(!f.state().oauthUserCode);
        f.gateway.resolve(u"currentUser"_s, Sample::user());
        f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
        f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        signedIn = true;
    } else if (ending == u"denied") {
        f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"denied"_s, u"The user denied access"_s));
    } else if (ending == u"poll failed") {
        // A connection error on a poll ends the flow with an error rather than polling again.
        f.gateway.fail(u"oauthSession"_s, FakeMailApiGateway::connectionError());
    } else if (ending == u"gave up") {
        // After answerAlways, resolving the poll that is already pending lets the remaining polls
        // run at once, up to the total of 120.
        f.gateway.answerAlways(u"oauthSession"_s, pollAnswer(u"pending"_s));
        f.gateway.answerAlways(u"sleep"_s);
        f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"pending"_s));
        QCOMPARE(f.gateway.callCount(u"oauthSession"_s), 120);
    } else {
        QSignalSpy published(&controller, &MailControllerState::stateChanged);
        // Cancelling publishes exactly once, clearing the code and loading without setting an
        // error.
        controller.cancelOAuthSignIn();
        QCOMPARE(published.size(), 1);
        QVERIFY(!f.state().oauthUserCode);
        QVERIFY(!f.state().loading);
        QVERIFY(!f.state().error);
        // Nothing is polled any more: a second cancel publishes nothing.
        controller.cancelOAuthSignIn();
        QCOMPARE(published.size(), 1);
        // The answer that was under way arrives approved, and is dropped.
        f.gateway.resolve(u"oauthSession"_s,
                          pollAnswer(u"complete"_s, {}, Sample::session(u"oa"_s, u"or"_s)));
        // The late approved answer is dropped. Nothing is published, the user is not loaded, and
        // no further sleep starts. Authentication stays as it was, which is true only for the
        // connection flow, and no session is cleared.
        QCOMPARE(published.size(), 1);
        QCOMPARE(f.gateway.callCount(u"currentUser"_s), 0);
        QCOMPARE(f.gateway.callCount(u"sleep"_s), 1);
        QCOMPARE(f.state().authenticated, linkAccount);
        QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 0);
    }

    QVERIFY(flow.isReady());
    QCOMPARE(QCoro::waitFor(flow), signedIn);
    QVERIFY(!f.state().oauthUserCode);
    QVERIFY(!f.state().loading);
    // Only "denied", "poll failed" and "gave up" leave an error. Approval and cancel leave none.
    QCOMPARE(f.state().error.has_value(), ending != u"approved" && ending != u"cancelled");
}

void TestControllerSession::accountConnectionStops_data()
{
    // When the user leaves the settings (before the page is ready, or while waiting for the approval), or
    // when the browser could not be given the page.
    QTest::addColumn<QString>("when");
    // pageOpened is the number of pages the link opener should record: one only when the user
    // leaves while waiting.
    QTest::addColumn<bool>("pageOpened");
    QTest::newRow("left before the page was ready") << u"left before"_s << false;
    QTest::newRow("left while waiting") << u"left while waiting"_s << true;
    QTest::newRow("page could not be opened") << u"not opened"_s << false;
}

void TestControllerSession::accountConnectionStops()
{
    QFETCH(QString, when);
    QFETCH(bool, pageOpened);
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> toSettings = controller.selectFolder(MailFolder::settings);
    QCOMPARE(f.state().folder, MailFolder::settings);
    // A refusing link opener makes opening the page fail, which ends the connection without
    // polling.
    f.links.refuses = when == u"not opened"_s;
    QCoro::Task<bool> flow = controller.connectProviderAccount(provider(true));
    // Leaving the settings switches to the inbox and resolves the reload it starts.
    const auto leaveSettings = [&] {
        QCoro::Task<> toInbox = controller.selectFolder(MailFolder::inbox);
        f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
        QVERIFY(toInbox.isReady());
    };
    // Leaving before startOAuth answers means the answer that follows neither opens the page nor
    // starts polling.
    if (when == u"left before"_s)
        leaveSettings();
    f.gateway.resolve(u"startOAuth"_s, started());
    if (when == u"left while waiting"_s) {
        // After one pending answer a sleep is pending. Leaving during it clears the code at once,
        // and resolving the sleep afterwards must not start another poll.
        f.gateway.resolve(u"oauthSession"_s, pollAnswer(u"pending"_s));
        QCOMPARE(f.gateway.pendingCount(u"sleep"_s), 1);
        leaveSettings();
        QVERIFY(!f.state().oauthUserCode);
        f.gateway.resolve(u"sleep"_s);
    }
    QVERIFY(flow.isReady());
    QVERIFY(!QCoro::waitFor(flow));
    QCOMPARE(f.links.opened.size(), pageOpened ? 1 : 0);
    // Nothing polls any more.
    QCOMPARE(f.gateway.pendingCount(u"oauthSession"_s), 0);
    // Only the row that left while waiting has polled, and only once.
    QCOMPARE(f.gateway.callCount(u"oauthSession"_s), when == u"left while waiting"_s ? 1 : 0);
    QVERIFY(!f.state().oauthUserCode);
    QVERIFY(!f.state().error);
    QCOMPARE(f.gateway.callCount(u"currentUser"_s), 0);
}

// A connection error on oauthProviders returns the built-in list of five providers, all disabled
// and with https authorization URLs, and publishes nothing. A second load that gets a backend
// answer returns that list unchanged.
void TestControllerSession::providerListFallsBackToBuiltInList()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<QList<OAuthProviderOption>> load = controller.loadOAuthProviders();
    f.gateway.fail(u"oauthProviders"_s, FakeMailApiGateway::connectionError());
    const QList<OAuthProviderOption> providers = QCoro::waitFor(load);

    QStringList providerIds;
    for (const OAuthProviderOption &option : providers) {
        providerIds.append(option.id);
        QVERIFY(!option.enabled);
        QVERIFY2(option.authorizationUrl.startsWith(u"https://"_s), qPrintable(option.authorizationUrl));
    }
    QCOMPARE(providerIds, QStringList({u"google"_s, u"microsoft"_s, u"qq"_s, u"netease"_s, u"strikingly"_s}));
    // The second built-in entry, "microsoft", carries this email hint.
    QCOMPARE(providers.at(1).emailHint, u"Outlook / Hotmail"_s);
    QCOMPARE(published.count(), 0);

    OAuthProviderOption backendOption = provider(true);
    QCoro::Task<QList<OAuthProviderOption>> fromBackend = controller.loadOAuthProviders();
    f.gateway.resolve(u"oauthProviders"_s, QList<OAuthProviderOption>{backendOption});
    QCOMPARE(QCoro::waitFor(fromBackend), QList<OAuthProviderOption>{backendOption});
}

// The logout call fails, yet the sign-out still completes locally. The session, the user,
// accounts, messages and the stored snapshot are dropped. Locale, theme, remote-image and
// link-confirmation preferences stay, and the controller returns to demo data.
void TestControllerSession::signOutKeepsPreferences()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.recentRecipients = {u"bob@example.com"_s};
    f.store.preset(stored);
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    controller.setLocale(QLocale(QLocale::Chinese));
    controller.setThemePreference(AppThemePreference::dark);
    controller.setBlockRemoteImages(false);
    controller.setConfirmExternalLinks(false);
    QCOMPARE(f.state().recentRecipients, QStringList{u"bob@example.com"_s});

    QCoro::Task<> signOut = controller.signOut();
    f.gateway.fail(u"logout"_s, FakeMailApiGateway::connectionError());
    QVERIFY(signOut.isReady());

    QVERIFY(!f.state().authenticated);
    QVERIFY(f.state().initialized);
    QVERIFY(f.state().usingDemoData);
    QVERIFY(f.state().messages.isEmpty() && !f.state().selected && !f.state().user);
    QVERIFY(f.state().accounts.isEmpty());
    // The recipients are cleared from the state only. The store's copy is checked separately
    // below.
    QVERIFY(f.state().recentRecipients.isEmpty());
    QCOMPARE(f.state().languageCode(), u"zh"_s);
    QCOMPARE(f.state().themePreference, AppThemePreference::dark);
    QVERIFY(!f.state().blockRemoteImages);
    QVERIFY(!f.state().confirmExternalLinks);
    QVERIFY(!f.store.stored().session);
    QVERIFY(!f.store.stored().mailboxSnapshot);
    // The store keeps the recipients for the next launch.
    QCOMPARE(f.store.stored().recentRecipients, QStringList{u"bob@example.com"_s});
}

// A locale set while logout is still pending must survive the sign-out's completion.
void TestControllerSession::signOutKeepsPreferenceChangedWhileLoggingOut()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> signOut = controller.signOut();
    // The login page is already shown and its language switch is used before the backend answers.
    controller.setLocale(QLocale(QLocale::Chinese));
    f.gateway.resolve(u"logout"_s);
    QVERIFY(signOut.isReady());
    QCOMPARE(f.state().languageCode(), u"zh"_s);
}

// Without a session, no logout call is made, yet the session and the mailbox snapshot are each
// cleared once.
void TestControllerSession::signOutWithoutSessionSkipsBackend()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    QCoro::Task<> signOut = controller.signOut();
    QVERIFY(signOut.isReady());
    QCOMPARE(f.gateway.callCount(u"logout"_s), 0);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 1);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearMailboxSnapshot), 1);
}

// Rows show how apiErrorMessage renders the body's "message". Text is trimmed, a number or boolean
// becomes its text, and an object becomes compact JSON. A null, a missing key, an array body or a
// connection error without a response all give an empty string.
void TestControllerSession::apiErrorMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<QString>("expected");
    const int status = int(ApiError::Kind::Status);
    QTest::newRow("text, trimmed") << status << QJsonValue(QJsonObject{{u"message"_s, u"  Quota full \n"_s}})
                                   << u"Quota full"_s;
    QTest::newRow("whole number") << status << QJsonValue(QJsonObject{{u"message"_s, 42}}) << u"42"_s;
    QTest::newRow("truth value") << status << QJsonValue(QJsonObject{{u"message"_s, true}}) << u"true"_s;
    QTest::newRow("object") << status << QJsonValue(QJsonObject{{u"message"_s, QJsonObject{{u"a"_s, 1}}}})
                            << u"{\"a\":1}"_s;
    QTest::newRow("null") << status << QJsonValue(QJsonObject{{u"message"_s, QJsonValue::Null}}) << QString();
    QTest::newRow("no message") << status << QJsonValue(QJsonObject{{u"detail"_s, u"x"_s}}) << QString();
    QTest::newRow("array body") << status << QJsonValue(QJsonArray{u"message"_s}) << QString();
    QTest::newRow("no response") << int(ApiError::Kind::Connection) << QJsonValue(QJsonValue::Undefined)
                                 << QString();
}

void TestControllerSession::apiErrorMessage()
{
    QFETCH(int, kind);
    QFETCH(QJsonValue, body);
    QFETCH(QString, expected);
    // Status errors get code 400 and connection errors 0. The error is wrapped in an exception_ptr
    // because that is what apiErrorMessage takes.
    const ApiError error(ApiError::Kind(kind), kind == int(ApiError::Kind::Status) ? 400 : 0, body);
    QCOMPARE(MailControllerState::apiErrorMessage(std::make_exception_ptr(error)), expected);
}

// Rows show that the text after the last at sign is returned in lower case. Without an at sign, or
// when the at sign is the last character, the whole address comes back in lower case.
void TestControllerSession::domainFromEmail_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("domain");
    QTest::newRow("plain") << u"alice@Example.COM"_s << u"example.com"_s;
    QTest::newRow("last at sign") << u"a@b@Mail.example"_s << u"mail.example"_s;
    QTest::newRow("no at sign") << u"Mailer-Daemon"_s << u"mailer-daemon"_s;
    QTest::newRow("at sign last") << u"Odd@"_s << u"odd@"_s;
}

void TestControllerSession::domainFromEmail()
{
    QFETCH(QString, address);
    QFETCH(QString, domain);
    QCOMPARE(MailControllerState::domainFromEmail(address), domain);
}

// Selecting the first message starts both reputation requests at once. The sender gets the address
// as written, and the domain gets it in lower case. The insight appears only after both answers
// are in, so resolving the domain first shows nothing.
void TestControllerSession::reputationLoadsForSelectedMessage()
{
    ControllerFixture f;
    f.startSignedIn({Sample::message(u"m1"_s, u"Alice@Example.COM"_s)});
    // Both requests run at once.
    QCOMPARE(f.gateway.pendingArguments(u"senderReputation"_s), QVariantList{u"Alice@Example.COM"_s});
    QCOMPARE(f.gateway.pendingArguments(u"domainReputation"_s), QVariantList{u"example.com"_s});
    f.gateway.resolve(u"domainReputation"_s, DomainReputation{40, 3, true});
    QVERIFY(!f.state().reputationInsight);
    f.gateway.resolve(u"senderReputation"_s, SenderReputation{70, 1});
    QCOMPARE(f.state().reputationInsight->sender.trustScore, 70);
    QCOMPARE(f.state().reputationInsight->domain.reportCount, 3);
    QVERIFY(f.state().reputationInsight->domain.verified);
}

void TestControllerSession::reputationForAnotherMessageIsDropped()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // m2 is selected while m1's reputation requests are still pending.
    controller.selectMessage(f.state().messages.at(1));
    // The answers for m1 arrive after m2 was opened.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    // Both answers belong to m1 and are dropped without any publication.
    f.gateway.resolve(u"senderReputation"_s, SenderReputation{10, 9});
    f.gateway.resolve(u"domainReputation"_s, DomainReputation{10, 9, false});
    QCOMPARE(published.count(), 0);
    QVERIFY(!f.state().reputationInsight);
}

void TestControllerSession::reputationFailureClearsInsight()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    f.gateway.resolve(u"senderReputation"_s, SenderReputation{70, 1});
    f.gateway.resolve(u"domainReputation"_s, DomainReputation{80, 0, true});
    QVERIFY(f.state().reputationInsight);

    // The language re-fetch loads the reputation again; its failure clears what was shown.
    controller.setLocale(QLocale(QLocale::Chinese));
    f.gateway.resolve(u"emailDetail"_s, Sample::message(u"m1"_s));
    f.gateway.fail(u"domainReputation"_s, FakeMailApiGateway::statusError(500));
    f.gateway.resolve(u"senderReputation"_s, SenderReputation{70, 1});
    // One failed request clears the insight even though the other succeeded, and no error is shown
    // for it.
    QVERIFY(!f.state().reputationInsight);
    QVERIFY(!f.state().error);
}

// Runs the tests without a GUI application. The moc include supplies the meta-object for the
// Q_OBJECT class defined in this file.
QTEST_GUILESS_MAIN(TestControllerSession)
#include "test_controller_session.moc"
