// Start-up to the first frame, measured from outside as a whole process (benchmarks/first-frame.sh).
// Builds the same singletons and loads the same root view as the app, with the settings and data
// folders under FOLDER instead of the user's, and quits at the first frame drawn after the router
// has reached ROUTE. It is a separate executable so that the app itself has no such switch.
//
//   bench_first_frame prepare FOLDER   writes a cached mailbox page of 20 messages into FOLDER
//   bench_first_frame run FOLDER ROUTE [WxH]
//                                      starts like the app, quits at ROUTE's first frame (exit 0),
//                                      or exits 1 when another route is shown or nothing happens
//   bench_first_frame memory FOLDER ROUTE [WxH]
//                                      the same, but prints "pss_kib=N rss_kib=N" (benchmarks/memory.sh)
//                                      one second after that frame, once the screen has settled
// WxH is the window's size (1440x900); without it the window takes the app's own size.
//
// The session is read from the real credential store under a service name of its own, so a user's
// stored session is never read or sent anywhere.

#include "app_localizations.h"
#include "app_router.h"
#include "app_services.h"
#include "application/mail_controller_state.h"
#include "domain/mail_message.h"
#include "domain/mailbox_snapshot.h"
#include "infrastructure/key_value_app_preferences_store.h"
#include "infrastructure/keychain_credential_store.h"
#include "infrastructure/roruvidor_api_client.h"
#include "infrastructure/system_browser_app_link_launcher.h"
#include "language_switcher.h"
#include "process_memory.h"
#include "qml_bootstrap.h"
#include "quick_file_picker.h"
#include "renderer_choice.h"
#include "task_outcome.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSize>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;

namespace {

constexpr int messageCount = 20;
constexpr int giveUpMilliseconds = 30'000;
constexpr int settleMilliseconds = 1'000;

struct RunOptions
{
    // Empty: the app's own size.
    QSize windowSize;
    bool reportMemory = false;
};

// Ends the process at the first frame, as bare_window does: tearing the views down is no part of the
// start-up, but the timer outside (hyperfine) would count it.
[[noreturn]] void leaveAtOnce()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

// "1440x900"; an empty size for anything else.
QSize parseSize(const QString &text)
{
    const QStringList parts = text.split(u'x');
    bool widthRead = false;
    bool heightRead = false;
    const QSize size =
        parts.size() == 2 ? QSize(parts[0].toInt(&widthRead), parts[1].toInt(&heightRead)) : QSize();
    return widthRead && heightRead && !size.isEmpty() ? size : QSize();
}

QString settingsFile(const QString &folder)
{
    return QDir(folder).filePath(u"config/preferences.ini"_s);
}

QString dataFolder(const QString &folder)
{
    return QDir(folder).filePath(u"data"_s);
}

std::unique_ptr<KeyValueAppPreferencesStore> makeStore(const QString &folder)
{
    return std::make_unique<KeyValueAppPreferencesStore>(
        std::make_unique<KeychainCredentialStore>(u"RoruvIdor first-frame benchmark"_s), settingsFile(folder),
        dataFolder(folder));
}

// One row as a list page carries it: a short HTML body, scores, one attachment.
QJsonObject listMessage(int index)
{
    return {
        {u"id"_s, u"msg-%1"_s.arg(index)},
        {u"sender"_s, u"Statements Team %1"_s.arg(index)},
        {u"senderEmail"_s, u"statements@bank%1.example.com"_s.arg(index)},
        {u"recipient"_s, u"ana@example.com"_s},
        {u"subject"_s, u"Your quarterly statement %1"_s.arg(index)},
        {u"preview"_s, u"Dear customer, your quarterly statement is ready to review."_s},
        {u"body"_s, u"<p>Dear customer, your <b>quarterly statement</b> is ready.</p>"_s.repeated(40)},
        {u"receivedAt"_s, u"2024-05-01T09:%1:15.250Z"_s.arg(index % 60, 2, 10, QChar(u'0'))},
        {u"spamScore"_s, (index * 7) % 100},
        {u"scamScore"_s, (index * 13) % 100},
        {u"trustScore"_s, 100 - (index * 13) % 100},
        {u"riskLevel"_s, index % 4 == 0 ? u"HIGH"_s : u"LOW"_s},
        {u"aiAnalysis"_s, QJsonArray{u"Sender domain matches the brand."_s}},
        {u"reportCount"_s, index % 3},
        {u"confidenceScore"_s, 83},
        {u"read"_s, index % 3 == 0},
        {u"verified"_s, index % 2 == 0},
        {u"verificationLevel"_s, index % 2 == 0 ? u"blue"_s : u"none"_s},
        {u"analysisPending"_s, false},
        {u"attachments"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"att-%1"_s.arg(index)},
                                {u"fileName"_s, u"statement.pdf"_s},
                                {u"contentType"_s, u"application/pdf"_s},
                                {u"fileSize"_s, 182'004},
                                {u"downloadUrl"_s, u"/api/v1/attachments/att-%1"_s.arg(index)}}}},
    };
}

