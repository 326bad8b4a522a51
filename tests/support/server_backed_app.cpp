/*
 * Drives the whole app against a reference server of its own. start() brings up the server, builds
 * the backend client on the server's host and CA over the in-memory store, and hands both to the
 * QML harness. It then starts the controller, loads the root view, and waits until the window is
 * exposed, active and showing the login page. Lookups search from the window's top item, so popups
 * count. The user steps act through clicks and keys and report through QTest macros. stop() tears
 * things down in reverse order of construction.
 */
#include "server_backed_app.h"

#include "application/mail_controller_state.h"
#include "qml_bootstrap.h"
#include "quick_items.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSslConfiguration>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace Qt::StringLiterals;
using namespace QuickItems;

ServerBackedApp::~ServerBackedApp()
{
    stop();
}

bool ServerBackedApp::start(QString *error, int width, int height)
{
    // The client is given this path below.
    if (!m_downloads.isValid()) {
        *error = u"no download folder: "_s + m_downloads.errorString();
        return false;
    }
    // ReferenceServer::start fills `error` itself.
    if (!m_server.start(error))
        return false;
    // Applied before the root view is loaded.
    QmlBootstrap::applyApplicationLook();
    // The client keeps a pointer to m_store; the store is a member declared before m_client, so it
    // is destroyed after the client.
    m_client = std::make_unique<RoruvIdorApiClient>(m_server.host(), m_server.caCertificatePath(), &m_store);
    m_client->setDownloadFolder(m_downloads.path());
    m_app = std::make_unique<QmlAppHarness>(*m_client, m_store);
    // As main() does for a backend named "localhost", which is the name the seeded mail gives the server's
    // own pictures: those may come from its loopback address.
    const QString port = m_server.host().section(u':', -1);
    m_app->startController({}, BackendTrust(u"localhost:"_s + port, m_server.caCertificatePath()));
    // The controller is the context object, so the connection ends with it; each stateChanged
    // counts as one publication.
    QObject::connect(m_app->controller, &MailControllerState::stateChanged, m_app->controller,
                     [this] { ++m_publications; });
    m_window = m_app->load(width, height);
    if (m_window == nullptr) {
        *error = u"the root view did not load"_s;
        return false;
    }
    if (!QTest::qWaitForWindowExposed(m_window)) {
        *error = u"the window was not shown"_s;
        return false;
    }
    // QTest key events go to the window, and the typing steps rely on the field getting active
    // focus, so the window must be active.
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window)) {
        *error = u"the window did not become active"_s;
        return false;
    }
    // item() sees only visible items, so this waits up to 30 s for the login page to actually be
    // shown.
    if (!QTest::qWaitFor([this] { return item(u"login-page"_s) != nullptr; }, 30'000)) {
        *error = u"no login page"_s;
        return false;
    }
    return true;
}

void ServerBackedApp::stop()
{
    // The views and the graph go before the client they call, the client before the server.
    m_window = nullptr;
    m_app.reset();
    m_client.reset();
    // Returns at once when the server is not running, so the destructor's second stop() adds
    // nothing.
    m_server.stop();
}

bool ServerBackedApp::trustServerCertificate()
{
    // Starts from the current process default so that earlier additions are kept, then installs
    // the extended copy as the new default.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // False when no certificate could be read from the CA file.
    if (!configuration.addCaCertificates(m_server.caCertificatePath()))
        return false;
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

const MailState &ServerBackedApp::state() const
{
    return m_app->controller->state();
}

QQuickItem *ServerBackedApp::item(const QString &objectName) const
{
    return findVisible(topItem(m_window), objectName);
}

QObject *ServerBackedApp::popup(const QString &objectName) const
{
    return findShownPopup(m_window, objectName);
}

QQuickItem *ServerBackedApp::accessible(QAccessible::Role role, const QString &name) const
{
    return findAccessible(topItem(m_window), role, name);
}

void ServerBackedApp::replaceText(QQuickItem *field, const QString &text)
{
    // QVERIFY returns from this function on failure, so nothing below runs with a null field.
    QVERIFY(field);
    scrollIntoView(m_window, field);
    click(m_window, field);
    // Focus arrives through the event loop after the click, so it is awaited rather than checked
    // once.
    QTRY_VERIFY(field->hasActiveFocus());
    // Select-all followed by Backspace empties the field, so typeInto types into an empty field
    // and its final check compares the whole text.
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_Backspace);
    typeInto(m_window, field, text);
}

