#pragma once

#include "app_services.h"
#include "application/mail_controller_state.h"
#include "fake_mail_api_gateway.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"

#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <memory>

class AppPreferencesStore;
class MailApiGateway;

// What main() builds, around the gateway and store a test gives it, with the real root view. Links are
// recorded in `opened`, never handed to a browser; the languages follow the state as in the app.
class QmlAppHarness
{
    // First: the members below are built from them.
    MailApiGateway &m_gateway;
    AppPreferencesStore &m_store;

public:
    QmlAppHarness(MailApiGateway &gateway, AppPreferencesStore &store);
    ~QmlAppHarness();
    QmlAppHarness(const QmlAppHarness &) = delete;
    QmlAppHarness &operator=(const QmlAppHarness &) = delete;

    // Builds the object graph, whose controller starts its start-up at once: preset the store before.
    // pictureTrust names the backend whose pictures may come from a local address (as main() does).
    void startController(MailControllerState::SleepFunction sleep = {}, BackendTrust pictureTrust = {});
    // The root view at this size, shown but not necessarily exposed yet; null when it does not load (the
    // engine has printed why).
    QQuickWindow *load(int width = 1280, int height = 1000);

    AppRouter &router() { return services->router(); }

    QList<QUrl> opened;
    SystemBrowserAppLinkLauncher launcher{[this](const QUrl &url) {
        opened.append(url);
        return true;
    }};
    FakeFilePicker picker;
    std::unique_ptr<AppServices> services;
    // The graph's controller, once started.
    MailControllerState *controller = nullptr;
    std::unique_ptr<QQmlApplicationEngine> engine;
    // Every route shown, the first one included.
    QStringList paths;
};

// A fake gateway whose answers each test releases, and the in-memory store; first, so that the harness
// built on them comes after.
struct FakeBackend
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
};

// The app over the fake backend. The update check is always answered with "nothing new".
struct FakeBackedApp : FakeBackend, QmlAppHarness
{
    FakeBackedApp();
    // With the gateway's recorded sleep.
    void startController();
};
