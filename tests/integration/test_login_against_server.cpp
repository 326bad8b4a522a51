// The real app, views and backend client against the reference server with its demo data: a user
// switches the login page to Chinese and back, mistypes the password, then signs in with the seeded
// one and arrives at the mailbox.
#include "application/mail_controller_state.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "qml_app_harness.h"
#include "qml_bootstrap.h"
#include "quick_items.h"
#include "reference_server.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>

// Imports the statically linked QML plugin so that the app's QML types resolve when the window
// loads.
Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using namespace QuickItems;

namespace {

const QString demoUser = u"demo@roruvidor.test"_s;

} // namespace

// The slots share one window and session in order: the email typed in the wrong-password step
// stays in its field for the final sign-in.
class TestLoginAgainstServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void loginPageSpeaksChinese();
    void wrongPasswordShowsTheBackendsAnswer();
    void seededCredentialsOpenTheMailbox();

private:
    QQuickItem *item(const char *objectName) const;
    void replaceText(const char *fieldName, const QString &text);

    ReferenceServer m_server;
    InMemoryAppPreferencesStore m_store;
    std::unique_ptr<RoruvIdorApiClient> m_client;
    std::unique_ptr<QmlAppHarness> m_app;
    // Not owned. It is cleared before the harness that owns it is destroyed.
    QQuickWindow *m_window = nullptr;
};

void TestLoginAgainstServer::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QmlBootstrap::applyApplicationLook();

    m_client = std::make_unique<RoruvIdorApiClient>(m_server.host(), m_server.caCertificatePath(), &m_store);
    m_app = std::make_unique<QmlAppHarness>(*m_client, m_store);
    // The controller is started before the QML is loaded.
    m_app->startController();
    m_window = m_app->load();
    QVERIFY(m_window);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->requestActivate();
    // The window must be exposed and active so that clicks and key presses reach it.
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    // The store starts empty, so startup ends on the login page.
    QTRY_VERIFY_WITH_TIMEOUT(item("login-page"), 30'000);
}

void TestLoginAgainstServer::cleanupTestCase()
{
    m_window = nullptr;
    m_app.reset();
    m_client.reset();
    m_server.stop();
}

// Matches only visible items and returns null when none is shown, which the wait for the login
// page to go relies on.
QQuickItem *TestLoginAgainstServer::item(const char *objectName) const
{
    return findVisible(m_window->contentItem(), QString::fromLatin1(objectName));
}

// Clicks the field to focus it, then Ctrl+A and Backspace clear any earlier text before the new
// text is typed.
void TestLoginAgainstServer::replaceText(const char *fieldName, const QString &text)
{
    QQuickItem *field = item(fieldName);
    QVERIFY2(field, fieldName);
    click(m_window, field);
    QTRY_VERIFY(field->hasActiveFocus());
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    typeInto(m_window, field, text);
}

void TestLoginAgainstServer::loginPageSpeaksChinese()
{
    QQuickItem *page = item("login-page");
    QVERIFY(page);
    QVERIFY(visibleTexts(page).contains(u"Sign in with app password or authorization code"_s));

    click(m_window, item("language-segment-zh"));
    // The locale changes after the click, so the check is retried.
    QTRY_COMPARE(m_app->controller->state().locale.language(), QLocale::Chinese);
    QTRY_VERIFY(visibleTexts(page).contains(u"使用应用密码或授权码登录"_s));
    QCOMPARE(item("login-submit-button")->property("text").toString(), u"登录"_s);
    QVERIFY(visibleTexts(page).contains(u"邮箱地址"_s));

    // Switching back to English keeps later steps' English checks, such as the sign-in error
    // prefix, valid.
    click(m_window, item("language-segment-en"));
    QTRY_COMPARE(item("login-submit-button")->property("text").toString(), u"Sign in"_s);
}

void TestLoginAgainstServer::wrongPasswordShowsTheBackendsAnswer()
{
    replaceText("login-email-field", demoUser);
    replaceText("login-password-field", u"not-the-password"_s);
    click(m_window, item("login-submit-button"));
    QTRY_VERIFY_WITH_TIMEOUT(item("login-error-box"), 30'000);
    // The backend's answer follows this fixed prefix.
    QVERIFY(item("login-error-text")->property("text").toString().startsWith(u"Unable to sign in: "_s));
    QVERIFY(!m_app->controller->state().authenticated);
    QCOMPARE(m_app->router().path(), u"/login"_s);
}

void TestLoginAgainstServer::seededCredentialsOpenTheMailbox()
{
    const std::optional<QString> password = m_server.demoPassword(demoUser);
    QVERIFY2(password, "no password for the demo user in demo-accounts.txt");
    // Only the password is replaced; the email is left from the step before.
    replaceText("login-password-field", *password);
    click(m_window, item("login-submit-button"));

    // Signing in moves the router to the mailbox, allowing up to a minute for the backend.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->router().path(), u"/mail"_s, 60'000);
    QTRY_VERIFY(!item("login-page"));
    const MailState &state = m_app->controller->state();
    QVERIFY(state.authenticated);
    QVERIFY(state.user);
    QCOMPARE(state.user->email, demoUser);
    QTRY_VERIFY_WITH_TIMEOUT(!m_app->controller->state().messages.isEmpty(), 60'000);
    // Remembered once the sign-in has finished, which may come after the route changed.
    QTRY_COMPARE(m_store.storedRememberedAccounts(), QStringList{demoUser});
}

QTEST_MAIN(TestLoginAgainstServer)
#include "test_login_against_server.moc"
