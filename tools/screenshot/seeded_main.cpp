// The real QML and the real backend client against the reference server with its demo data: signs in as
// the demo user or the administrator, shows a folder, opens a message, clicks items by objectName, and
// saves a PNG of the window. For looking at the screens with the mail a user actually gets.

#include "app_services.h"
#include "application/mail_controller_state.h"
#include "fake_platform_services.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "qml_bootstrap.h"
#include "quick_items.h"
#include "reference_server.h"
#include "renderer_choice.h"
#include "screenshot_options.h"
#include "window_shot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSslConfiguration>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <functional>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

namespace {

// Runs the event loop until `done` holds or `milliseconds` have passed; false on the time running out.
bool waitUntil(const std::function<bool()> &done, int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void settle(int milliseconds)
{
    waitUntil([] { return false; }, milliseconds);
}

int fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", qPrintable(why));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();
    RendererChoice::apply();

    QString error;
    const auto options = ScreenshotOptions::parse(QGuiApplication::arguments().mid(1), &error);
    if (!options)
        return fail(error) + 1;

    ReferenceServer server;
    if (!server.start(&error))
        return fail(error);
    const QString address =
        options->user == u"admin"_s ? u"admin@roruvidor.test"_s : u"demo@roruvidor.test"_s;
    const std::optional<QString> password = server.demoPassword(address);
    if (!password)
        return fail(u"no demo password for "_s + address);

    InMemoryAppPreferencesStore store;
    AppPreferencesSnapshot stored;
    stored.themePreference = themePreferenceFromName(options->theme);
    stored.locale = QLocale(options->locale);
    store.preset(stored);
    RoruvIdorApiClient client(server.host(), server.caCertificatePath(), &store);
    // The body's demo pictures come from this server under the name "localhost", while the client talks to
    // 127.0.0.1: the backend's trust rule does not reach them, so the dev CA is trusted process-wide here,
    // as the end-to-end tests do.
    QSslConfiguration pictureTrust = QSslConfiguration::defaultConfiguration();
    if (!pictureTrust.addCaCertificates(server.caCertificatePath()))
        return fail(u"cannot read the dev CA "_s + server.caCertificatePath());
    QSslConfiguration::setDefaultConfiguration(pictureTrust);
    // Nothing is ever opened from a screenshot.
    SystemBrowserAppLinkLauncher linkLauncher([](const QUrl &) { return false; });
    FakeFilePicker filePicker;
    AppServices services({client, store, linkLauncher, filePicker});
    MailControllerState &controller = services.controller();

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.setInitialProperties({{u"width"_s, options->width}, {u"height"_s, options->height}});
    engine.load(QmlBootstrap::mainUrl());
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return fail(u"the window did not load"_s);
    if (!services.languageSwitcher().apply(controller.state().locale))
        std::fprintf(stderr, "the Chinese texts could not be loaded\n");
    if (!waitUntil([&] { return controller.state().initialized; }, 20000))
        return fail(u"start-up did not finish"_s);

    LoginFormData form;
    form.email = address;
    form.username = address;
    form.password = *password;
    form.locale = QLocale(options->locale);
    QCoro::Task<> signIn = controller.signIn(form);
    if (!waitUntil([&] { return signIn.isReady() && !controller.state().loading; }, 60000))
        return fail(u"sign-in did not finish"_s);
    if (!controller.state().authenticated)
        return fail(u"sign-in failed"_s);

    if (!options->folder.isEmpty()) {
        const std::optional<MailFolder> folder = options->folder == u"settings"_s
                                                     ? std::optional(MailFolder::settings)
                                                     : mailFolderFromPathSegment(options->folder);
        if (!folder)
            return fail(u"no folder "_s + options->folder);
        QCoro::Task<> select = controller.selectFolder(*folder);
        if (!waitUntil([&] { return select.isReady() && !controller.state().loading; }, 30000))
            return fail(u"the folder did not load"_s);
    }
    if (!options->open.isEmpty()) {
        const QList<MailMessage> &messages = controller.state().messages;
        const auto found = std::find_if(messages.cbegin(), messages.cend(), [&](const MailMessage &message) {
            return message.subject.contains(options->open, Qt::CaseInsensitive);
        });
        if (found == messages.cend())
            return fail(u"no message whose subject contains "_s + options->open);
        // As a user opens it: its row, when the list shows it; on a phone that also shows the detail.
        settle(1000);
        if (QQuickItem *row = QuickItems::findVisible(window->contentItem(), u"mail-row-"_s + found->id))
            QuickItems::click(window, row);
        else
            controller.selectMessage(*found);
    }
    settle(1500);
    for (const QString &name : options->clicks) {
        QQuickItem *item = QuickItems::findVisible(window->contentItem(), name);
        if (item == nullptr)
            return fail(u"nothing visible is named "_s + name);
        QuickItems::click(window, item);
        settle(800);
    }
    if (options->window == u"newest"_s) {
        // The last of the other windows shown: the message or composer window the clicks opened.
        QQuickWindow *newest = nullptr;
        for (QWindow *other : QGuiApplication::topLevelWindows()) {
            if (auto *quick = qobject_cast<QQuickWindow *>(other);
                quick && quick != window && quick->isVisible())
                newest = quick;
        }
        if (newest == nullptr)
            return fail(u"no other window is open"_s);
        return saveWhenSettled(*newest, options->out);
    }
    return saveWhenSettled(*window, options->out);
}
