#include "app_services.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "infrastructure/system_browser_app_link_launcher.h"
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

    // The real collaborators, then the object graph over them; all kept for the whole run.
    KeyValueAppPreferencesStore store;
    RoruvIdorApiClient apiClient(QStringLiteral(RORUVIDOR_BACKEND_HOST), QStringLiteral(RORUVIDOR_BACKEND_CA),
                                 &store);
    SystemBrowserAppLinkLauncher linkLauncher;
    QuickFilePicker filePicker;
    AppServices services({apiClient, store, linkLauncher, filePicker});

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.load(QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    filePicker.setWindow(&engine, qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));

    return QGuiApplication::exec();
}
