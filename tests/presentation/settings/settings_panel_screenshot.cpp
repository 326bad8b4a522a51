// Saves a PNG of the settings panel over a fake backend with sample data, as a user or an
// administrator, at a width, in a language and a theme:
//     settings_panel_screenshot <out.png> <width> <en|zh> <light|dark> <user|admin> [from-y]
// The picture is 2600 high, starting `from-y` down the panel (0 by default).
// Run under xvfb-run (or QT_QPA_PLATFORM=offscreen). Not a test: for looking at the panel.
#include "app_services.h"
#include "controller_fixture.h"
#include "qml_bootstrap.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// Links in the statically built QML module that the wrapper's import line names.
Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

namespace {

// Registers richer sample answers than the tests use, so the panel shows realistic lists.
// Timestamps are taken from the current time, so they display as recent.
void answerSettings(FakeMailApiGateway &gateway, bool admin)
{
    const QDateTime now = QDateTime::currentDateTime();
    QList<NotificationItem> notifications{
        {u"n1"_s, u"Scam report received"_s,
         u"RoruvIdor recorded your report and refreshed sender reputation."_s, false, now},
        {u"n2"_s, u"Large attachment ready"_s,
         u"security-evidence.zip is protected by a secure download link."_s, true, now},
    };
    StorageFileItem file;
    file.id = u"f1"_s;
    file.fileName = u"security-evidence.zip"_s;
    file.fileSize = 5452595;
    file.contentType = u"application/zip"_s;
    // Copies file and then overrides each of the four fields set on it, so nothing from the zip
    // carries over.
    StorageFileItem report = file;
    report.id = u"f2"_s;
    report.fileName = u"quarterly-report.pdf"_s;
    report.fileSize = 734003;
    report.contentType = u"application/pdf"_s;
    ScamReportEvidence pending;
    pending.id = u"r1"_s;
    pending.reporterEmail = u"demo@roruvidor.app"_s;
    pending.senderEmail = u"billing@paypa1-secure.example"_s;
    pending.senderDomain = u"paypa1-secure.example"_s;
    pending.subject = u"Your account will be suspended"_s;
    pending.reason = u"Phishing"_s;
    pending.evidence = u"Lookalike domain and urgent payment request"_s;
    // Keeps the reporter, sender, reason and evidence of the pending report; only the id, subject
    // and status differ.
    ScamReportEvidence confirmed = pending;
    confirmed.id = u"r2"_s;
    confirmed.subject = u"Invoice overdue"_s;
    confirmed.status = u"CONFIRMED"_s;
    BillingSubscription subscription;
    subscription.plan = u"FREE"_s;
    VerifiedCompanyItem company{.id = u"c1"_s,
                                .companyName = u"Northwind Bank"_s,
                                .domain = u"northwind.example"_s,
                                .country = u"Germany"_s,
                                .city = u"Berlin"_s,
                                .registrationDate = QDateTime(QDate(1977, 1, 3), QTime(0, 0)),
                                .verified = true};
    VerifiedCompanyItem pendingCompany{
        .id = u"c2"_s, .companyName = u"Contoso"_s, .domain = u"contoso.example"_s, .country = u"US"_s};

    gateway.answerAlways(u"accounts"_s,
                         QList<MailAccount>{Sample::account(u"acc-1"_s, u"demo@roruvidor.app"_s)});
    gateway.answerAlways(u"storageFiles"_s, QList<StorageFileItem>{file, report});
    // The figures agree with each other: 5452595 + 734003 = 6186598 used, 1073741824 − 6186598 =
    // 1067555226 remaining, and 6186598 / 1073741824 is about 0.58 %, shown as 0.6.
    gateway.answerAlways(u"storageQuota"_s, StorageQuota{.usedBytes = 6186598,
                                                         .quotaBytes = 1073741824,
                                                         .remainingBytes = 1067555226,
                                                         .usedPercent = 0.6});
    gateway.answerAlways(u"billingPlans"_s,
                         QList<BillingPlanItem>{BillingPlanItem{},
                                                BillingPlanItem{u"PRO"_s, u"Pro"_s, 999, 10737418240},
                                                BillingPlanItem{u"TEAM"_s, u"Team"_s, 2999, 107374182400}});
    gateway.answerAlways(u"subscription"_s, subscription);
    gateway.answerAlways(u"trustedDomains"_s,
                         QList<TrustedDomainItem>{{u"t1"_s, u"northwind.example"_s, u"Northwind Bank"_s},
                                                  {u"t2"_s, u"roruvidor.app"_s, u"RoruvIdor"_s}});
    gateway.answerAlways(u"verifiedCompanies"_s, QList<VerifiedCompanyItem>{company, pendingCompany});
    gateway.answerAlways(u"notifications"_s, notifications);
    gateway.answerAlways(u"unreadNotificationCount"_s, qint64(1));
    gateway.answerAlways(u"scamReportHistory"_s, QList<ScamReportEvidence>{pending});
    if (!admin)
        return;
    gateway.answerAlways(u"adminDashboard"_s, AdminDashboard{.users = 12,
                                                             .mailAccounts = 15,
                                                             .emails = 1204,
                                                             .scamReports = 37,
                                                             .storageFiles = 9,
                                                             .auditEvents = 418});
    gateway.answerAlways(u"operationsStatus"_s, OperationsStatus{.status = u"UP"_s,
                                                                 .uptimeSeconds = 90061,
                                                                 .heapUsedBytes = 104857600,
                                                                 .nonHeapUsedBytes = 41943040,
                                                                 .liveThreads = 42,
                                                                 .processors = 8,
                                                                 .rateLimitEnabled = true,
                                                                 .rateLimitRequestsPerMinute = 120});
    gateway.answerAlways(
        u"scamStatistics"_s,
        ScamStatistics{.totalReports = 37,
                       .analyzedEmails = 1204,
                       .senderReputationRecords = 86,
                       .domainReputationRecords = 31,
                       .riskBuckets = {RiskBucket{u"LOW"_s, 980}, RiskBucket{u"MEDIUM"_s, 150},
                                       RiskBucket{u"HIGH"_s, 60}, RiskBucket{u"CRITICAL"_s, 14}}});
    gateway.answerAlways(u"adminUsers"_s,
                         QList<AdminUserItem>{{u"admin@roruvidor.app"_s, u"Admin"_s, u"en"_s},
                                              {u"demo@roruvidor.app"_s, u"Demo"_s, u"zh"_s}});
    gateway.answerAlways(u"auditLogs"_s,
                         QList<AuditLogItem>{{u"admin@roruvidor.app"_s, u"SCAM_REPORT_REVIEWED"_s,
                                              u"{\"status\":\"CONFIRMED\"}"_s, now.addSecs(-300)},
                                             {std::nullopt, u"RATE_LIMIT"_s, u"{}"_s, now.addSecs(-7200)}});
    gateway.answerAlways(u"adminScamReports"_s, QList<ScamReportEvidence>{pending, confirmed});
}

// Loaded from a string in place of the application's root view. It applies the same font, canvas
// colour and Material settings, and shows only the settings panel.
const char *const wrapper = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

ApplicationWindow {
    visible: true
    font: RoruvIdorTheme.font
    color: RoruvIdorTheme.appCanvas
    Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light
    Material.accent: RoruvIdorTheme.primary
    Material.primary: RoruvIdorTheme.primary
    // As the root view does: the theme follows the preference.
    Binding {
        target: RoruvIdorTheme
        property: "preference"
        value: SessionBackend.themePreference
    }
    SettingsPanel {
        anchors.fill: parent
    }
}
)";

} // namespace

