/*
 * Drives the QML settings panel in a real QQuickView over a scripted gateway, and checks what the
 * panel shows and which gateway calls its controls cause. Each test builds a SettingsPanelFixture,
 * which signs in by resolving the gateway's pending requests one by one, loads the settings, and
 * then opens the panel at a chosen width through load(). Tests find items by object name and click
 * or type into them. They then read the gateway's recorded calls and arguments, the preference
 * store's counters, or the session and controller state. Gateway, store, launcher and picker are
 * declared before services, so the services are destroyed before the objects handed to them.
 */
#include "accessibility_probe.h"
#include "app_services.h"
#include "controller_fixture.h"
#include "presentation/settings/settings_answers.h"
#include "qml_bootstrap.h"
#include "quick_items.h"
#include "session_backend.h"

#include <QQmlEngine>
#include <QQuickView>
#include <memory>

using QuickItems::click;
using QuickItems::findVisible;

namespace {

// The object graph over the fake gateway, signed in (as an administrator or not) with the settings
// loaded, and the settings panel alone in a window.
struct SettingsPanelFixture
{
    FakeMailApiGateway gateway;
    InMemoryAppPreferencesStore store;
    QList<QUrl> opened;
    // The launcher's callback records each URL the app asks to open in opened and reports success.
    SystemBrowserAppLinkLauncher links{[this](const QUrl &url) {
        opened.append(url);
        return true;
    }};
    FakeFilePicker picker;
    // Both are held by pointer. services is built in the constructor body once the gateway has its
    // standing answers, and each load() creates view anew.
    std::unique_ptr<AppServices> services;
    std::unique_ptr<QQuickView> view;

    explicit SettingsPanelFixture(bool admin)
    {
        // Standing answers are registered before the services exist, so requests for update info
        // or settings are answered without a resolve call from the test.
        gateway.answerAlways(u"appUpdateInfo"_s, AppUpdateInfo());
        SettingsAnswers::answerAlways(gateway, admin);
        services = std::make_unique<AppServices>(
            AppDependencies{gateway, store, links, picker, gateway.sleepFunction()});
        // The task only starts here. Each resolve below answers the request it is waiting on, in
        // the order the sign-in asks for them.
        QCoro::Task<> signIn = services->controller().signIn(Sample::form());
        gateway.resolve(u"login"_s, Sample::session(u"access-1"_s, u"refresh-1"_s));
        gateway.resolve(u"currentUser"_s, Sample::user(u"me@example.com"_s, admin));
        gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
        gateway.resolve(u"mailboxPage"_s, Sample::page({}));
        // The primary account synchronises after sign-in, and the folder is read again.
        if (gateway.pendingCount(u"syncAccount"_s) > 0)
            gateway.resolve(u"syncAccount"_s, MailSyncResult{});
        if (gateway.pendingCount(u"mailboxPage"_s) > 0)
            gateway.resolve(u"mailboxPage"_s, Sample::page({}));
        // If sign-in did not finish, the message names the requests still pending, which shows
        // where it stopped.
        QVERIFY2(signIn.isReady(), qPrintable(gateway.pendingNames().join(u", "_s)));
        // loadSettings must be ready with no resolve, so every request it makes has to be covered
        // by the standing answers set through SettingsAnswers.
        QCoro::Task<> load = services->controller().loadSettings();
        QVERIFY(load.isReady());
        // Calls made during sign-in and loading are forgotten, so callCount in the tests counts
        // only what the panel's controls cause.
        gateway.clearCalls();
    }

    // The view is dropped first, so the QML goes away while the services it was attached to still
    // exist. The language is then set back to English, so a test that switched to Chinese does not
    // leave it behind.
    ~SettingsPanelFixture()
    {
        view.reset();
        services->languageSwitcher().apply(QLocale(QLocale::English));
    }

