/*
 * Resolves QML's AppLinkLauncher singleton to the launcher held by the engine's attached
 * AppServices graph.
 */
#include "app_link_launcher_registration.h"

#include "app_services.h"
#include "qml_singleton.h"

AppLinkLauncher *AppLinkLauncherRegistration::create(QQmlEngine *engine, QJSEngine *)
{
    return QmlSingleton::instance(engine, &AppServices::linkLauncher);
}
