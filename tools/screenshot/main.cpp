// Opens the real QML at a given window size with a stand-in state and saves a PNG of the window once
// the first frames are drawn and the theme transition is over.

#include "app_localizations.h"
#include "app_router.h"
#include "fake_shell_controller.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "login_page_backend.h"
#include "qml_bootstrap.h"
#include "screenshot_options.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

namespace {
// Animations advance by one display interval per frame, not by the clock: wait for enough frames for the
// 200 ms theme transition, and long enough for the deferred start-up move.
constexpr int settleMilliseconds = 700;
constexpr int minimumFrames = 40;

AppThemePreference themeFromName(const QString &name)
{
    return themePreferenceFromName(name).value_or(AppThemePreference::light);
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();

    QString error;
    const auto options = ScreenshotOptions::parse(QGuiApplication::arguments().mid(1), &error);
    if (!options) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }

    FakeShellController controller;
    controller.setThemePreference(themeFromName(options->theme));
    controller.setLanguageCode(options->locale);
    controller.setInitialized(options->route != u"/startup"_s);
    controller.setAuthenticated(options->route == u"/mail"_s);
    AppRouter router;
    // Nothing is ever opened from a screenshot.
    SystemBrowserAppLinkLauncher linkLauncher([](const QUrl &) { return false; });
    LanguageSwitcher languageSwitcher;
    AppLocalizations texts(languageSwitcher);
    InMemoryAppPreferencesStore store;
    LoginPageBackend loginPageBackend(store);
    QmlBootstrap::registerSingletons({&controller, &router, &linkLauncher, &texts, &loginPageBackend});

    QQmlApplicationEngine engine;
    QmlBootstrap::prepareEngine(engine);
    engine.setInitialProperties({{u"width"_s, options->width}, {u"height"_s, options->height}});
    engine.load(options->route == u"pieces"_s ? QUrl(u"qrc:/screenshot/PiecesGallery.qml"_s)
                                              : QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return 1;
    languageSwitcher.setEngine(&engine);
    if (!languageSwitcher.apply(QLocale(options->locale)))
        std::fprintf(stderr, "the Chinese texts could not be loaded\n");

    int frames = 0;
    QElapsedTimer sinceLoad;
    sinceLoad.start();
    int exitCode = 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [&] {
        ++frames;
        if (frames < minimumFrames || sinceLoad.elapsed() < settleMilliseconds)
            return;
        QObject::disconnect(window, &QQuickWindow::frameSwapped, window, nullptr);
        const QImage image = window->grabWindow();
        exitCode = image.save(options->out, "PNG") ? 0 : 1;
        if (exitCode != 0)
            std::fprintf(stderr, "cannot write %s\n", qPrintable(options->out));
        QGuiApplication::quit();
    });
    // Keep frames coming while nothing animates, so the settle time always ends in a frame.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, window, &QQuickWindow::update);
    ticker.start(16);

    QGuiApplication::exec();
    return exitCode;
}
