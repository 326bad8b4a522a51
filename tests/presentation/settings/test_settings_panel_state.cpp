/*
 * QtTest checks that SettingsPanelState and AdminPanelState turn one MailState snapshot into the
 * figures, flags and list models a settings panel binds to. settingsState builds a user snapshot
 * with a quota, a PRO subscription, two plans and six storage files, and adminState adds a
 * dashboard, statistics, companies, domains and an audit filter on top of it. The tests call
 * apply() repeatedly on the same panel and use QSignalSpy to pin that each change signal fires
 * only when its group of values differs.
 */
#include "admin_panel_state.h"
#include "application/mail_state.h"
#include "settings_panel_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

MailState settingsState()
{
    MailState state;
    // The panels report usedPercent as stored (90.4); the test's 90.4 shows it is not recomputed
    // from the byte counts, which give about 90.0.
    state.storageQuota = StorageQuota{
        .usedBytes = 966367641, .quotaBytes = 1073741824, .remainingBytes = 107374183, .usedPercent = 90.4};
    state.subscription = BillingSubscription{};
    state.subscription->plan = u"PRO"_s;
    state.billingPlans = {BillingPlanItem{u"FREE"_s, u"Free"_s, 0, 1073741824},
                          BillingPlanItem{u"PRO"_s, u"Pro"_s, 999, 10737418240}};
    for (int i = 1; i <= 6; ++i) {
        StorageFileItem file;
        file.id = u"f"_s + QString::number(i);
        state.storageFiles.append(file);
    }
    state.unreadNotificationCount = 2;
    return state;
}

MailState adminState()
{
    MailState state = settingsState();
    state.dashboard = AdminDashboard{.users = 3, .mailAccounts = 4, .emails = 5, .scamReports = 6};
    state.scamStats = ScamStatistics{.totalReports = 6,
                                     .analyzedEmails = 20,
                                     .senderReputationRecords = 7,
                                     .domainReputationRecords = 2,
                                     .riskBuckets = {RiskBucket{u"HIGH"_s, 1}, RiskBucket{u"LOW"_s, 3}}};
    state.verifiedCompanies = {VerifiedCompanyItem{.id = u"a"_s, .verified = true},
                               VerifiedCompanyItem{.id = u"b"_s, .verified = false}};
    state.trustedDomains = {TrustedDomainItem{u"t"_s, u"x.example"_s, u"X"_s}};
    state.auditLogActionFilter = u"LOGIN"_s;
    return state;
}

} // namespace

class TestSettingsPanelState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cardsFollowTheState();
    void cardsWithoutDataAreHidden();
    void groupsNotifyOnlyOnChange();
    void syncingAccountAndCurrentPlan();
    void administrationNeedsADashboard_data();
    void administrationNeedsADashboard();
    void adminFigures();
};

void TestSettingsPanelState::cardsFollowTheState()
{
    SettingsPanelState panel;
    panel.apply(settingsState());
    // Counts are exposed as doubles. storageFileCount counts all six files, while the storage list
    // model still caps its rows at 4.
    QCOMPARE(panel.storageFileCount(), 6.0);
    QCOMPARE(panel.storageFiles()->rowCount(), 4);
    QCOMPARE(panel.unreadNotificationCount(), 2.0);
    QVERIFY(panel.hasStorageQuota());
    QCOMPARE(panel.quotaUsedPercent(), 90.4);
    QVERIFY(panel.hasSubscription());
    // The plan code comes from the optional subscription set in settingsState.
    QCOMPARE(panel.subscriptionPlan(), u"PRO"_s);
}

void TestSettingsPanelState::cardsWithoutDataAreHidden()
{
    SettingsPanelState panel;
    // A default MailState has no quota, subscription or update info, so the matching flags are
    // false and downloadUrl is a null string.
    panel.apply(MailState{});
    QVERIFY(!panel.hasStorageQuota());
    QVERIFY(!panel.hasSubscription());
    QVERIFY(!panel.updateAvailable());
    QCOMPARE(panel.downloadUrl(), QString());

    MailState withUpdate;
    withUpdate.appUpdateInfo = AppUpdateInfo{};
    withUpdate.appUpdateInfo->updateAvailable = true;
    withUpdate.appUpdateInfo->latestVersion = u"1.2.0"_s;
    withUpdate.appUpdateInfo->downloadPageUrl = u"https://roruvidor.example/download"_s;
    // The update fields are read from appUpdateInfo once it is set; the test only requires
    // downloadUrl to be non-empty.
    panel.apply(withUpdate);
    QVERIFY(panel.updateAvailable());
    QCOMPARE(panel.latestVersion(), u"1.2.0"_s);
    QVERIFY(!panel.downloadUrl().isEmpty());
}