int prepare(const QString &folder)
{
    MailboxSnapshot snapshot;
    snapshot.user = CurrentUser{.name = u"Ana"_s, .email = u"ana@example.com"_s, .admin = false};
    snapshot.accounts = {
        MailAccount{.id = u"acc-1"_s, .email = u"ana@example.com"_s, .displayName = u"Work"_s}};
    for (int i = 0; i < messageCount; ++i)
        snapshot.messages.append(MailMessage::fromListJson(listMessage(i)));
    snapshot.totalPages = 3;
    snapshot.cachedAt = QDateTime::currentDateTimeUtc();

    const auto store = makeStore(folder);
    try {
        awaitTask(store->saveMailboxSnapshot(std::move(snapshot)));
    } catch (...) {
        std::fprintf(stderr, "cannot write the snapshot into %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}

int run(const QString &folder, const QString &route, const RunOptions &options)
{
    QmlBootstrap::applyApplicationLook();
    RendererChoice::apply();

    // The singletons of main.cpp, in the same order; only the store's folders differ.
    const auto store = makeStore(folder);
    RoruvIdorApiClient apiClient(QStringLiteral(RORUVIDOR_BACKEND_HOST), QStringLiteral(RORUVIDOR_BACKEND_CA),
                                 store.get());
    // Nothing is opened during a measurement.
    SystemBrowserAppLinkLauncher linkLauncher([](const QUrl &) { return false; });
    QuickFilePicker filePicker;
    AppServices services({apiClient, *store, linkLauncher, filePicker});
    AppRouter &router = services.router();

    // Armed on the GUI thread once the router shows the route; a frame whose synchronisation started
    // after that (the GUI thread is blocked during it) contains the route's screen.
    std::atomic<bool> routeShown = false;
    std::atomic<bool> routeSynced = false;
    int exitCode = 1;
    const auto follow = [&] {
        if (router.path() == route) {
            routeShown = true;
        } else if (router.path() != AppRouter::startupPath) {
            std::fprintf(stderr, "expected %s, the app showed %s\n", qPrintable(route),
                         qPrintable(router.path()));
            QGuiApplication::exit(1);
        }
    };
    QObject::connect(&router, &AppRouter::pathChanged, &router, follow);

    QQmlApplicationEngine engine;
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    if (options.windowSize.isValid())
        engine.setInitialProperties(
            {{u"width"_s, options.windowSize.width()}, {u"height"_s, options.windowSize.height()}});
    engine.load(QmlBootstrap::mainUrl());
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window == nullptr)
        return 1;
    filePicker.setWindow(&engine, window);

    follow();
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [&] {
            if (routeShown)
                routeSynced = true;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            if (!routeSynced || exitCode == 0)
                return;
            exitCode = 0;
            if (!options.reportMemory)
                leaveAtOnce();
            QTimer::singleShot(settleMilliseconds, &router, [] {
                const ProcessMemory memory = ProcessMemory::current();
                std::printf("pss_kib=%lld rss_kib=%lld\n", memory.pssKiB, memory.rssKiB);
                QGuiApplication::quit();
            });
        },
        Qt::QueuedConnection);
    QTimer::singleShot(giveUpMilliseconds, &router, [&] {
        std::fprintf(stderr, "no frame of %s within %d ms\n", qPrintable(route), giveUpMilliseconds);
        QGuiApplication::exit(1);
    });

    const int loopResult = QGuiApplication::exec();
    return loopResult != 0 ? loopResult : exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(u"RoruvIdor"_s);
    QGuiApplication::setOrganizationName(u"RoruvIdor"_s);

    const QStringList arguments = QGuiApplication::arguments().mid(1);
    if (arguments.size() == 2 && arguments[0] == u"prepare"_s)
        return prepare(arguments[1]);
    const bool runMode = !arguments.isEmpty() && (arguments[0] == u"run"_s || arguments[0] == u"memory"_s);
    if (runMode && (arguments.size() == 3 || arguments.size() == 4)) {
        RunOptions options;
        options.reportMemory = arguments[0] == u"memory"_s;
        if (arguments.size() == 4) {
            options.windowSize = parseSize(arguments[3]);
            if (!options.windowSize.isValid()) {
                std::fprintf(stderr, "not a window size: %s\n", qPrintable(arguments[3]));
                return 2;
            }
        }
        return run(arguments[1], arguments[2], options);
    }
    std::fprintf(stderr, "usage: bench_first_frame prepare FOLDER | run FOLDER ROUTE [WxH] | "
                         "memory FOLDER ROUTE [WxH]\n");
    return 2;
}
