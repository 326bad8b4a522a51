#include "qml_app_harness.h"

#include "qml_bootstrap.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

using namespace Qt::StringLiterals;

QmlAppHarness::QmlAppHarness(MailApiGateway &gateway, AppPreferencesStore &store)
    : m_gateway(gateway)
    , m_store(store)
{
    QObject::connect(&router, &AppRouter::pathChanged, &router, [this] { paths.append(router.path()); });
}

QmlAppHarness::~QmlAppHarness()
{
    // The views go first: they hold bindings on the controller. The language goes back for the next
    // harness, which shares the application's translators.
    engine.reset();
    switcher.apply(QLocale(QLocale::English));
}

void QmlAppHarness::startController(MailControllerState::SleepFunction sleep)
{
    controller =
        std::make_unique<MailControllerState>(m_gateway, m_store, launcher, picker, std::move(sleep));
    controllerViewApi = std::make_unique<MailControllerViewApi>(*controller);
    QObject::connect(controller.get(), &MailControllerState::stateChanged, &switcher,
                     [this] { switcher.apply(controller->state().locale); });
    switcher.apply(controller->state().locale);
}

QQuickWindow *QmlAppHarness::load(int width, int height)
{
    engine = std::make_unique<QQmlApplicationEngine>();
    QmlBootstrap::prepareEngine(*engine);
    switcher.setEngine(engine.get());
    engine->setInitialProperties({{u"width"_s, width}, {u"height"_s, height}});
    engine->load(QmlBootstrap::mainUrl());
    if (engine->rootObjects().size() != 1)
        return nullptr;
    return qobject_cast<QQuickWindow *>(engine->rootObjects().constFirst());
}

void QmlAppHarness::registerSingletons(std::function<QmlAppHarness *()> current)
{
    // Factories rather than instances: each test brings its own harness.
    const auto cppOwned = [](QObject *object) {
        QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
        return object;
    };
    qmlRegisterSingletonType<MailControllerViewApi>("RoruvIdor", 1, 0, "MailController",
                                                    [current, cppOwned](QQmlEngine *, QJSEngine *) {
                                                        return cppOwned(current()->controllerViewApi.get());
                                                    });
    qmlRegisterSingletonType<AppRouter>(
        "RoruvIdor", 1, 0, "AppRouter",
        [current, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&current()->router); });
    qmlRegisterSingletonType<AppLinkLauncher>(
        "RoruvIdor", 1, 0, "AppLinkLauncher",
        [current, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&current()->launcher); });
    qmlRegisterSingletonType<AppLocalizations>(
        "RoruvIdor", 1, 0, "AppTexts",
        [current, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&current()->texts); });
    qmlRegisterSingletonType<LoginPageBackend>(
        "RoruvIdor", 1, 0, "LoginPageBackend",
        [current, cppOwned](QQmlEngine *, QJSEngine *) { return cppOwned(&current()->backend); });
}

FakeBackedApp::FakeBackedApp()
    : QmlAppHarness(gateway, store)
{
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
}

void FakeBackedApp::startController()
{
    QmlAppHarness::startController(gateway.sleepFunction());
}
