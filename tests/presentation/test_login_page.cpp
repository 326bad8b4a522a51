// The real root view and login page, offscreen, over the real controller with a fake gateway whose
// answers each test releases, and the in-memory preferences store.
#include "accessibility_probe.h"
#include "app_localizations.h"
#include "app_router.h"
#include "application/mail_controller_state.h"
#include "controller_fixture.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "login_page_logic.h"
#include "qml_app_harness.h"
#include "qml_bootstrap.h"
#include "quick_items.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Registers the RoruvIdor module's plugin linked into this binary, so the harness engine and the
// inline component in providerDialogReturnsTheChoice can resolve `import RoruvIdor`.
Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace QuickItems;

namespace {

using AppHarness = FakeBackedApp;

OAuthProviderOption provider(const QString &id, const QString &label, const QString &hint, bool enabled)
{
    OAuthProviderOption option;
    option.id = id;
    option.label = label;
    option.emailHint = hint;
    option.enabled = enabled;
    option.authorizationUrl = u"https://"_s + id + u".example/"_s;
    return option;
}

// Tests index into this order. Index 0 is the enabled default, with label "Google" and hint
// "Gmail". Index 1 is not enabled. Index 2 has an empty label and hint, and drives the "?" badge
// and the subtitle without a hint.
QList<OAuthProviderOption> providers()
{
    return {provider(u"google"_s, u"Google"_s, u"Gmail"_s, true),
            provider(u"qq"_s, u"QQ Mail"_s, u"QQ"_s, false),
            provider(u"blank"_s, QString(), QString(), true)};
}

// The state built here, such as "state-acme", is the argument the page must poll oauthSession
// with. The fixed user code is the text the approval card has to show and read out.
OAuthStartResult started(const QString &id)
{
    OAuthStartResult result;
    result.state = u"state-"_s + id;
    result.authorizationUrl = u"https://accounts."_s + id + u".example/authorize?state=1"_s;
    result.userCode = u"KD7Q-M4XP"_s;
    return result;
}

} // namespace

// Each slot gets a fresh harness through showLogin or its own setup, and cleanup tears it down
// after every slot and every data row. No test sees state left by another.
class TestLoginPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void launchWithNothingStoredShowsStartupThenLogin();
    void cachedSnapshotGoesToMailWithoutLogin();
    void signInFromTheFormAndSignOutAgain();
    void layoutByWidth_data();
    void layoutByWidth();
    void rememberedAccounts_data();
    void rememberedAccounts();
    void registerModeShowsTheNameAndDropsItAfterwards();
    void passwordIsHiddenUntilShown();
    void loadingDisablesTheControls();
    void providerSignIn_data();
    void providerSignIn();
    void providerBadgeAndHint();
    void emptyProviderListShowsNoButton();
    void errorBoxShowsTheLocalizedError();
    void languageToggleSwitchesTheTexts();
    void providerDialogReturnsTheChoice();
    void providerCodeShownWhilePolling_data();
    void providerCodeShownWhilePolling();
    void screenReaderNamesEveryControl_data();
    void screenReaderNamesEveryControl();
    void passwordFieldKeepsItsNameWhenShown();
    void screenReaderReadsThePageTexts_data();
    void screenReaderReadsThePageTexts();
    void wrongPasswordIsReadOutAsAlert();
    void softwareRendererDrawsEverySurface();

private:
    // Returns nullptr as soon as any wait fails, so callers only need QVERIFY on the result. The
    // default size of 1280 by 1000 is on the wide side of the layout breakpoint.
    QQuickWindow *showLogin(int width = 1280, int height = 1000, const QStringList &remembered = {});
    // Releases the page's pending provider-list request, with the three-entry list by default.
    void answerProviders(const QList<OAuthProviderOption> &list = providers());
    // Finds only visible items, so a hidden item and a missing item both give nullptr. Most checks
    // of whether something is shown rely on this.
    QQuickItem *item(const char *objectName) const;
    void click(QQuickItem *target);
    // A missing field fails the test, with the field's object name as the message.
    void typeInto(const char *fieldName, const QString &text);
    void finishPasswordSignIn();

    // Owns the engine, the controller, the fake gateway, the preferences store, the recorded route
    // paths and the URLs handed to the browser launcher. Resetting it destroys the window too.
    std::unique_ptr<AppHarness> m_app;
    // Not owned: it points into m_app and is valid only while m_app lives.
    QQuickWindow *m_window = nullptr;
};

void TestLoginPage::initTestCase()
{
    // Runs once, before any window is created, so every page is built with the application's own
    // look.
    QmlBootstrap::applyApplicationLook();
}

void TestLoginPage::cleanup()
{
    // Cleared before the harness is reset, so no helper can reach the window after the harness
    // destroys it.
    m_window = nullptr;
    m_app.reset();
}

QQuickWindow *TestLoginPage::showLogin(int width, int height, const QStringList &remembered)
{
    // A new harness per call keeps data rows from sharing a controller, gateway or store.
    m_app = std::make_unique<AppHarness>();
    // Stored before the controller starts and the view loads, so the first read of the remembered
    // list already sees these addresses.
    m_app->store.presetRememberedAccounts(remembered);
    m_app->startController();
    m_window = m_app->load(width, height);
    if (m_window == nullptr || !QTest::qWaitForWindowExposed(m_window))
        return nullptr;
    // The window must be active before key events reach it. The Return and Escape checks depend on
    // this.
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window))
        return nullptr;
    // The start-up page is shown first and hands over to the login page afterwards, so the wait
    // lasts until the login page is actually visible.
    if (!QTest::qWaitFor([this] { return item("login-page") != nullptr; }))
        return nullptr;
    return m_window;
}