// Exits with 2 on bad usage, 1 if the QML fails to load or the picture cannot be saved, and 0 once
// the PNG is written.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlBootstrap::applyApplicationLook();
    const QStringList arguments = QGuiApplication::arguments();
    // The count includes the program name, so five or six arguments follow it.
    if (arguments.size() != 6 && arguments.size() != 7) {
        std::fprintf(stderr, "usage: settings_panel_screenshot <out.png> <width> <en|zh> <light|dark> "
                             "<user|admin> [from-y]\n");
        return 2;
    }
    const QString out = arguments.at(1);
    // A width or from-y that is not a number parses as 0.
    const int width = arguments.at(2).toInt();
    // Any value other than "admin" means user, just as any theme other than "dark" below means
    // light.
    const bool admin = arguments.at(5) == u"admin"_s;
    const int fromY = arguments.size() == 7 ? arguments.at(6).toInt() : 0;
    constexpr int pictureHeight = 2600;

    FakeMailApiGateway gateway;
    gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
    answerSettings(gateway, admin);
    InMemoryAppPreferencesStore store;
    SystemBrowserAppLinkLauncher links([](const QUrl &) { return false; });
    FakeFilePicker picker;
    // Every service is built over the fakes, including the gateway's sleep function, so nothing
    // touches a real network or disk.
    AppServices services({gateway, store, links, picker, gateway.sleepFunction()});
    MailControllerState &controller = services.controller();
    // Starts signing in, then resolves the calls the sign-in waits on, one after another. The sync
    // and second mailbox page are resolved only if they were actually requested.
    QCoro::Task<> signIn = controller.signIn(Sample::form());
    gateway.resolve(u"login"_s, Sample::session(u"access"_s, u"refresh"_s));
    gateway.resolve(u"currentUser"_s, Sample::user(u"demo@roruvidor.app"_s, admin));
    gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    gateway.resolve(u"mailboxPage"_s, Sample::page({}));
    if (gateway.pendingCount(u"syncAccount"_s) > 0)
        gateway.resolve(u"syncAccount"_s, MailSyncResult{});
    if (gateway.pendingCount(u"mailboxPage"_s) > 0)
        gateway.resolve(u"mailboxPage"_s, Sample::page({}));
    // Its calls already have standing answers from answerSettings, so it needs no resolve.
    QCoro::Task<> load = controller.loadSettings();
    // "en" or "zh" goes straight to QLocale.
    controller.setLocale(QLocale(arguments.at(3)));
    controller.setThemePreference(arguments.at(4) == u"dark"_s ? AppThemePreference::dark
                                                               : AppThemePreference::light);

    QQmlApplicationEngine engine;
    // Attached before the wrapper is loaded, so the QML finds the session backend and the other
    // services when it first binds.
    services.attach(engine);
    QmlBootstrap::prepareEngine(engine);
    engine.loadData(wrapper);
    // Nothing to grab if the wrapper failed to load.
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    // The window is made tall enough to hold the crop. For example, from-y 1000 gives a 3600-pixel
    // window whose rows 1000 to 3599 are saved.
    window->resize(width, fromY + pictureHeight);
    // Animations advance by one display interval per frame, not by the clock: keep frames coming until
    // the theme transition is over, then grab.
    int frames = 0;
    // Frames 1 to 59 each ask for another frame. Frame 60 grabs, crops and saves the picture, then
    // exits; any later frame does nothing.
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [window, out, fromY, &frames] {
        if (++frames < 60) {
            window->update();
            return;
        }
        if (frames == 60)
            QCoreApplication::exit(
                window->grabWindow().copy(0, fromY, window->width(), pictureHeight).save(out) ? 0 : 1);
    });
    // The first update starts the frame loop that the handler above keeps going.
    window->update();
    return app.exec();
}
