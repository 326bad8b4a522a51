// The entry points the views call, driven from JavaScript as QML does.
#include "controller_fixture.h"
#include "mail_controller_view_api.h"

#include <QQmlEngine>

namespace {

// A JavaScript engine that knows the controller as MailController, as the app registers it.
struct ScriptHarness
{
    // The QObject the script sees as MailController; it forwards to the controller passed in,
    // which must outlive the harness.
    MailControllerViewApi viewApi;
    QQmlEngine engine;

    explicit ScriptHarness(MailControllerState &controller)
        : viewApi(controller)
    {
        // A parentless object handed to newQObject would otherwise pass to JavaScript ownership
        // and could be deleted by the garbage collector, although it is a member of this struct.
        QJSEngine::setObjectOwnership(&viewApi, QJSEngine::CppOwnership);
        engine.globalObject().setProperty(u"MailController"_s, engine.newQObject(&viewApi));
    }

    // Logs a script error's text but still returns the value, so a broken script shows in the
    // output and the test's own checks decide the result.
    QJSValue run(const QString &script)
    {
        const QJSValue value = engine.evaluate(script);
        if (value.isError())
            qWarning().noquote() << value.toString();
        return value;
    }
};

} // namespace

class TestControllerViewApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signInFromScriptResolvesWhenDone();
    void providerFlowFromScript();
    void providerListReachesScript();
    void stateIsReadableFromScript();
    void enumerationsOutOfRangeAreIgnored();
    void messageCanBeSelectedById();
};

void TestControllerViewApi::signInFromScriptResolvesWhenDone()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    // Set before the call so the language argument sent with the login can be checked.
    controller.setLocale(QLocale(QLocale::Chinese));
    ScriptHarness script(controller);
    script.run(u"var done = false;"
               "MailController.signIn({name: '', email: ' me@example.com ', password: 'pw', username: "
               "'me@example.com'})"
               "  .then(function() { done = true; });"_s);
    // The expected arguments show the padded email trimmed, the empty name passed as a null
    // QString, and the Chinese locale sent as zh.
    QCOMPARE(f.gateway.pendingArguments(u"login"_s),
             QVariantList({u"me@example.com"_s, u"pw"_s, QString(), u"me@example.com"_s, u"zh"_s}));
    // The promise returned to the script is still pending while the gateway has not answered.
    QVERIFY(!script.run(u"done"_s).toBool());

    // Sign-in needs four answers, released here in turn: login, current user, account, then the
    // first mailbox page; the promise is checked only after all four.
    f.gateway.resolve(u"login"_s, Sample::session(u"a"_s, u"r"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
    // QTRY_ keeps processing events until the then callback has run and set the flag.
    QTRY_VERIFY(script.run(u"done"_s).toBool());
    QVERIFY(script.run(u"MailController.state.authenticated"_s).toBool());
}

void TestControllerViewApi::providerFlowFromScript()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    ScriptHarness script(controller);
    script.run(u"var request = 'unset';"
               "MailController.startOAuthSignIn({id: 'google', label: 'Google', enabled: true})"
               "  .then(function(r) { request = r; });"_s);
    // With no locale set on the controller, the language sent is en.
    QCOMPARE(f.gateway.pendingArguments(u"startOAuth"_s), QVariantList({u"google"_s, u"en"_s, false}));
    OAuthStartResult started;
    started.state = u"s-1"_s;
    started.authorizationUrl = u"https://accounts.example/x"_s;
    f.gateway.resolve(u"startOAuth"_s, started);
    QTRY_COMPARE(script.run(u"request.authorizationUrl"_s).toString(), u"https://accounts.example/x"_s);
    // For the enabled provider the request handed to the script carries the authorization URL, the
    // state and awaitCompletion true.
    QVERIFY(script.run(u"request.awaitCompletion"_s).toBool());
    QCOMPARE(script.run(u"request.state"_s).toString(), u"s-1"_s);

    // A provider without completion: the page opens and the flow ends with false.
    script.run(u"var signedIn = 'unset';"
               "MailController.signInWithProvider({id: 'qq', enabled: false})"
               "  .then(function(v) { signedIn = v; });"_s);
    // The same start result is reused; for the disabled provider the flow ends with false, the URL
    // goes to the link opener, and no OAuth session is ever requested.
    f.gateway.resolve(u"startOAuth"_s, started);
    // Compared as text so that false is told apart from the initial 'unset'.
    QTRY_COMPARE(script.run(u"signedIn"_s).toString(), u"false"_s);
    QCOMPARE(f.links.opened, QStringList{u"https://accounts.example/x"_s});
    QCOMPARE(f.gateway.callCount(u"oauthSession"_s), 0);
}

