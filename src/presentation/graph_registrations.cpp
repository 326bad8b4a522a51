/*
 * Builds the QML singletons AppLinkLauncher and AppRouter by passing the engine and the matching
 * AppServices member to QmlSingleton::instance.
 */
#include "graph_registrations.h"

#include "app_services.h"
#include "qml_singleton.h"

AppLinkLauncher *AppLinkLauncherRegistration::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::linkLauncher);
}

AppRouter *AppRouterRegistration::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::router);
}
