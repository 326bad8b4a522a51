/*
 * Builds the app's service graph and QML engine around a test's gateway and store.
 * startController() creates the services and begins recording routes; load() then attaches those
 * services to a new engine and loads the root view. Teardown runs the other way.
 */
#include "qml_app_harness.h"

#include "qml_bootstrap.h"

using namespace Qt::StringLiterals;

QmlAppHarness::QmlAppHarness(MailApiGateway &gateway, AppPreferencesStore &store)
    : m_gateway(gateway)
    , m_store(store)
{}

QmlAppHarness::~QmlAppHarness()
{
    // The views go first: they hold bindings on the backends. The language goes back to English for
    // the next harness, which shares the application's translators.
    engine.reset();
    // Only a harness whose controller was started has a language switcher to reset.
    if (services)
        services->languageSwitcher().apply(QLocale(QLocale::English));
}

void QmlAppHarness::startController(MailControllerState::SleepFunction sleep, BackendTrust pictureTrust)
{
    services = std::make_unique<AppServices>(
        AppDependencies{m_gateway, m_store, launcher, picker, std::move(sleep), std::move(pictureTrust)});
    controller = &services->controller();
    // Seeded with the route at start, then one entry per change; the router is the connection's
    // context, so recording ends when it is destroyed.
    paths = {router().path()};
    QObject::connect(&router(), &AppRouter::pathChanged, &router(),
                     [this] { paths.append(router().path()); });
}

QQuickWindow *QmlAppHarness::load(int width, int height)
{
    engine = std::make_unique<QQmlApplicationEngine>();
    services->attach(*engine);
    QmlBootstrap::prepareEngine(*engine);
    engine->setInitialProperties({{u"width"_s, width}, {u"height"_s, height}});
    engine->load(QmlBootstrap::mainUrl());
    // Anything other than exactly one root object counts as a failed load.
    if (engine->rootObjects().size() != 1)
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
}

FakeBackedApp::FakeBackedApp()
    : QmlAppHarness(gateway, store)
{
    // Answered on every call, so the update check never waits for the test to release it.
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
}

void FakeBackedApp::startController()
{
    QmlAppHarness::startController(gateway.sleepFunction());
}
