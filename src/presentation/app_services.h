#pragma once

#include "app_localizations.h"
#include "app_router.h"
#include "application/mail_controller_state.h"
#include "backend_context.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "remote_image_network_access_manager.h"

#include <QObject>
#include <memory>

class AdminBackend;
class AppLinkLauncher;
class AppPreferencesStore;
class ComposerBackend;
class FilePicker;
class MailApiGateway;
class MailboxBackend;
class QQmlEngine;
class ReaderBackend;
class SessionBackend;
class SettingsBackend;

// The collaborators that differ between the app (real backend, key-value store, system browser,
// native file dialog) and its tests, screenshots and benchmarks (fakes). Not owned.
struct AppDependencies
{
    MailApiGateway &gateway;
    AppPreferencesStore &store;
    // Both the views' launcher and the controller's link opener; tests give one with a recording opener.
    SystemBrowserAppLinkLauncher &links;
    FilePicker &files;
    // Delays of the controller (polling, the re-fetch of a pending analysis); a real timer when empty.
    MailControllerState::SleepFunction sleep = {};
    // The backend's trust rule, for pictures in bodies that live on the backend.
    BackendTrust pictureTrust = {};
};

// The one object graph of the app: the controller, the router, the languages and every screen's
// backend, built once in dependency order. main(), the screenshot tool, the benchmarks and the tests all
// build it; a QML engine reaches it through attach().
class AppServices : public QObject
{
    Q_OBJECT

public:
    // Builds the controller, which starts its start-up at once: preset the store before.
    explicit AppServices(AppDependencies dependencies, QObject *parent = nullptr);
    ~AppServices() override;

    // Makes the QML singletons of `engine` resolve to this graph and the language switch refresh it.
    // Call before loading anything; the engine must not outlive this object.
    void attach(QQmlEngine &engine);
    // The graph `engine` was attached to, or null.
    static AppServices *from(const QQmlEngine *engine);

    MailControllerState &controller() { return m_controller; }
    AppRouter &router() { return m_router; }
    LanguageSwitcher &languageSwitcher() { return m_languageSwitcher; }
    AppLocalizations &texts() { return m_texts; }
    AppLinkLauncher &linkLauncher() { return m_platform.links; }
    FilePicker &filePicker() { return m_platform.files; }
    LoginPageBackend &loginPage() { return m_loginPage; }
    SessionBackend &session() { return *m_session; }
    MailboxBackend &mailbox() { return *m_mailbox; }
    ComposerBackend &composer() { return *m_composer; }
    ReaderBackend &reader() { return *m_reader; }
    SettingsBackend &settings() { return *m_settings; }
    AdminBackend &admin() { return *m_admin; }

private:
    AppDependencies m_platform;
    MailControllerState m_controller;
    AppRouter m_router;
    LanguageSwitcher m_languageSwitcher;
    AppLocalizations m_texts{m_languageSwitcher};
    LoginPageBackend m_loginPage;
    BackendContext m_context;
    std::unique_ptr<SessionBackend> m_session;
    std::unique_ptr<MailboxBackend> m_mailbox;
    std::unique_ptr<ComposerBackend> m_composer;
    std::unique_ptr<ReaderBackend> m_reader;
    // Every network access of an attached engine: the remote pictures of message bodies.
    RemoteImageNetworkAccessManagerFactory m_imageNetwork;
    std::unique_ptr<SettingsBackend> m_settings;
    std::unique_ptr<AdminBackend> m_admin;
};
