// Opens the real QML at a given window size over the real controller with a fake backend and a preset
// local store, and saves a PNG of the window once the first frames are drawn and the theme transition is
// over. The route is reached the way the app reaches it: nothing stored for "/login", a stored session
// whose refresh never answers for "/startup", and a cached mailbox as well for "/mail". Items named with
// --click are clicked in order first; the settings and a message's detail are answered with samples.

#include "app_localizations.h"
#include "app_router.h"
#include "app_services.h"
#include "application/mail_controller_state.h"
#include "controller_fixture.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "presentation/settings/settings_answers.h"
#include "qml_bootstrap.h"
#include "quick_items.h"
#include "renderer_choice.h"
#include "screenshot_options.h"
#include "window_shot.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

namespace {
// The first message carries a body with a long link and a remote picture.
MailMessage sampleWithBody()
{
    MailMessage message = Sample::message(u"m1"_s, u"billing@northwind.example"_s);
    message.sender = u"Northwind Billing"_s;
    message.subject = u"Your March invoice"_s;
    message.body = u"Hello,\n\nyour statement for March is ready. It lists every charge of the month and "
                   u"the balance carried over from February.\n"
                   u"https://northwind.example/account/billing/invoices/2024/march/"
                   u"statement-of-account-for-customer-number-000123456789?view=full&lang=en\n\n"
                   u"https://cdn.example.com/logo.png\n\nKind regards,\nNorthwind Billing"_s;
    message.scamScore = 41;
    message.riskLevel = u"MEDIUM"_s;
    return message;
}

// Runs the event loop for `milliseconds`.
void settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

AppPreferencesSnapshot storedFor(const ScreenshotOptions &options)
{
    AppPreferencesSnapshot stored;
    stored.themePreference = themePreferenceFromName(options.theme);
    stored.locale = QLocale(options.locale);
    if (options.route == u"/startup"_s || options.route == u"/mail"_s)
        stored.session = Sample::session(u"access"_s, u"refresh"_s);
    if (options.route == u"/mail"_s) {
        stored.mailboxSnapshot = Sample::snapshot(
            {sampleWithBody(), Sample::message(u"m2"_s), Sample::message(u"m3"_s, u"bob@example.org"_s)});
    }
    return stored;
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();
    RendererChoice::apply();

    QString error;
    const auto options = ScreenshotOptions::parse(QGuiApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    // The backend never answers the session refresh; the rest answers at once.
    FakeMailApiGateway gateway;
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
    gateway.answerAlways(u"oauthProviders"_s, MailControllerState::builtInOAuthProviders());
    SettingsAnswers::answerAlways(gateway, false);
    gateway.answerAlways(u"emailDetail"_s, sampleWithBody());
    InMemoryAppPreferencesStore store;
    store.preset(storedFor(*options));
    store.presetRememberedAccounts({u"me@example.com"_s});
    // Nothing is ever opened from a screenshot.
    SystemBrowserAppLinkLauncher linkLauncher([](const QUrl &) { return false; });
    FakeFilePicker filePicker;
    AppServices services({gateway, store, linkLauncher, filePicker, gateway.sleepFunction()});

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.setInitialProperties({{u"width"_s, options->width}, {u"height"_s, options->height}});
    engine.load(options->route == u"pieces"_s ? QUrl(u"qrc:/screenshot/PiecesGallery.qml"_s)
                                              : QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return 1;
    if (!services.languageSwitcher().apply(services.controller().state().locale))
        std::fprintf(stderr, "the Chinese texts could not be loaded\n");
    if (!options->clicks.isEmpty())
        settle(1500);
    for (const QString &name : options->clicks) {
        QQuickItem *item = QuickItems::findVisible(QuickItems::topItem(window), name);
        if (item == nullptr) {
            std::fprintf(stderr, "nothing named %s is shown\n", qPrintable(name));
            return 1;
        }
        QuickItems::scrollAndClick(window, item);
        settle(800);
    }

    return saveWhenSettled(*window, options->out);
}