void ServerBackedApp::pasteText(QQuickItem *field, const QString &text)
{
    QVERIFY(field);
    scrollIntoView(m_window, field);
    click(m_window, field);
    QTRY_VERIFY(field->hasActiveFocus());
    // The clipboard is set after focus is confirmed; select-all and paste then replace the content
    // in a single edit, and the comparison reads the field's text property.
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(m_window, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_window, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field->property("text").toString(), text);
}

void ServerBackedApp::signIn(const QString &address)
{
    // Looked up before touching the page, since without a seeded password there is nothing to
    // type.
    const std::optional<QString> password = m_server.demoPassword(address);
    QVERIFY2(password, qPrintable(u"no password for "_s + address + u" in demo-accounts.txt"_s));
    QTRY_VERIFY_WITH_TIMEOUT(item(u"login-page"_s), 30'000);
    replaceText(item(u"login-email-field"_s), address);
    replaceText(item(u"login-password-field"_s), *password);
    // A failed check inside replaceText returns only from replaceText; this check stops signIn as
    // well.
    if (QTest::currentTestFailed())
        return;
    QQuickItem *submit = item(u"login-submit-button"_s);
    QVERIFY(submit);
    click(m_window, submit);

    // Waits in turn for the route, the signed-in user (exact, case-sensitive comparison with
    // `address`), a finished load with messages, and the visible list.
    QTRY_COMPARE_WITH_TIMEOUT(m_app->router().path(), u"/mail"_s, 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(state().user && state().user->email == address, 30'000);
    QTRY_VERIFY_WITH_TIMEOUT(!state().loading && !state().messages.isEmpty(), 60'000);
    QTRY_VERIFY_WITH_TIMEOUT(item(u"mail-list-view"_s), 30'000);
    // Done last, so signIn never returns with the dialog still covering the mailbox.
    declineUpdateOffer();
}

void ServerBackedApp::declineUpdateOffer()
{
    // The check starts with the app; the page offers what it answers once, after the frame that follows
    // the answer, and only while the mailbox is on screen.
    QTRY_VERIFY_WITH_TIMEOUT(state().appUpdateInfo.has_value(), 30'000);
    // Queued events from the answer run first; waiting for polish then lets the following frame be
    // prepared before the dialog is looked for.
    QCoreApplication::processEvents();
    QVERIFY(QQuickTest::qWaitForPolish(m_window));
    // No dialog by then means nothing was offered.
    if (!popup(u"update-dialog"_s))
        return;
    click(m_window, item(u"update-cancel"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!popup(u"update-dialog"_s), 10'000);
}

void ServerBackedApp::signOut()
{
    QQuickItem *signOut = item(u"sidebar-sign-out"_s);
    QVERIFY(signOut);
    // The button's accessible name is checked as well, so the step also fails if a screen reader
    // would no longer announce it as "Sign out".
    QCOMPARE(accessibleName(signOut), u"Sign out"_s);
    // The entry may lie outside the visible part of the sidebar, hence the scroll first.
    scrollAndClick(m_window, signOut);
    QTRY_COMPARE_WITH_TIMEOUT(m_app->router().path(), u"/login"_s, 30'000);
    QTRY_VERIFY_WITH_TIMEOUT(item(u"login-page"_s), 30'000);
    // Each sign-out signal is awaited on its own: the route, the page, then the controller state.
    QTRY_VERIFY_WITH_TIMEOUT(!state().authenticated, 30'000);
}
