#pragma once

#include <QUrl>

class AppLinkLauncher;
class AppLocalizations;
class AppRouter;
class LoginPageBackend;
class MailControllerViewApi;
class QObject;
class QQmlEngine;

// What the app, the tests and the screenshot tool do alike before they load the root view.
namespace QmlBootstrap {

// The root view RoruvIdorApp inside the module's resources.
QUrl mainUrl();

// Material style, the theme's fonts (with the Chinese fallback) for every text and the brand mark as
// the window icon. Call before the first view is created.
void applyApplicationLook();

// The module lives in the resources: make the engine find it there.
void prepareEngine(QQmlEngine &engine);

// The instances the views reach by name. Not owned; they must outlive every engine.
struct Singletons
{
    MailControllerViewApi *mailController = nullptr;
    AppRouter *router = nullptr;
    AppLinkLauncher *linkLauncher = nullptr;
    AppLocalizations *texts = nullptr;
    LoginPageBackend *loginPageBackend = nullptr;
};

// Makes the instances known to QML as MailController, AppRouter, AppLinkLauncher, AppTexts and (when
// given) LoginPageBackend. Once per process, before loading.
void registerSingletons(const Singletons &singletons);

} // namespace QmlBootstrap