void TestSettingsPanelState::groupsNotifyOnlyOnChange()
{
    SettingsPanelState panel;
    panel.apply(settingsState());
    QSignalSpy quota(&panel, &SettingsPanelState::quotaChanged);
    QSignalSpy summary(&panel, &SettingsPanelState::summaryChanged);

    // Re-applying an identical state emits neither signal.
    panel.apply(settingsState());
    QCOMPARE(quota.count(), 0);
    QCOMPARE(summary.count(), 0);

    MailState next = settingsState();
    next.unreadNotificationCount = 5;
    // Changing only the unread count emits summaryChanged once and leaves quotaChanged silent.
    panel.apply(next);
    QCOMPARE(summary.count(), 1);
    QCOMPARE(quota.count(), 0);
    QCOMPARE(panel.unreadNotificationCount(), 5.0);
}

void TestSettingsPanelState::syncingAccountAndCurrentPlan()
{
    SettingsPanelState panel;
    MailState state = settingsState();
    // MailAccount fields are id, email and display name.
    state.accounts = {MailAccount{u"a1"_s, u"a@x"_s, u"A"_s}, MailAccount{u"a2"_s, u"b@x"_s, u"B"_s}};
    state.syncingAccountId = u"a2"_s;
    panel.apply(state);
    // Model references are taken once, so the later apply must update these same model objects for
    // the final check to see the cleared flag.
    const QAbstractItemModel &accounts = *panel.accounts();
    QCOMPARE(accounts.data(accounts.index(0, 0), AccountListModel::SyncingRole).toBool(), false);
    QCOMPARE(accounts.data(accounts.index(1, 0), AccountListModel::SyncingRole).toBool(), true);
    const QAbstractItemModel &plans = *panel.plans();
    // Row 1 is the PRO plan, matching the subscription, so it is the current plan.
    QCOMPARE(plans.data(plans.index(1, 0), BillingPlanListModel::CurrentRole).toBool(), true);

    // copyWith with clearSyncingAccount drops the syncing id, clearing the flag on account a2.
    panel.apply(state.copyWith({.clearSyncingAccount = true}));
    QCOMPARE(accounts.data(accounts.index(1, 0), AccountListModel::SyncingRole).toBool(), false);
}

void TestSettingsPanelState::administrationNeedsADashboard_data()
{
    QTest::addColumn<bool>("dashboard");
    QTest::addColumn<bool>("statistics");

    // The admin panel is available exactly when a dashboard exists; statistics alone do not make
    // it available, and the risk-bucket list is empty whenever statistics are missing.
    QTest::newRow("administrator") << true << true;
    QTest::newRow("dashboard without statistics") << true << false;
    QTest::newRow("user") << false << false;
    QTest::newRow("statistics without dashboard") << false << true;
}

void TestSettingsPanelState::administrationNeedsADashboard()
{
    QFETCH(bool, dashboard);
    QFETCH(bool, statistics);
    MailState state = adminState();
    if (!dashboard)
        state.dashboard.reset();
    if (!statistics)
        state.scamStats.reset();
    AdminPanelState admin;
    admin.apply(state);
    QCOMPARE(admin.available(), dashboard);
    QCOMPARE(admin.dashboard().isValid(), dashboard);
    QCOMPARE(admin.hasStatistics(), statistics);
    QCOMPARE(admin.riskBuckets()->rowCount(), statistics ? 2 : 0);
}

void TestSettingsPanelState::adminFigures()
{
    AdminPanelState admin;
    // The spy is attached before the first apply, so the initial change of the filter to LOGIN is
    // counted.
    QSignalSpy filter(&admin, &AdminPanelState::auditLogFilterChanged);
    admin.apply(adminState());
    // Only company a is verified, giving 1, and reputationRecords adds the sender (7) and domain
    // (2) records to give 9.
    QCOMPARE(admin.verifiedSenderCount(), 1.0);
    QCOMPARE(admin.trustedDomainCount(), 1.0);
    QCOMPARE(admin.reputationRecords(), 9.0);
    QCOMPARE(admin.storageUsedPercent(), 90.4);
    QCOMPARE(admin.totalReports(), 6.0);
    QCOMPARE(admin.auditLogActionFilter(), u"LOGIN"_s);
    QCOMPARE(filter.count(), 1);

    MailState withoutQuota = adminState();
    withoutQuota.storageQuota.reset();
    admin.apply(withoutQuota);
    // Without a quota the storage percentage falls back to 0, and re-applying the same audit
    // filter emits no further filter signal.
    QCOMPARE(admin.storageUsedPercent(), 0.0);
    QCOMPARE(filter.count(), 1);
}

QTEST_GUILESS_MAIN(TestSettingsPanelState)
#include "test_settings_panel_state.moc"