void TestLoginPage::answerProviders(const QList<OAuthProviderOption> &list)
{
    // Answers the one oauthProviders request the page has pending. Until then the page shows its
    // list progress.
    m_app->gateway.resolve(u"oauthProviders"_s, list);
}

QQuickItem *TestLoginPage::item(const char *objectName) const
{
    // The search starts from the window's content item, so popups attached there are searched as
    // well.
    return findVisible(m_window->contentItem(), QString::fromLatin1(objectName));
}

void TestLoginPage::click(QQuickItem *target)
{
    QuickItems::click(m_window, target);
}

void TestLoginPage::typeInto(const char *fieldName, const QString &text)
{
    QQuickItem *field = item(fieldName);
    QVERIFY2(field, fieldName);
    QuickItems::typeInto(m_window, field, text);
}

// Answers every request of a password sign-in whose inbox holds one message.
void TestLoginPage::finishPasswordSignIn()
{
    // Answers in the order the controller asks during a password sign-in. The account step here is
    // ensureAccount, while the refresh and provider flows below answer accounts.
    FakeMailApiGateway &gateway = m_app->gateway;
    gateway.resolve(u"login"_s, Sample::session(u"access"_s, u"refresh"_s));
    gateway.resolve(u"currentUser"_s, Sample::user());
    gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
}

void TestLoginPage::launchWithNothingStoredShowsStartupThenLogin()
{
    // Nothing is preset in the store, so there is neither a session nor a snapshot to restore.
    m_app = std::make_unique<AppHarness>();
    m_app->startController();
    // The controller reports itself initialized before any view is loaded.
    QVERIFY(m_app->controller->state().initialized);
    m_window = m_app->load();
    QVERIFY(m_window);
    // The start-up screen is built first and leaves for the login page after its frame.
    QVERIFY(item("startup-page"));
    QTRY_VERIFY(item("login-page"));
    // paths records every route the router entered, in order.
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/login"_s}));
    QVERIFY(!item("startup-page"));
}

void TestLoginPage::cachedSnapshotGoesToMailWithoutLogin()
{
    m_app = std::make_unique<AppHarness>();
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"access"_s, u"refresh"_s);
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    // A stored session plus a cached mailbox snapshot is enough to route straight to the mail view
    // before any network answer arrives.
    m_app->store.preset(stored);
    m_app->startController();
    m_window = m_app->load();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/mail"_s}));

    // The session refresh then succeeds and reloads the folder: still no login page on the way.
    FakeMailApiGateway &gateway = m_app->gateway;
    gateway.resolve(u"refreshSession"_s, Sample::session(u"access-2"_s, u"refresh-2"_s));
    gateway.resolve(u"currentUser"_s, Sample::user());
    gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"fresh"_s)}));
    // Loading ends only after all four answers, so the whole refresh has run by this point.
    QTRY_VERIFY(!m_app->controller->state().loading);
    // Lets route changes queued by the refresh run before the path history is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/mail"_s}));
    QVERIFY(!item("login-page"));
}

void TestLoginPage::signInFromTheFormAndSignOutAgain()
{
    QVERIFY(showLogin());
    // The surrounding spaces must be trimmed before the request is sent.
    typeInto("login-email-field", u" me@example.com "_s);
    typeInto("login-password-field", u"secret"_s);
    click(item("login-submit-button"));
    // The trimmed address appears twice. The name slot is an empty QString outside register mode,
    // and the last argument is the current language code.
    QCOMPARE(m_app->gateway.pendingArguments(u"login"_s),
             (QVariantList{u"me@example.com"_s, u"secret"_s, QString(), u"me@example.com"_s, u"en"_s}));
    finishPasswordSignIn();
    QTRY_COMPARE(m_app->router().path(), u"/mail"_s);
    QTRY_VERIFY(!item("login-page"));
    // A successful sign-in stores the address as a remembered account.
    QCOMPARE(m_app->store.storedRememberedAccounts(), QStringList{u"me@example.com"_s});

    // signOut is a coroutine. Its task is ready right after the logout answer, so sign-out
    // finishes without any further turn of the event loop.
    QCoro::Task<> signOut = m_app->controller->signOut();
    m_app->gateway.resolve(u"logout"_s);
    QVERIFY(signOut.isReady());
    QTRY_VERIFY(item("login-page"));
    // The history keeps growing: sign-out adds a second /login entry after /mail.
    QCOMPARE(m_app->paths, (QStringList{u"/startup"_s, u"/login"_s, u"/mail"_s, u"/login"_s}));
    // The new page reads the address that just signed in.
    QTRY_COMPARE(findAllVisible(m_window->contentItem(), u"login-remembered-account"_s).size(), 1);
}

void TestLoginPage::layoutByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");

    // 899 and 900 pin the breakpoint, so widths of 900 and above are wide. 360 checks a
    // phone-sized window.
    QTest::newRow("899") << 899 << false;
    QTest::newRow("900") << 900 << true;
    QTest::newRow("phone") << 360 << false;
}