    // Returns the panel's root item, or nullptr when the QML fails to load or the window is never
    // exposed; every caller checks the result with QVERIFY. Only the width varies between tests,
    // and it decides the panel's layout.
    QQuickItem *load(int width)
    {
        view = std::make_unique<QQuickView>();
        // The services are attached to the engine before setSource, so they are in place when the
        // QML is created.
        services->attach(*view->engine());
        QmlBootstrap::prepareEngine(*view->engine());
        // SizeRootObjectToView makes the root item take the window's width, which is what the
        // narrow and normal layouts depend on.
        view->setResizeMode(QQuickView::SizeRootObjectToView);
        view->resize(width, 6000);
        view->setSource(QUrl(u"qrc:/RoruvIdor/settings/SettingsPanel.qml"_s));
        if (view->status() != QQuickView::Ready)
            return nullptr;
        view->show();
        view->requestActivate();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view->rootObject();
    }
};

} // namespace

// Each slot with a _data partner runs once per row added there and reads its columns with QFETCH.
class TestSettingsPanelView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void narrowAndNormal_data();
    void narrowAndNormal();
    void administrationOnlyForAdministrators_data();
    void administrationOnlyForAdministrators();
    void controlsCallTheController_data();
    void controlsCallTheController();
    void destructiveActionsAskFirst_data();
    void destructiveActionsAskFirst();
    void othersTextShowsAsPlainText_data();
    void othersTextShowsAsPlainText();
    void trustListDialogsSaveOnlyOnSave_data();
    void trustListDialogsSaveOnlyOnSave();
    void themeChipSetsThePreference_data();
    void themeChipSetsThePreference();
    void switchingToChineseRelabelsThePanel();
    void providerConnectionShowsItsCode_data();
    void providerConnectionShowsItsCode();
    void softwareRendererDrawsEverySurface_data();
    void softwareRendererDrawsEverySurface();
};

void TestSettingsPanelView::initTestCase()
{
    QmlBootstrap::applyApplicationLook();
}

// The two rows sit on each side of the 420 width at which the panel stops being narrow. At 419 the
// refresh control is an icon and the summary is shown as chips; at 420 there is a labelled button
// and a summary row.
void TestSettingsPanelView::narrowAndNormal_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("narrow");

    QTest::newRow("419") << 419 << true;
    QTest::newRow("420") << 420 << false;
}

void TestSettingsPanelView::narrowAndNormal()
{
    QFETCH(int, width);
    QFETCH(bool, narrow);
    SettingsPanelFixture f(false);
    QQuickItem *root = f.load(width);
    QVERIFY(root);
    QCOMPARE(root->objectName(), u"settings-panel-surface"_s);
    QCOMPARE(bool(findVisible(root, u"settings-refresh-icon"_s)), narrow);
    QCOMPARE(bool(findVisible(root, u"settings-refresh"_s)), !narrow);
    QCOMPARE(bool(findVisible(root, u"settings-summary-chips"_s)), narrow);
    QCOMPARE(bool(findVisible(root, u"settings-summary-row"_s)), !narrow);
    // In either layout the notifications chip appears exactly once.
    QCOMPARE(QuickItems::findAllVisible(root, u"settings-chip-notifications"_s).size(), 1);
}

void TestSettingsPanelView::administrationOnlyForAdministrators_data()
{
    QTest::addColumn<bool>("admin");
    QTest::newRow("administrator") << true;
    QTest::newRow("user") << false;
}

// The settings-admin-only notice shows only to a non-administrator, and each listed administration
// piece shows only to an administrator. The trusted domain row t1 is visible to both.
void TestSettingsPanelView::administrationOnlyForAdministrators()
{
    QFETCH(bool, admin);
    SettingsPanelFixture f(admin);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    QCOMPARE(bool(findVisible(root, u"settings-admin-only"_s)), !admin);
    for (const QString &name :
         {u"admin-dashboard-grid"_s, u"security-operations-overview"_s, u"report-review-panel"_s,
          u"audit-log-panel"_s, u"risk-bucket-panel"_s, u"trusted-domain-add"_s, u"verified-company-add"_s,
          u"trusted-domain-delete-t1"_s, u"report-confirm-r1"_s})
        QVERIFY2(bool(findVisible(root, name)) == admin, qPrintable(name));
    // The user's own pending report offers no review.
    QCOMPARE(QuickItems::findAllVisible(root, u"report-confirm-r1"_s).size(), admin ? 1 : 0);
    QVERIFY(findVisible(root, u"trusted-domain-row-t1"_s));
}

