#pragma once

#include <QUrl>

class AppLinkLauncher;
class AppRouter;
class QObject;
class QQmlEngine;

// What the app, the tests and the screenshot tool do alike before they load the root view.
namespace QmlBootstrap {

// The root view RoruvIdorApp inside the module's resources.
QUrl mainUrl();

// Material style and the theme's fonts (with the Chinese fallback) for every text. Call before the
// first view is created.
void applyApplicationLook();

// The module lives in the resources: make the engine find it there.
void prepareEngine(QQmlEngine &engine);

// Makes the instances known to QML as MailController, AppRouter and AppLinkLauncher. Once per
// process, before loading; the instances must outlive every engine.
void registerSingletons(QObject *mailController, AppRouter *router, AppLinkLauncher *linkLauncher);

} // namespace QmlBootstrap