void TestLoginPage::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, wide);
    QVERIFY(showLogin(width));
    QQuickItem *page = item("login-page");
    // The page fills the window's width.
    QCOMPARE(page->width(), qreal(width));

    // The brand panel and the two form panes are mutually exclusive, chosen by width alone.
    QCOMPARE(item("login-brand-panel") != nullptr, wide);
    QCOMPARE(item("login-form-pane-wide") != nullptr, wide);
    QCOMPARE(item("login-form-pane-compact") != nullptr, !wide);
    // The header: the toggle on the name's row when wide, below it when compact.
    QCOMPARE(item("login-language-toggle") != nullptr, wide);
    QCOMPARE(item("login-language-toggle-compact") != nullptr, !wide);

    QQuickItem *form = item("login-form");
    QVERIFY(form);
    if (wide) {
        QQuickItem *brand = item("login-brand-panel");
        // The brand panel takes six elevenths of the width. At 900 that is about 490.9 pixels.
        QCOMPARE(brand->width(), width * 6 / 11.0);
        QVERIFY(form->width() <= 640);
        // The form is capped at 640 pixels and starts at least 36 pixels right of the brand
        // panel's edge.
        QVERIFY(form->mapToScene({0, 0}).x() >= brand->width() + 36);
    } else {
        // Compact layout keeps a 20-pixel margin on each side. At 360 the form is 320 pixels wide
        // and starts at x = 20.
        QCOMPARE(form->width(), width - 40.0);
        QCOMPARE(form->mapToScene({0, 0}).x(), 20.0);
    }

    // Resizing across the breakpoint switches the layout in place.
    m_window->setWidth(wide ? 899 : 900);
    // The layout switch follows the resize asynchronously, hence the retrying compare.
    QTRY_COMPARE(item("login-brand-panel") != nullptr, !wide);
}

void TestLoginPage::rememberedAccounts_data()
{
    QTest::addColumn<QStringList>("remembered");

    QTest::newRow("none") << QStringList();
    // Order is newest first, and the chips must keep it.
    QTest::newRow("two, newest first") << QStringList{u"new@example.com"_s, u"old@example.com"_s};
}

void TestLoginPage::rememberedAccounts()
{
    QFETCH(QStringList, remembered);
    QVERIFY(showLogin(1280, 1000, remembered));
    // The remembered list is read exactly once for the page. Waiting for that read means the
    // answer has arrived.
    QTRY_COMPARE(m_app->store.callCount(InMemoryAppPreferencesStore::Operation::rememberedAccounts), 1);
    // Gives the view a turn to build the chips from the answer.
    QCoreApplication::processEvents();

    QCOMPARE(item("login-remembered-accounts") != nullptr, !remembered.isEmpty());
    QStringList shown;
    const QList<QQuickItem *> chips = findAllVisible(m_window->contentItem(), u"login-remembered-account"_s);
    // Each chip's visible texts are collected. Equality with the stored list means each chip shows
    // exactly its address, in stored order.
    for (QQuickItem *chip : chips)
        shown += visibleTexts(chip);
    QCOMPARE(shown, remembered);
    if (remembered.isEmpty())
        return;
    // The group heading is checked with this text while the locale is still English.
    QVERIFY(visibleTexts(item("login-remembered-accounts")).contains(u"最近登录"_s));

    // A chip only shows its address.
    const QStringList callsBefore = m_app->gateway.callNames();
    // Clicking the newest chip must not fill the address field, call the gateway or leave the
    // login route.
    click(chips.constFirst());
    QCoreApplication::processEvents();
    QCOMPARE(item("login-email-field")->property("text").toString(), QString());
    QCOMPARE(m_app->gateway.callNames(), callsBefore);
    QCOMPARE(m_app->router().path(), u"/login"_s);
}

void TestLoginPage::registerModeShowsTheNameAndDropsItAfterwards()
{
    QVERIFY(showLogin());
    // The name field exists only in register mode.
    QVERIFY(!item("login-name-field"));
    QCOMPARE(item("login-submit-button")->property("text").toString(), u"Sign in"_s);
    QCOMPARE(item("login-register-toggle")->property("text").toString(), u"Create an email account"_s);

    click(item("login-register-toggle"));
    QTRY_VERIFY(item("login-name-field"));
    QCOMPARE(item("login-submit-button")->property("text").toString(), u"Create account"_s);
    QCOMPARE(item("login-register-toggle")->property("text").toString(),
             u"Already have an account? Sign in"_s);

    // The name is trimmed like the address, so " Ada " is sent as "Ada".
    typeInto("login-name-field", u" Ada "_s);
    typeInto("login-email-field", u"ada@example.com"_s);
    typeInto("login-password-field", u"pw"_s);
    click(item("login-submit-button"));
    QCOMPARE(m_app->gateway.pendingArguments(u"login"_s),
             (QVariantList{u"ada@example.com"_s, u"pw"_s, u"Ada"_s, u"ada@example.com"_s, u"en"_s}));
    // The 409 failure ends the pending request, so the controller leaves loading and the next
    // submit can start a new one.
    m_app->gateway.fail(u"login"_s, FakeMailApiGateway::statusError(409, u"Address taken"_s));
    QTRY_VERIFY(!m_app->controller->state().loading);

    click(item("login-register-toggle"));
    // Leaving register mode hides the name field again.
    QTRY_VERIFY(!item("login-name-field"));
    QCOMPARE(item("login-submit-button")->property("text").toString(), u"Sign in"_s);
    click(item("login-submit-button"));
    // The name typed before is still in its hidden field but is not sent.
    QCOMPARE(m_app->gateway.pendingArguments(u"login"_s),
             (QVariantList{u"ada@example.com"_s, u"pw"_s, QString(), u"ada@example.com"_s, u"en"_s}));
}