// Each row gives the control to click, the gateway call it must cause and, when not empty, its
// exact arguments. Rows marked admin load the panel as an administrator so the review, trust list
// and audit controls exist. For example, confirm report expects reviewScamReport with r1, a fixed
// note and CONFIRMED.
void TestSettingsPanelView::controlsCallTheController_data()
{
    QTest::addColumn<bool>("admin");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("arguments");

    QTest::newRow("refresh") << false << u"settings-refresh"_s << u"accounts"_s << QVariantList{};
    QTest::newRow("mark read") << false << u"notification-mark-read-n1"_s << u"markNotificationRead"_s
                               << QVariantList{u"n1"_s};
    QTest::newRow("sync account") << false << u"account-sync-acc-1"_s << u"syncAccount"_s
                                  << QVariantList{u"acc-1"_s};
    QTest::newRow("download file") << false << u"storage-file-download-f1"_s << u"downloadStorageFile"_s
                                   << QVariantList{u"f1"_s, u"evidence.zip"_s};
    QTest::newRow("upgrade") << false << u"plan-upgrade-PRO"_s << u"upgradeSubscription"_s
                             << QVariantList{u"PRO"_s};
    QTest::newRow("check for updates")
        << false << u"about-check-updates"_s << u"appUpdateInfo"_s << QVariantList{};
    QTest::newRow("confirm report") << true << u"report-confirm-r1"_s << u"reviewScamReport"_s
                                    << QVariantList{u"r1"_s, u"Confirmed phishing evidence"_s,
                                                    u"CONFIRMED"_s};
    QTest::newRow("dismiss report") << true << u"report-dismiss-r1"_s << u"reviewScamReport"_s
                                    << QVariantList{u"r1"_s, u"Dismissed by reviewer"_s, u"DISMISSED"_s};
    QTest::newRow("delete trusted domain")
        << true << u"trusted-domain-delete-t1"_s << u"deleteTrustedDomain"_s << QVariantList{u"t1"_s};
    QTest::newRow("apply audit filter")
        << true << u"audit-apply-filter"_s << u"auditLogs"_s << QVariantList{QString(), QString()};
}

void TestSettingsPanelView::controlsCallTheController()
{
    QFETCH(bool, admin);
    QFETCH(QString, control);
    QFETCH(QString, call);
    QFETCH(QVariantList, arguments);
    SettingsPanelFixture f(admin);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    QQuickItem *target = findVisible(root, control);
    QVERIFY2(target, qPrintable(control));
    click(f.view.get(), target);
    // The call may arrive after the click returns, so the count is polled. On failure the message
    // lists every call that was made.
    QTRY_VERIFY2(f.gateway.callCount(call) > 0, qPrintable(f.gateway.callNames().join(u", "_s)));
    // With an empty list only the call is checked; refresh and check for updates pass no arguments
    // to compare.
    if (!arguments.isEmpty())
        QCOMPARE(f.gateway.arguments(call), arguments);
}

// Each control opens a confirmation. answer is the button pressed there, or cancel, and called
// says whether the gateway call must follow.
void TestSettingsPanelView::destructiveActionsAskFirst_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("called");

    QTest::newRow("remove account, confirmed")
        << u"account-delete-acc-1"_s << u"confirm-delete-accept"_s << u"deleteAccount"_s << true;
    QTest::newRow("remove account, cancelled")
        << u"account-delete-acc-1"_s << u"cancel"_s << u"deleteAccount"_s << false;
    QTest::newRow("delete file, confirmed")
        << u"storage-file-delete-f1"_s << u"confirm-delete-accept"_s << u"deleteStorageFile"_s << true;
    QTest::newRow("delete file, cancelled")
        << u"storage-file-delete-f1"_s << u"cancel"_s << u"deleteStorageFile"_s << false;
}

