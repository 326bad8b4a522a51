#include "app_localizations.h"
#include "app_router.h"
#include "application/mail_controller_state.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "mail_controller_view_api.h"
#include "qml_bootstrap.h"
#include "quick_file_picker.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"RoruvIdor"_s);
    QGuiApplication::setOrganizationName(u"RoruvIdor"_s);
    QmlBootstrap::applyApplicationLook();

    // Built once, in dependency order, and kept for the whole run.
    KeyValueAppPreferencesStore store;
    RoruvIdorApiClient apiClient(QStringLiteral(RORUVIDOR_BACKEND_HOST), QStringLiteral(RORUVIDOR_BACKEND_CA),
                                 &store);
    SystemBrowserAppLinkLauncher linkLauncher;
    QuickFilePicker filePicker;
    MailControllerState controller(apiClient, store, linkLauncher, filePicker);
    AppRouter router;
    LanguageSwitcher languageSwitcher;
    AppLocalizations texts(languageSwitcher);
    LoginPageBackend loginPageBackend(store);
    MailControllerViewApi controllerViewApi(controller);
    QmlBootstrap::registerSingletons({&controllerViewApi, &router, &linkLauncher, &texts, &loginPageBackend});

    QQmlApplicationEngine engine;
    QmlBootstrap::prepareEngine(engine);
    engine.load(QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    filePicker.setWindow(&engine, qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));

    // The language follows the state: translators are swapped and the views' texts refreshed.
    languageSwitcher.setEngine(&engine);
    languageSwitcher.apply(controller.state().locale);
    QObject::connect(&controller, &MailControllerState::stateChanged, &languageSwitcher,
                     [&] { languageSwitcher.apply(controller.state().locale); });

    return QGuiApplication::exec();
}