void TestLoginPage::passwordIsHiddenUntilShown()
{
    QVERIFY(showLogin());
    QQuickItem *field = item("login-password-field");
    // echoMode 2 is TextInput.Password and 0 is TextInput.Normal. The visibility toggle switches
    // between them.
    QCOMPARE(field->property("echoMode").toInt(), 2);
    QCOMPARE(field->property("passwordCharacter").toString(), u"•"_s);
    click(item("login-password-visibility"));
    QTRY_COMPARE(field->property("echoMode").toInt(), 0);
    click(item("login-password-visibility"));
    QTRY_COMPARE(field->property("echoMode").toInt(), 2);

    // Enter in a field does not submit.
    typeInto("login-password-field", u"pw"_s);
    // Return is pressed while the password field has focus after typing.
    QTest::keyClick(m_window, Qt::Key_Return);
    QCoreApplication::processEvents();
    // No login request was made, so Return did not submit.
    QCOMPARE(m_app->gateway.callCount(u"login"_s), 0);
}

void TestLoginPage::loadingDisablesTheControls()
{
    QVERIFY(showLogin());
    answerProviders();

    // A password sign-in is running: nothing else can start, and no provider spins.
    click(item("login-submit-button"));
    QVERIFY(m_app->controller->state().loading);
    QTRY_VERIFY(!item("login-submit-button")->isEnabled());
    // The progress indicator appears inside the submit area while the password request runs.
    QVERIFY(item("login-submit-progress"));

    // The provider chooser is shown in provider mode but stays disabled while any sign-in runs.
    click(item("login-mode-provider"));
    QTRY_VERIFY(item("login-provider-chooser"));
    QVERIFY(!item("login-provider-chooser")->isEnabled());
    QVERIFY(!item("login-provider-button")->isEnabled());
    // No provider spinner appears, because the running request is not a provider sign-in.
    QVERIFY(!item("oauth-provider-progress"));
    // Failing the login ends loading and re-enables the provider controls.
    m_app->gateway.fail(u"login"_s, FakeMailApiGateway::statusError(401));
    QTRY_VERIFY(item("login-provider-chooser")->isEnabled());
    QVERIFY(item("login-provider-button")->isEnabled());

    // A provider sign-in is running: only its button spins.
    click(item("login-provider-button"));
    // The first entry, google, is the default selection. The language code is the second argument.
    QCOMPARE(m_app->gateway.pendingArguments(u"startOAuth"_s), (QVariantList{u"google"_s, u"en"_s, false}));
    QTRY_VERIFY(item("oauth-provider-progress"));
    QVERIFY(!item("login-provider-chooser")->isEnabled());
    QVERIFY(!item("login-provider-button")->isEnabled());
    QQuickItem *page = item("login-page");
    // The spinner follows the selection. It is shown only while the selected provider is the one
    // whose sign-in runs, so selecting index 1 hides it and selecting index 0 shows it again.
    QVERIFY(QMetaObject::invokeMethod(page, "selectDefaultProvider"));
    const QVariantList offered = page->property("providers").toList();
    page->setProperty("selectedProvider", offered.at(1));
    QTRY_VERIFY(!item("oauth-provider-progress"));
    page->setProperty("selectedProvider", offered.at(0));
    QTRY_VERIFY(item("oauth-provider-progress"));

    // Back in password mode, the submit button stays disabled while the provider sign-in runs.
    click(item("login-mode-password"));
    QTRY_VERIFY(item("login-submit-button"));
    QVERIFY(!item("login-submit-button")->isEnabled());
}

void TestLoginPage::providerSignIn_data()
{
    QTest::addColumn<bool>("enabled");

    QTest::newRow("enabled: opens and polls") << true;
    QTest::newRow("not enabled: only opens") << false;
}

void TestLoginPage::providerSignIn()
{
    QFETCH(bool, enabled);
    QVERIFY(showLogin());
    click(item("login-mode-provider"));
    // While the provider list is pending, its progress is shown in place of the chooser.
    QTRY_VERIFY(item("login-providers-progress"));
    QVERIFY(!item("login-provider-chooser"));
    answerProviders({provider(u"acme"_s, u"Acme Mail"_s, u"Acme"_s, enabled)});
    QTRY_VERIFY(item("login-provider-chooser"));
    QVERIFY(!item("login-providers-progress"));
    // A one-entry list selects its only provider by itself.
    QTRY_COMPARE(LoginPageLogic::providerId(item("login-page")->property("selectedProvider")), u"acme"_s);

    click(item("login-provider-button"));
    m_app->gateway.resolve(u"startOAuth"_s, started(u"acme"_s));
    QTRY_COMPARE(m_app->opened, QList<QUrl>{QUrl(u"https://accounts.acme.example/authorize?state=1"_s)});
    // A provider that is not enabled only opens the browser. No polling starts, the busy id clears
    // and the button can be used again.
    if (!enabled) {
        QTRY_VERIFY(!item("oauth-provider-progress"));
        QVERIFY(!item("login-provider-approval"));
        QCOMPARE(m_app->gateway.callCount(u"oauthSession"_s), 0);
        QCOMPARE(item("login-page")->property("busyProviderId").toString(), QString());
        QVERIFY(item("login-provider-button")->isEnabled());
        return;
    }
    // Polling uses the state returned by startOAuth.
    QCOMPARE(m_app->gateway.pendingArguments(u"oauthSession"_s), QVariantList{u"state-acme"_s});
    QVERIFY(item("oauth-provider-progress"));
    // The approval card with the user code appears while the poll is pending.
    QTRY_VERIFY(item("login-provider-code"));
    OAuthSessionResult complete;
    complete.status = u"complete"_s;
    complete.session = Sample::session(u"access"_s, u"refresh"_s);
    // A "complete" status carrying a session ends polling. The page then loads the user, the
    // accounts and the first mailbox page in that order.
    m_app->gateway.resolve(u"oauthSession"_s, complete);
    // Approved: the code is gone at once, while the mailbox still loads.
    QTRY_VERIFY(!item("login-provider-approval"));
    m_app->gateway.resolve(u"currentUser"_s, Sample::user());
    m_app->gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    m_app->gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
    QTRY_COMPARE(m_app->router().path(), u"/mail"_s);
}