void TestSettingsPanelView::destructiveActionsAskFirst()
{
    QFETCH(QString, control);
    QFETCH(QString, answer);
    QFETCH(QString, call);
    QFETCH(bool, called);
    SettingsPanelFixture f(false);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    click(f.view.get(), findVisible(root, control));
    // The first click alone calls nothing, because the call waits for the confirmation.
    QCOMPARE(f.gateway.callCount(call), 0);
    if (answer == u"cancel") {
        // Cancel holds the focus.
        QQuickItem *cancel = nullptr;
        // The dialog is searched from the window's content item rather than the panel root.
        QTRY_VERIFY((cancel = findVisible(f.view->contentItem(), u"confirm-delete-cancel"_s)));
        QTRY_VERIFY(cancel->hasActiveFocus());
        click(f.view.get(), cancel);
    } else {
        QQuickItem *accept = nullptr;
        QTRY_VERIFY((accept = findVisible(f.view->contentItem(), answer)));
        click(f.view.get(), accept);
    }
    // Waiting for the accept button to disappear ensures the dialog has closed before the call
    // count is read.
    QTRY_VERIFY(!findVisible(f.view->contentItem(), u"confirm-delete-accept"_s));
    QCOMPARE(f.gateway.callCount(call) > 0, called);
}

// File names, addresses and a reporter's evidence come from other people: their markup never renders
// (an <img> in it would make the app fetch any address).
void TestSettingsPanelView::othersTextShowsAsPlainText_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("title");

    QTest::newRow("remove account") << u"account-delete-acc-1"_s << u"confirm-delete-title"_s;
    QTest::newRow("delete file") << u"storage-file-delete-f1"_s << u"confirm-delete-title"_s;
    // An empty control means no click. The evidence tooltip belongs to the report row r1 that is
    // already on the administrator's panel.
    QTest::newRow("report evidence") << QString() << u"report-evidence-tooltip"_s;
}

void TestSettingsPanelView::othersTextShowsAsPlainText()
{
    QFETCH(QString, control);
    QFETCH(QString, title);
    SettingsPanelFixture f(true);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    QObject *text = nullptr;
    if (!control.isEmpty()) {
        click(f.view.get(), findVisible(root, control));
        QTRY_VERIFY((text = findVisible(f.view->contentItem(), title)));
    } else {
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = findVisible(root, u"report-row-r1"_s)));
        // The tooltip is a child of the row, and its contentItem is the text item whose format is
        // checked.
        QVERIFY((text = row->findChild<QObject *>(title)));
        text = text->property("contentItem").value<QQuickItem *>();
        QVERIFY(text);
    }
    // The property comes back as a QVariant, so it is compared as an int with Qt::PlainText.
    QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));
}

// fields and texts pair up by index, and each text is typed into the field at the same position.
// An empty arguments list means the save call must not happen at all.
void TestSettingsPanelView::trustListDialogsSaveOnlyOnSave_data()
{
    QTest::addColumn<QString>("add");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("call");
    QTest::addColumn<QVariantList>("arguments");

    const QStringList domainFields{u"trusted-domain-field"_s, u"trusted-company-field"_s};
    const QStringList domainTexts{u"bank.example"_s, u"Bank"_s};
    QTest::newRow("trusted domain, saved")
        << u"trusted-domain-add"_s << domainFields << domainTexts << u"trusted-domain-save"_s
        << u"saveTrustedDomain"_s << QVariantList{u"bank.example"_s, u"Bank"_s};
    QTest::newRow("trusted domain, cancelled") << u"trusted-domain-add"_s << domainFields << domainTexts
                                               << u"cancel"_s << u"saveTrustedDomain"_s << QVariantList{};
    // Text that is not a date saves the company without one.
    const QStringList companyFields{u"company-name-field"_s, u"company-domain-field"_s,
                                    u"company-registration-date-field"_s};
    // The expected list has Acme second and acme.example fourth, a null QVariant where the
    // unreadable date would go, and true last.
    QTest::newRow("verified company, unreadable date")
        << u"verified-company-add"_s << companyFields << QStringList{u"Acme"_s, u"acme.example"_s, u"soon"_s}
        << u"verified-company-save"_s << u"saveVerifiedCompany"_s
        << QVariantList{QString(), u"Acme"_s, QString(), u"acme.example"_s, QVariant(), true};
}

