#pragma once

#include "application/mail_state.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "qml_app_harness.h"
#include "reference_server.h"

#include <QAccessible>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class MailControllerState;

// The real app against a seeded reference server of its own: what main() builds around the real backend
// client, the real root view in an active window that a test drives as a user would, and a download
// folder of its own. Each test executable holds one, so tests can run side by side.
//
// The steps (signIn, replaceText, ...) record a failure through QTest like a QVERIFY; a caller that goes
// on after one checks QTest::currentTestFailed().
class ServerBackedApp
{
public:
    ServerBackedApp() = default;
    ~ServerBackedApp();
    ServerBackedApp(const ServerBackedApp &) = delete;
    ServerBackedApp &operator=(const ServerBackedApp &) = delete;

    // Starts the server, then the app at this size, and waits for the login page. On failure `error`
    // says why.
    bool start(QString *error, int width = 1280, int height = 1000);
    void stop();

    // Makes this process trust the server's development CA for every host, as a machine where it was
    // installed does. The app's backend client trusts it for the backend host only; pictures that the
    // server serves under another name ("localhost") need this.
    bool trustServerCertificate();

    QQuickWindow *window() const { return m_window; }
    QmlAppHarness &harness() const { return *m_app; }
    MailControllerState &controller() const { return *m_app->controller; }
    const MailState &state() const;
    // How many states the controller has published so far: a step that changes nothing on screen (a
    // reload) is over when the next one comes.
    int publications() const { return m_publications; }
    const ReferenceServer &server() const { return m_server; }
    QString downloadFolder() const { return m_downloads.path(); }

    // The visible item named `objectName`, or null; popups included.
    QQuickItem *item(const QString &objectName) const;
    // The dialog or menu named `objectName` while it is shown, or null.
    QObject *popup(const QString &objectName) const;
    // The visible item that a screen reader announces as `name` in `role`, or null.
    QQuickItem *accessible(QAccessible::Role role, const QString &name) const;

    // Through the login page with the seeded password of `address`, until the mailbox shows its mail.
    // An update offer that comes up on the way is declined, as a user in a hurry would.
    void signIn(const QString &address);
    // Through the sidebar, back to the login page.
    void signOut();
    // Clicks the field, selects what it holds, and types `text` over it.
    void replaceText(QQuickItem *field, const QString &text);
    // The same, pasting `text` from the clipboard in one go (a search field then searches once).
    void pasteText(QQuickItem *field, const QString &text);

private:
    void declineUpdateOffer();

    ReferenceServer m_server;
    QTemporaryDir m_downloads;
    InMemoryAppPreferencesStore m_store;
    std::unique_ptr<RoruvIdorApiClient> m_client;
    std::unique_ptr<QmlAppHarness> m_app;
    QQuickWindow *m_window = nullptr;
    int m_publications = 0;
};