void TestLoginPage::providerBadgeAndHint()
{
    QVERIFY(showLogin());
    answerProviders();
    click(item("login-mode-provider"));
    QTRY_VERIFY(item("login-provider-button"));
    // The badge shows "G" for the label "Google".
    QTRY_COMPARE(item("oauth-provider-badge-text")->property("text").toString(), u"G"_s);
    // The hint comes first, then a separator and the fixed call to action.
    QCOMPARE(item("oauth-provider-subtitle")->property("text").toString(),
             u"Gmail · Open official sign-in page"_s);

    // Selects index 2, whose label and hint are empty.
    item("login-page")
        ->setProperty("selectedProvider", item("login-page")->property("providers").toList().at(2));
    // With no label the badge falls back to "?", and with no hint the subtitle is only the call to
    // action.
    QTRY_COMPARE(item("oauth-provider-badge-text")->property("text").toString(), u"?"_s);
    QCOMPARE(item("oauth-provider-subtitle")->property("text").toString(), u"Open official sign-in page"_s);
}

void TestLoginPage::emptyProviderListShowsNoButton()
{
    QVERIFY(showLogin());
    click(item("login-mode-provider"));
    // An empty list still shows the chooser, with no entries and no sign-in button.
    answerProviders({});
    QTRY_VERIFY(item("login-provider-chooser"));
    QCOMPARE(item("login-provider-chooser")->property("count").toInt(), 0);
    QVERIFY(!item("login-provider-button"));
    // The list progress is gone once the empty answer arrives.
    QVERIFY(!item("login-providers-progress"));
}

void TestLoginPage::errorBoxShowsTheLocalizedError()
{
    QVERIFY(showLogin());
    QVERIFY(!item("login-error-box"));
    click(item("login-submit-button"));
    // A 401 whose message is "Invalid credentials".
    m_app->gateway.fail(u"login"_s, FakeMailApiGateway::statusError(401, u"Invalid credentials"_s));
    QTRY_VERIFY(item("login-error-box"));
    // A localized prefix precedes the gateway's message, which is shown verbatim.
    QCOMPARE(item("login-error-text")->property("text").toString(),
             u"Unable to sign in: Invalid credentials"_s);

    click(findAllVisible(m_window->contentItem(), u"language-segment-zh"_s).constFirst());
    // Switching the language rebuilds the prefix but keeps the gateway message unchanged.
    QTRY_COMPARE(item("login-error-text")->property("text").toString(), u"无法登录：Invalid credentials"_s);

    // The next attempt clears it.
    click(item("login-submit-button"));
    // A new attempt removes the box while its request is still pending.
    QTRY_VERIFY(!item("login-error-box"));
}

void TestLoginPage::languageToggleSwitchesTheTexts()
{
    QVERIFY(showLogin());
    QQuickItem *page = item("login-page");
    QVERIFY(visibleTexts(page).contains(u"Sign in with app password or authorization code"_s));
    // English is the starting language, so its segment is the selected one.
    QVERIFY(item("language-segment-en")->property("selected").toBool());

    click(item("language-segment-zh"));
    // The segment changes the controller's locale, and the page texts follow that state.
    QTRY_COMPARE(m_app->controller->state().locale.language(), QLocale::Chinese);
    QTRY_VERIFY(item("language-segment-zh")->property("selected").toBool());
    QVERIFY(!item("language-segment-en")->property("selected").toBool());
    QTRY_VERIFY(visibleTexts(page).contains(u"使用应用密码或授权码登录"_s));
    const QStringList chinese = visibleTexts(page);
    // Every listed Chinese text must be visible at once. The failure message names the missing
    // text.
    for (const QString &text :
         {u"英文"_s, u"中文"_s, u"账号密码"_s, u"服务商登录"_s, u"邮箱地址"_s, u"密码"_s, u"登录"_s,
          u"注册邮箱账号"_s, u"邮件更安心，风险更透明。"_s, u"AI 诈骗检测"_s, u"认证发件人"_s, u"社区举报"_s,
          u"使用邮箱账号密码登录，或切换到服务商登录后前往官方页面授权。"_s})
        QVERIFY2(chinese.contains(text), qPrintable(text));
    QCOMPARE(item("login-submit-button")->property("text").toString(), u"登录"_s);

    click(item("language-segment-en"));
    QTRY_COMPARE(m_app->controller->state().locale.language(), QLocale::English);
    QTRY_COMPARE(item("login-submit-button")->property("text").toString(), u"Sign in"_s);
    // Back in English, the brand panel headline is visible again, as the default wide window shows
    // it.
    QVERIFY(visibleTexts(page).contains(u"A calmer inbox with security built in."_s));
}