void TestSettingsPanelView::trustListDialogsSaveOnlyOnSave()
{
    QFETCH(QString, add);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, texts);
    QFETCH(QString, answer);
    QFETCH(QString, call);
    QFETCH(QVariantList, arguments);
    SettingsPanelFixture f(true);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    click(f.view.get(), findVisible(root, add));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = findVisible(f.view->contentItem(), fields.at(i))));
        QuickItems::typeInto(f.view.get(), field, texts.at(i));
    }
    // Cancelling is done with the Escape key rather than a button click.
    if (answer == u"cancel"_s)
        QTest::keyClick(f.view.get(), Qt::Key_Escape);
    else
        click(f.view.get(), findVisible(f.view->contentItem(), answer));
    // The first field vanishing shows the dialog has closed, whichever way it was closed, before
    // the calls are counted.
    QTRY_VERIFY(!findVisible(f.view->contentItem(), fields.constFirst()));
    // Saving must call exactly once and cancelling never.
    QCOMPARE(f.gateway.callCount(call), arguments.isEmpty() ? 0 : 1);
    if (!arguments.isEmpty())
        QCOMPARE(f.gateway.arguments(call), arguments);
}

// The third row presses system, which its name says is already selected, to check that a repeat
// press still stores.
void TestSettingsPanelView::themeChipSetsThePreference_data()
{
    QTest::addColumn<QString>("chip");
    QTest::addColumn<int>("preference");

    QTest::newRow("light") << u"theme-light"_s << int(AppThemePreference::light);
    QTest::newRow("dark") << u"theme-dark"_s << int(AppThemePreference::dark);
    QTest::newRow("system, already selected") << u"theme-system"_s << int(AppThemePreference::system);
}

void TestSettingsPanelView::themeChipSetsThePreference()
{
    QFETCH(QString, chip);
    QFETCH(int, preference);
    SettingsPanelFixture f(false);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    const auto saveTheme = InMemoryAppPreferencesStore::Operation::saveThemePreference;
    // Counting from just before the click keeps any stores made while loading out of the check.
    const qsizetype storesBefore = f.store.callCount(saveTheme);
    click(f.view.get(), findVisible(root, chip));
    // The chosen preference must reach both the session and the controller's state.
    QTRY_COMPARE(f.services->session().themePreference(), preference);
    QCOMPARE(int(f.services->controller().state().themePreference), preference);
    // Pressing the selected chip sets (and stores) it again.
    QTRY_VERIFY(f.store.callCount(saveTheme) > storesBefore);
}