void TestControllerViewApi::providerListReachesScript()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    ScriptHarness script(controller);
    script.run(u"var providers = null;"
               "MailController.loadOAuthProviders().then(function(list) { providers = list; });"_s);
    // Even though the provider request fails with a connection error, the promise resolves with a
    // list of five entries whose first one is disabled.
    f.gateway.fail(u"oauthProviders"_s, FakeMailApiGateway::connectionError());
    QTRY_COMPARE(script.run(u"providers.length"_s).toInt(), 5);
    QCOMPARE(script.run(u"providers[1].id"_s).toString(), u"microsoft"_s);
    QCOMPARE(script.run(u"providers[4].label"_s).toString(), u"Strikingly Email"_s);
    QVERIFY(!script.run(u"providers[0].enabled"_s).toBool());
}

void TestControllerViewApi::stateIsReadableFromScript()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // The folder switch stays in flight until the page request fails with status 500, which leaves
    // an unableToLoadFolder error carrying the folder name spam in the state read below.
    QCoro::Task<> select = controller.selectFolder(MailFolder::spam);
    f.gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::statusError(500));
    ScriptHarness script(controller);
    QCOMPARE(script.run(u"MailController.state.messages.length"_s).toInt(), 2);
    QCOMPARE(script.run(u"MailController.state.selected.id"_s).toString(), u"m1"_s);
    QCOMPARE(script.run(u"MailController.state.user.email"_s).toString(), u"me@example.com"_s);
    QCOMPARE(script.run(u"MailController.state.error.kind"_s).toInt(),
             int(AppFeedbackKind::unableToLoadFolder));
    QCOMPARE(script.run(u"MailController.state.error.parameters.folder"_s).toString(), u"spam"_s);
    // With no notice and no account syncing, the script sees null and an empty string.
    QVERIFY(script.run(u"MailController.state.notice == null"_s).toBool());
    QCOMPARE(script.run(u"MailController.state.syncingAccountId"_s).toString(), QString());
}

void TestControllerViewApi::enumerationsOutOfRangeAreIgnored()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    ScriptHarness script(controller);
    // Values outside each enumeration are dropped: folder, filter and theme keep their defaults,
    // and no mailbox page is requested.
    script.run(
        u"MailController.selectFolder(42); MailController.selectFilter(-1); MailController.setThemePreference(9);"_s);
    QCOMPARE(f.state().folder, MailFolder::inbox);
    QCOMPARE(f.state().filter, MailFilter::all);
    QCOMPARE(f.state().themePreference, AppThemePreference::system);
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), 0);

    // In-range integers are taken as enumeration values: 2 selects sent and 1 selects the dark
    // theme.
    script.run(u"MailController.selectFolder(2); MailController.setThemePreference(1);"_s);
    QCOMPARE(f.state().folder, MailFolder::sent);
    QCOMPARE(f.state().themePreference, AppThemePreference::dark);
}

void TestControllerViewApi::messageCanBeSelectedById()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    ScriptHarness script(controller);
    // selectMessage accepts either an id string or a message record from the state; an unknown id
    // leaves the selection as it was.
    script.run(u"MailController.selectMessage('m2');"_s);
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    // The record handed out by the state works as well.
    script.run(u"MailController.selectMessage(MailController.state.messages[0]);"_s);
    QCOMPARE(selectedId(f.state()), u"m1"_s);
    script.run(u"MailController.selectMessage('unknown');"_s);
    QCOMPARE(selectedId(f.state()), u"m1"_s);
}

QTEST_GUILESS_MAIN(TestControllerViewApi)
#include "test_controller_view_api.moc"