// The software renderer, chosen on machines without a GPU, cannot draw the style's shadows (their
// surfaces vanish with them) and draws its ripples at the window's corner: none is used here.
void TestLoginPage::softwareRendererDrawsEverySurface()
{
    QVERIFY(showLogin());
    answerProviders();
    // Waits until the form is built before scanning it.
    QTRY_VERIFY(item("login-submit-button"));
    // An empty string means the scan found no item the software renderer would misdraw. Any other
    // value describes what it found.
    QCOMPARE(misdrawnBySoftware(QuickItems::topItem(m_window)), QString());

    click(item("login-mode-provider"));
    QTRY_VERIFY(item("login-provider-chooser") && item("login-provider-chooser")->isEnabled());
    // The chooser's popup is scanned too, because it adds its own surfaces only when open.
    click(item("login-provider-chooser"));
    QTRY_VERIFY(
        item("login-provider-chooser")->property("popup").value<QObject *>()->property("opened").toBool());
    QCOMPARE(misdrawnBySoftware(QuickItems::topItem(m_window)), QString());
}

void TestLoginPage::providerDialogReturnsTheChoice()
{
    QVERIFY(showLogin());
    // Created on the harness engine, so the RoruvIdor module is available to the inline QML.
    QQmlComponent component(m_app->engine.get());
    // The wrapper records each providerChosen argument: the provider's id, or "none" when the
    // argument is null.
    component.setData(R"(
        import QtQuick
        import RoruvIdor
        OAuthProviderDialog {
            property var answers: []
            onProviderChosen: provider => answers = answers.concat([provider ? provider.id : "none"])
        }
    )",
                      QUrl(u"qrc:/RoruvIdor/auth/TestDialog.qml"_s));
    // The content item is the visual parent. The unique_ptr destroys the dialog at the end of the
    // test, before cleanup resets the harness.
    std::unique_ptr<QObject> dialog(
        component.createWithInitialProperties({{u"parent"_s, QVariant::fromValue(m_window->contentItem())}}));
    QVERIFY2(dialog, qPrintable(component.errorString()));
    QVariantList offered;
    // Each option is wrapped as a QVariant so the dialog's providers property receives the whole
    // list.
    for (const OAuthProviderOption &option : providers())
        offered.append(QVariant::fromValue(option));
    dialog->setProperty("providers", offered);

    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "open"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    // A provider that is not enabled gets a button as wide as an enabled one.
    QCOMPARE(item("oauth-provider-dialog-button-qq")->width(),
             item("oauth-provider-dialog-button-google")->width());
    QVERIFY(visibleTexts(m_window->contentItem()).contains(u"Add account"_s));
    // The dialog shows no spinner, since it only returns a choice and starts nothing.
    QVERIFY(findAllVisible(m_window->contentItem(), u"oauth-provider-progress"_s).isEmpty());
    // The dialog still returns the provider marked not enabled.
    click(item("oauth-provider-dialog-button-qq"));
    QTRY_COMPARE(dialog->property("answers").toStringList(), QStringList{u"qq"_s});

    QVERIFY(QMetaObject::invokeMethod(dialog.get(), "open"));
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Escape closes the dialog with a null provider, recorded as "none".
    QTest::keyClick(m_window, Qt::Key_Escape);
    QTRY_COMPARE(dialog->property("answers").toStringList(), (QStringList{u"qq"_s, u"none"_s}));
}

void TestLoginPage::providerCodeShownWhilePolling_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("codeName");

    // Each row pairs the warning text with the accessible name of the code in that language.
    QTest::newRow("English") << u"en"_s << u"Only approve a request you have just started yourself."_s
                             << u"Code of this request: KD7Q-M4XP"_s;
    QTest::newRow("Chinese") << u"zh"_s << u"只同意你自己刚刚发起的请求。"_s << u"此请求的代码：KD7Q-M4XP"_s;
}

void TestLoginPage::providerCodeShownWhilePolling()
{
    QFETCH(QString, language);
    QFETCH(QString, hint);
    QFETCH(QString, codeName);
    // Constructed before showLogin, so the probe is alive for the whole test.
    AccessibilityProbe probe;
    QVERIFY(showLogin());
    click(findAllVisible(m_window->contentItem(), u"language-segment-"_s + language).constFirst());
    // Waits until the controller has switched to the row's language before the provider sign-in
    // starts.
    QTRY_COMPARE(m_app->controller->state().languageCode(), language);
    click(item("login-mode-provider"));
    // One enabled provider, so starting its sign-in goes on to polling.
    answerProviders({provider(u"acme"_s, u"Acme Mail"_s, u"Acme"_s, true)});
    QTRY_VERIFY(item("login-provider-button"));
    QVERIFY(!item("login-provider-approval"));

    click(item("login-provider-button"));
    // The start result carries the user code the card displays.
    m_app->gateway.resolve(u"startOAuth"_s, started(u"acme"_s));
    QTRY_VERIFY(item("login-provider-approval"));
    QQuickItem *card = item("login-provider-approval");
    QCOMPARE(item("login-provider-code")->property("text").toString(), u"KD7Q-M4XP"_s);
    QVERIFY(visibleTexts(card).contains(hint));
    // A screen reader hears it appear, with the code and the warning.
    QCOMPARE(AccessibilityProbe::name(item("login-provider-code")), codeName);
    // The card is an alert whose name includes both the code and the warning, so a screen reader
    // reads them together.
    QCOMPARE(AccessibilityProbe::role(card), QAccessible::AlertMessage);
    QVERIFY2(AccessibilityProbe::name(card).contains(codeName), qPrintable(AccessibilityProbe::name(card)));
    QVERIFY(AccessibilityProbe::name(card).contains(hint));
    QVERIFY(probe.announcedWhenShown(card));

    // Stopping: the code goes, the page can be used again, and the poll under way changes nothing.
    QCOMPARE(AccessibilityProbe::role(item("login-provider-cancel")), QAccessible::Button);
    // Cancel is the only way out of the approval card without an answer.
    click(item("login-provider-cancel"));
    QTRY_VERIFY(!item("login-provider-approval"));
    // Cancelling ends loading at once, before the pending poll is answered.
    QVERIFY(!m_app->controller->state().loading);
    OAuthSessionResult approvedLate;
    approvedLate.status = u"complete"_s;
    approvedLate.session = Sample::session(u"access"_s, u"refresh"_s);
    // This "complete" answer arrives after the cancel, for the poll that was still pending.
    m_app->gateway.resolve(u"oauthSession"_s, approvedLate);
    // The late approval is ignored. The busy id is clear, no user request is made, the route stays
    // /login and no error is set.
    QTRY_COMPARE(item("login-page")->property("busyProviderId").toString(), QString());
    QVERIFY(item("login-provider-button")->isEnabled());
    QCOMPARE(m_app->gateway.callCount(u"currentUser"_s), 0);
    QCOMPARE(m_app->router().path(), u"/login"_s);
    QVERIFY(!m_app->controller->state().error);
}