void TestSettingsPanelView::switchingToChineseRelabelsThePanel()
{
    // The test runs as an administrator, so the administration texts are among those that must be
    // relabelled.
    SettingsPanelFixture f(true);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    QVERIFY(QuickItems::visibleTexts(root).contains(u"Settings"_s));
    // Texts built in C++ follow the language too, without the view asking again.
    const QList<std::pair<QString, const char *>> builtInCpp = {
        {u"settings-chip-language"_s, "value"}, {u"settings-chip-security"_s, "value"},
        {u"settings-chip-admin"_s, "value"},    {u"storage-quota-line"_s, "text"},
        {u"subscription-plan-tag"_s, "label"},  {u"about-version-tag"_s, "label"},
        {u"runtime-rate-limit"_s, "value"},     {u"notification-unread-count"_s, "text"}};
    // The English values are kept by position, in builtInCpp's order, which the comparison loop
    // below relies on.
    QStringList english;
    for (const auto &[name, property] : builtInCpp)
        english.append(findVisible(root, name)->property(property).toString());
    // Clicking the zh segment must update the session's language code before the texts are read.
    click(f.view.get(), findVisible(root, u"language-segment-zh"_s));
    QTRY_COMPARE(f.services->session().languageCode(), u"zh"_s);
    const QStringList texts = QuickItems::visibleTexts(root);
    for (const QString &chinese :
         {u"设置"_s, u"刷新"_s, u"偏好设置"_s, u"安全通知"_s, u"信任与认证"_s, u"已收到诈骗举报"_s,
          u"1 条未读"_s, u"审计事件"_s, u"安全运营中心"_s, u"退出登录"_s, u"标记已读"_s, u"深色"_s})
        QVERIFY2(texts.contains(chinese), qPrintable(chinese));
    // The English words must be gone, not merely joined by Chinese ones.
    for (const QString &englishText :
         {u"Settings"_s, u"Refresh"_s, u"Preferences"_s, u"Mark read"_s, u"Sign out"_s})
        QVERIFY2(!texts.contains(englishText), qPrintable(englishText));
    for (qsizetype i = 0; i < builtInCpp.size(); ++i) {
        const auto &[name, property] = builtInCpp.at(i);
        const QString chinese = findVisible(root, name)->property(property).toString();
        // Each C++-built value must be non-empty and differ from its English value. The failure
        // message gives the item name and its new text.
        QVERIFY2(!chinese.isEmpty() && chinese != english.at(i), qPrintable(name + u": "_s + chinese));
    }
}

// Each row's language sets the controller's locale before the panel loads, so hint and accessible
// name are expected in that language, while the code itself is the same in both rows.
void TestSettingsPanelView::providerConnectionShowsItsCode_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("approved");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("codeName");

    QTest::newRow("English, stopped")
        << u"en"_s << false << u"Only approve a request you have just started yourself."_s
        << u"Code of this request: PW3R-9HZC"_s;
    QTest::newRow("Chinese, approved")
        << u"zh"_s << true << u"只同意你自己刚刚发起的请求。"_s << u"此请求的代码：PW3R-9HZC"_s;
}

