/*
 * Starts the app: it reads the command line, settles whether this process is the running instance,
 * builds the services over the real API client, preferences store, link launcher and file picker,
 * loads the QML window, and routes later starts to that window and the composer.
 */
#include "app_command_line.h"
#include "app_identity.h"
#include "app_services.h"
#include "composer_backend.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "infrastructure/single_instance.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "qml_bootstrap.h"
#include "quick_file_picker.h"
#include "renderer_choice.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// The QML module is linked in statically and must be imported here for the engine to find it.
Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

namespace {

void raise(QWindow &window)
{
    // Clearing only the minimized bit keeps a maximized or full-screen state while bringing the
    // window back.
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    AppIdentity::apply();

    const auto parsed =
        AppCommandLine::parse(QGuiApplication::arguments(), QProcessEnvironment::systemEnvironment(),
                              {QStringLiteral(RORUVIDOR_BACKEND_HOST), QStringLiteral(RORUVIDOR_BACKEND_CA)});
    // Help, version and every command-line error end here, before the instance claim, so they
    // print even while another instance runs.
    if (const auto *exit = std::get_if<AppCommandLine::Exit>(&parsed)) {
        std::fputs(qPrintable(exit->output), stdout);
        std::fputs(qPrintable(exit->error), stderr);
        return exit->code;
    }
    const auto &commandLine = std::get<AppCommandLine>(parsed);

    // One window per user: a later start hands its address to the running app and ends here.
    SingleInstance instance(SingleInstance::userSocketPath());
    // The raw argument is handed over, empty when none was given.
    switch (instance.claim(commandLine.mailtoArgument)) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::Unanswered:
        std::fputs(
            qPrintable(AppCommandLine::tr("RoruvIdor is already running but does not answer.") + u'\n'),
            stderr);
        return 1;
    case SingleInstance::Role::Primary:
    // Alone still starts the app, just without a socket for later starts.
    case SingleInstance::Role::Alone:
        break;
    }

    QmlBootstrap::applyApplicationLook();
    RendererChoice::apply();

    // The real collaborators, then the object graph over them; all kept for the whole run.
    KeyValueAppPreferencesStore store;
    const AppCommandLine::Backend &backend = commandLine.backend;
    RoruvIdorApiClient apiClient(backend.host, backend.caPath, &store);
    SystemBrowserAppLinkLauncher linkLauncher;
    QuickFilePicker filePicker;
    AppServices services(
        {apiClient, store, linkLauncher, filePicker, {}, BackendTrust(backend.host, backend.caPath)});
    // An address given on this start goes to the composer before the QML is loaded.
    if (commandLine.mailto)
        services.composer().requestCompose(*commandLine.mailto);

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.load(QmlBootstrap::mainUrl());
    // No root object means the main QML failed to load, and the app ends with 1.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    filePicker.setWindow(&engine, window);

    // The window is the connection's context, so activations stop reaching the lambda once it is
    // gone.
    QObject::connect(&instance, &SingleInstance::activated, window,
                     [&services, window](const QString &argument) {
                         raise(*window);
                         // Read again: the running app trusts no text from outside, not even its own user's.
                         if (const std::optional<MailtoLink> link = MailtoLink::parse(argument))
                             services.composer().requestCompose(*link);
                     });

    return QGuiApplication::exec();
}