void TestLoginPage::screenReaderNamesEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("address") << u"login-email-field"_s << QAccessible::EditableText << u"Email address"_s;
    QTest::newRow("password") << u"login-password-field"_s << QAccessible::EditableText << u"Password"_s;
    QTest::newRow("show password") << u"login-password-visibility"_s << QAccessible::CheckBox
                                   << u"Show password"_s;
    QTest::newRow("sign in") << u"login-submit-button"_s << QAccessible::Button << u"Sign in"_s;
    QTest::newRow("register") << u"login-register-toggle"_s << QAccessible::Button
                              << u"Create an email account"_s;
    // Segments are heard as check boxes, on or off: this Qt passes on a control's own role.
    QTest::newRow("password tab") << u"login-mode-password"_s << QAccessible::CheckBox << u"Password"_s;
    QTest::newRow("provider tab") << u"login-mode-provider"_s << QAccessible::CheckBox << u"Provider"_s;
    QTest::newRow("English") << u"language-segment-en"_s << QAccessible::CheckBox << u"English"_s;
    QTest::newRow("Chinese") << u"language-segment-zh"_s << QAccessible::CheckBox << u"中文"_s;
    QTest::newRow("provider chooser")
        << u"login-provider-chooser"_s << QAccessible::ComboBox << u"Choose provider"_s;
    // The button's spoken name is the selected provider's label, and Google is the default of
    // providers().
    QTest::newRow("provider button") << u"login-provider-button"_s << QAccessible::Button << u"Google"_s;
}