// Linking a further mailbox shows the request's code while it waits, and drops it when stopped or approved.
void TestSettingsPanelView::providerConnectionShowsItsCode()
{
    QFETCH(QString, language);
    QFETCH(bool, approved);
    QFETCH(QString, hint);
    QFETCH(QString, codeName);
    // The probe is created before the panel, so it is in place when the approval card appears.
    AccessibilityProbe probe;
    SettingsPanelFixture f(false);
    f.services->controller().setLocale(QLocale(language));
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    // No approval card may show before a link has been started.
    QVERIFY(!findVisible(root, u"settings-provider-approval"_s));

    click(f.view.get(), findVisible(root, u"settings-add-account"_s));
    OAuthProviderOption demo;
    demo.id = u"demo"_s;
    demo.label = u"Demo"_s;
    demo.enabled = true;
    // The providers request is answered only after the add-account click, with one enabled
    // provider, whose button the dialog then offers.
    f.gateway.resolve(u"oauthProviders"_s, QList<OAuthProviderOption>{demo});
    QQuickItem *choice = nullptr;
    QTRY_VERIFY((choice = findVisible(f.view->contentItem(), u"oauth-provider-dialog-button-demo"_s)));
    click(f.view.get(), choice);
    QTRY_COMPARE(f.gateway.pendingCount(u"startOAuth"_s), 1);
    // The third argument of startOAuth must be true.
    QCOMPARE(f.gateway.pendingArguments(u"startOAuth"_s).value(2).toBool(), true);
    // Answering startOAuth with a state, a consent address and the code PW3R-9HZC is what brings
    // up the approval card.
    f.gateway.resolve(u"startOAuth"_s,
                      OAuthStartResult{u"state-7"_s, u"https://auth.example/consent"_s, u"PW3R-9HZC"_s});

    QTRY_VERIFY(findVisible(root, u"settings-provider-approval"_s));
    QQuickItem *card = findVisible(root, u"settings-provider-approval"_s);
    QQuickItem *code = findVisible(root, u"settings-provider-code"_s);
    QVERIFY(code);
    // The code text must be exactly the code from the start result.
    QCOMPARE(code->property("text").toString(), u"PW3R-9HZC"_s);
    QVERIFY(QuickItems::visibleTexts(card).contains(hint));
    QCOMPARE(AccessibilityProbe::name(code), codeName);
    QCOMPARE(AccessibilityProbe::role(card), QAccessible::AlertMessage);
    QVERIFY(probe.announcedWhenShown(card));

    // On approval, the waiting oauthSession is answered with a complete session, the card must go,
    // and the follow-up currentUser and mailboxPage requests are answered. On stop, the card must
    // go while oauthSession is still pending, and it is then answered with an empty result.
    if (approved) {
        OAuthSessionResult complete;
        complete.status = u"complete"_s;
        complete.session = Sample::session(u"access-2"_s, u"refresh-2"_s);
        f.gateway.resolve(u"oauthSession"_s, complete);
        QTRY_VERIFY(!findVisible(root, u"settings-provider-approval"_s));
        f.gateway.resolve(u"currentUser"_s, Sample::user());
        f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));
    } else {
        click(f.view.get(), findVisible(root, u"settings-provider-cancel"_s));
        QTRY_VERIFY(!findVisible(root, u"settings-provider-approval"_s));
        QCOMPARE(f.gateway.pendingCount(u"oauthSession"_s), 1);
        f.gateway.resolve(u"oauthSession"_s, OAuthSessionResult());
    }
    // Either way the user stays signed in with no error. The fixture's clearCalls means the
    // currentUser count is 1 only after approval and 0 after a stop.
    QVERIFY(f.services->controller().state().authenticated);
    QVERIFY(!f.services->controller().state().error);
    QCOMPARE(f.gateway.callCount(u"currentUser"_s), approved ? 1 : 0);
}

void TestSettingsPanelView::softwareRendererDrawsEverySurface_data()
{
    QTest::addColumn<bool>("admin");
    // The control to click first (empty: none), and the item to wait for once it has opened.
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("opened");

    // The panel row checks the administrator's full panel; each other row opens a dialog first.
    QTest::newRow("panel, administrator") << true << QString() << u"settings-panel-surface"_s;
    QTest::newRow("confirmation") << false << u"account-delete-acc-1"_s << u"confirm-delete-accept"_s;
    QTest::newRow("trusted domain dialog") << true << u"trusted-domain-add"_s << u"trusted-domain-field"_s;
    QTest::newRow("verified company dialog")
        << true << u"verified-company-add"_s << u"company-verified-switch"_s;
}

// The software renderer, chosen on machines without a GPU, cannot draw the style's shadows (their
// surfaces vanish with them) and draws its ripples at the window's corner: none is used here.
void TestSettingsPanelView::softwareRendererDrawsEverySurface()
{
    QFETCH(bool, admin);
    QFETCH(QString, control);
    QFETCH(QString, opened);
    SettingsPanelFixture f(admin);
    QQuickItem *root = f.load(1200);
    QVERIFY(root);
    if (!control.isEmpty())
        click(f.view.get(), findVisible(root, control));
    // The check starts from the window's top item, so a dialog opened above the panel is covered
    // as well.
    QQuickItem *top = QuickItems::topItem(f.view.get());
    QTRY_VERIFY(findVisible(top, opened));
    // The test requires misdrawnBySoftware to return an empty string for everything under the top
    // item.
    QCOMPARE(QuickItems::misdrawnBySoftware(top), QString());
}

// QTEST_MAIN gives the test a main with a GUI application object, which the windows shown here
// need.
QTEST_MAIN(TestSettingsPanelView)
#include "test_settings_panel_view.moc"
