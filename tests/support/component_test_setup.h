#pragma once

#include "app_services.h"
#include "fake_mail_api_gateway.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <memory>
#include <vector>

class QQmlEngine;

// The fake-backed object graph of one component test file: the gateway answers the update check with
// "nothing new" and the provider list with the built-in one; links are recorded, never opened.
struct ComponentTestServices
{
    ComponentTestServices();

    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    QList<QUrl> opened;
    SystemBrowserAppLinkLauncher launcher{[this](const QUrl &url) {
        opened.append(url);
        return true;
    }};
    FakeFilePicker picker;
    AppServices services{AppDependencies{gateway, store, launcher, picker, gateway.sleepFunction()}};
};

// The setup object of a Qt Quick Test runner (QUICK_TEST_MAIN_WITH_SETUP): each test file's engine gets
// a fresh fake-backed graph, so a component loads on its own, with the module's singletons, in the
// language and theme of that graph.
class ComponentTestSetup : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);
    void cleanupTestCase();

private:
    std::vector<std::unique_ptr<ComponentTestServices>> m_graphs;
};