void TestLoginPage::screenReaderNamesEveryControl()
{
    QFETCH(QString, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    AccessibilityProbe probe;
    QVERIFY(showLogin());
    answerProviders();
    // Rows whose object name starts with login-provider need provider mode, where the chooser and
    // button exist.
    if (control.startsWith(u"login-provider"_s)) {
        click(item("login-mode-provider"));
        QTRY_VERIFY(item("login-provider-button"));
    }
    // item() takes a C string, so the row's name is converted to Latin-1.
    QQuickItem *target = item(control.toLatin1().constData());
    QVERIFY2(target, qPrintable(control));
    QCOMPARE(AccessibilityProbe::role(target), role);
    QCOMPARE(AccessibilityProbe::spoken(target), name);
    if (role == QAccessible::CheckBox)
        QCOMPARE(AccessibilityProbe::state(target).checked, target->property("checked").toBool());

    // Every control a screen reader meets on the page says what it is.
    static const QList<QAccessible::Role> controls{QAccessible::Button,       QAccessible::CheckBox,
                                                   QAccessible::RadioButton,  QAccessible::PageTab,
                                                   QAccessible::EditableText, QAccessible::ComboBox};
    // The walk covers the whole window, not just the row's control. A nameless control of any
    // listed role fails, with its numeric role in the message.
    for (const AccessibilityProbe::Node &node : AccessibilityProbe::tree(m_window)) {
        if (controls.contains(node.role))
            QVERIFY2(!node.name.isEmpty(), qPrintable(u"a control of role %1 has no name"_s.arg(node.role)));
    }
}

// While the password is hidden, Qt drops the name the view gives the field on its way to the bridge; the
// field keeps it, with its label as "labelled by", in both states and languages. Under
// scripts/with-accessibility-bus it is also asked of the bridge on the AT-SPI bus, as a screen reader asks.
void TestLoginPage::passwordFieldKeepsItsNameWhenShown()
{
    AccessibilityProbe probe;
    QVERIFY(showLogin());
    QQuickItem *field = item("login-password-field");
    QQuickItem *toggle = item("login-password-visibility");
    // Typed text makes sure the field has content while it is checked in the hidden state.
    typeInto("login-password-field", u"secret"_s);
    QVERIFY(AccessibilityProbe::state(field).passwordEdit);
    QCOMPARE(AccessibilityProbe::name(field), u"Password"_s);
    // The description repeats the name, so the name stays available in both echo modes.
    QCOMPARE(AccessibilityProbe::description(field), u"Password"_s);
    // Exactly one label is linked, and it is the visible "Password" label.
    const QList<QObject *> labels = AccessibilityProbe::labelledBy(field);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(AccessibilityProbe::name(labels.constFirst()), u"Password"_s);
    QVERIFY(!AccessibilityProbe::state(toggle).checked);
    // Set by scripts/with-accessibility-bus. Without it only the in-process probe is checked.
    if (qEnvironmentVariableIsSet("RORUVIDOR_ACCESSIBILITY_SESSION")) {
        const AccessibilityProbe::BusAnswer heard = AccessibilityProbe::askBus(field);
        QVERIFY2(heard.ok, qPrintable(heard.failure));
        QCOMPARE(heard.name, u"Password"_s);
        // AT-SPI's "password text": the typed text stays hidden.
        constexpr uint passwordTextRole = 40;
        QCOMPARE(heard.role, passwordTextRole);
        // The bus reports the labelled-by relation as the names of the labels.
        QCOMPARE(heard.labelledBy, QStringList{u"Password"_s});
    }

    click(toggle);
    // Showing the password clears the password-edit state, while the name and the toggle's checked
    // state follow.
    QTRY_VERIFY(!AccessibilityProbe::state(field).passwordEdit);
    QCOMPARE(AccessibilityProbe::name(field), u"Password"_s);
    QVERIFY(AccessibilityProbe::state(toggle).checked);

    click(toggle);
    // The field is hidden again so the Chinese checks run in the state where Qt drops the name.
    QTRY_VERIFY(AccessibilityProbe::state(field).passwordEdit);
    click(findAllVisible(m_window->contentItem(), u"language-segment-zh"_s).constFirst());
    // The name, the description and the bus answers all follow the language switch.
    QTRY_COMPARE(AccessibilityProbe::name(field), u"密码"_s);
    QCOMPARE(AccessibilityProbe::description(field), u"密码"_s);
    if (qEnvironmentVariableIsSet("RORUVIDOR_ACCESSIBILITY_SESSION")) {
        const AccessibilityProbe::BusAnswer heard = AccessibilityProbe::askBus(field);
        QVERIFY2(heard.ok, qPrintable(heard.failure));
        QCOMPARE(heard.name, u"密码"_s);
        QCOMPARE(heard.labelledBy, QStringList{u"密码"_s});
    }
}

void TestLoginPage::screenReaderReadsThePageTexts_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("texts");

    const QStringList form{u"RoruvIdor"_s, u"Sign in with app password or authorization code"_s,
                           u"Sign in with email and password, or switch to provider sign-in for official "
                           u"authorization."_s};
    // 600 is compact, below the breakpoint, so only the form texts are expected.
    QTest::newRow("compact") << 600 << form;
    // 1280 is wide, so the brand panel's texts must also be read.
    QTest::newRow("wide, with the brand panel")
        << 1280
        << form + QStringList{u"A calmer inbox with security built in."_s, u"AI Scam Detection"_s,
                              u"User reports refresh sender reputation and make repeated fraud patterns "
                              u"visible."_s};
}

void TestLoginPage::screenReaderReadsThePageTexts()
{
    QFETCH(int, width);
    QFETCH(QStringList, texts);
    AccessibilityProbe probe;
    // One remembered address, so the remembered group with its heading is shown.
    QVERIFY(showLogin(width, 1000, {u"ana@example.com"_s}));
    QTRY_VERIFY(item("login-remembered-account"));
    QStringList read;
    for (const AccessibilityProbe::Node &node : AccessibilityProbe::tree(m_window)) {
        // Only static text and headings are collected, which is what a screen reader reads as page
        // text.
        if (node.role == QAccessible::StaticText || node.role == QAccessible::Heading)
            read.append(node.name);
    }
    // The remembered heading and the address are expected in both layouts. A miss lists everything
    // that was read.
    for (const QString &text : texts + QStringList{u"最近登录"_s, u"ana@example.com"_s})
        QVERIFY2(read.contains(text), qPrintable(text + u" not in: "_s + read.join(u" | "_s)));
    // A field's floating label is its name, not a second text.
    QVERIFY(!read.contains(u"Email address"_s));
}

void TestLoginPage::wrongPasswordIsReadOutAsAlert()
{
    AccessibilityProbe probe;
    QVERIFY(showLogin());
    click(item("login-submit-button"));
    // The same 401 as in the visual error test, now checked through the accessibility layer.
    m_app->gateway.fail(u"login"_s, FakeMailApiGateway::statusError(401, u"Invalid credentials"_s));
    QTRY_VERIFY(item("login-error-box"));
    QQuickItem *box = item("login-error-box");
    QCOMPARE(AccessibilityProbe::role(box), QAccessible::AlertMessage);
    QCOMPARE(AccessibilityProbe::name(box), u"Unable to sign in: Invalid credentials"_s);
    // Announced: it appears as an alert, which the bridge passes on as shown.
    QVERIFY(probe.announcedWhenShown(box));
    // The alert must also be reachable in the accessibility tree, with the same role and name.
    bool inTree = false;
    for (const AccessibilityProbe::Node &node : AccessibilityProbe::tree(m_window))
        inTree = inTree || (node.role == QAccessible::AlertMessage &&
                            node.name == u"Unable to sign in: Invalid credentials"_s);
    QVERIFY(inTree);

    click(findAllVisible(m_window->contentItem(), u"language-segment-zh"_s).constFirst());
    // The alert's accessible name follows the language switch, with the same prefix as the visible
    // text.
    QTRY_COMPARE(AccessibilityProbe::name(box), u"无法登录：Invalid credentials"_s);
}

// Creates the application and runs every private slot in declaration order. The moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestLoginPage)
#include "test_login_page.moc"
