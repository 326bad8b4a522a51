#include "qml_bootstrap.h"

#include "app_localizations.h"
#include "app_router.h"
#include "infrastructure/app_link_launcher.h"
#include "login_page_backend.h"
#include "mail_controller_view_api.h"
#include "roruvidor_theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlEngine>
#include <QQuickStyle>

using namespace Qt::StringLiterals;

namespace QmlBootstrap {

QUrl mainUrl()
{
    return QUrl(u"qrc:/RoruvIdor/Main.qml"_s);
}

void applyApplicationLook()
{
    QQuickStyle::setStyle(u"Material"_s);
    QFont font = RoruvIdorTheme::themeFont(RoruvIdorTheme::resolveFontFamilies(QFontDatabase::families()));
    // Plain texts take the application font; controls keep the sizes of their style.
    font.setPixelSize(14);
    QGuiApplication::setFont(font);
    QGuiApplication::setWindowIcon(QIcon(u":/RoruvIdor/assets/brand/roruvidor-mark.svg"_s));
}

void prepareEngine(QQmlEngine &engine)
{
    engine.addImportPath(u"qrc:/"_s);
}

void registerSingletons(const Singletons &singletons)
{
    const char *uri = "RoruvIdor";
    qmlRegisterSingletonInstance(uri, 1, 0, "MailController", singletons.mailController);
    qmlRegisterSingletonInstance(uri, 1, 0, "AppRouter", singletons.router);
    qmlRegisterSingletonInstance(uri, 1, 0, "AppLinkLauncher", singletons.linkLauncher);
    qmlRegisterSingletonInstance(uri, 1, 0, "AppTexts", singletons.texts);
    if (singletons.loginPageBackend != nullptr)
        qmlRegisterSingletonInstance(uri, 1, 0, "LoginPageBackend", singletons.loginPageBackend);
}

} // namespace QmlBootstrap
