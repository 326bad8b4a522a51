// The settings dashboard and the settings and administration actions.
#include "controller_fixture.h"
#include "task_outcome.h"

namespace {

// The ten requests a settings load sends, in the order the controller must issue them. Tests
// compare pendingNames against this list exactly, so reordering it changes what they expect. It
// also changes the order answerSettings resolves the requests in and the row names the data-driven
// failure test generates.
const QStringList settingsRequests{
    u"accounts"_s,          u"storageFiles"_s,  u"storageQuota"_s,
    u"billingPlans"_s,      u"subscription"_s,  u"trustedDomains"_s,
    u"verifiedCompanies"_s, u"notifications"_s, u"unreadNotificationCount"_s,
    u"scamReportHistory"_s,
};
// The six administration requests that follow the settings group for an administrator. answerAdmin
// resolves them in this order, and failedAdministrationRequestEmptiesAdministrationData makes one
// row per entry. administratorAsksSixMoreAtOnce shows they are still unsent until all ten settings
// requests have answered.
const QStringList adminRequests{
    u"adminDashboard"_s, u"operationsStatus"_s, u"scamStatistics"_s,
    u"adminUsers"_s,     u"auditLogs"_s,        u"adminScamReports"_s,
};

// The mailbox cached at the last run, shown without a session: no backend call is made at start.
MailControllerState &startCached(ControllerFixture &f, bool admin = false,
                                 const QList<MailAccount> &accounts = {})
{
    // Starts from a stored snapshot of two messages, so the controller has a mailbox to show
    // before any gateway call. The optional arguments only adjust the cached user and accounts.
    AppPreferencesSnapshot stored;
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // The admin flag on the cached user decides whether a settings load goes on to send the six
    // administration requests.
    stored.mailboxSnapshot->user.admin = admin;
    if (!accounts.isEmpty())
        stored.mailboxSnapshot->accounts = accounts;
    f.start(stored);
    // Clearing the store's call log after start means later saveMailboxSnapshot counts reflect
    // only what the test itself triggered, not the start-up.
    f.store.clearCalls();
    return *f.controller;
}

TrustedDomainItem trustedDomain(const QString &id, const QString &domain)
{
    // The company name is derived from the domain, so "bank.example" gives "Company of
    // bank.example". The tests compare only ids and domains.
    return TrustedDomainItem{id, domain, u"Company of "_s + domain};
}

VerifiedCompanyItem verifiedCompany(const QString &id, const QString &domain)
{
    VerifiedCompanyItem item;
    item.id = id;
    item.domain = domain;
    item.companyName = u"Company of "_s + domain;
    item.verified = true;
    return item;
}

StorageFileItem storageFile(const QString &id, const QString &name)
{
    StorageFileItem file;
    file.id = id;
    file.fileName = name;
    file.fileSize = 4096;
    return file;
}

// The default PENDING status matches the filter the administration queue is fetched with. It is
// also the status reviewKeepsReportInQueue expects the user's own report to keep.
ScamReportEvidence report(const QString &id, const QString &status = u"PENDING"_s)
{
    ScamReportEvidence evidence;
    evidence.id = id;
    evidence.subject = u"Report "_s + id;
    evidence.status = status;
    return evidence;
}

NotificationItem notification(const QString &id, bool read)
{
    NotificationItem item;
    item.id = id;
    item.title = u"Notice "_s + id;
    item.read = read;
    return item;
}

// Only usedBytes is set; quotaBytes keeps its default unless a test sets it, as
// upgradeSubscription does.
StorageQuota quota(qint64 used)
{
    StorageQuota quota;
    quota.usedBytes = used;
    return quota;
}

// What the ten settings requests answer, unless a test says otherwise.
struct SettingsAnswers
{
    // Default file name expected in storageFiles' download arguments and notices. Reload tests
    // pass "contract-2.pdf" to tell freshly applied data from data kept from an earlier load.
    QString fileName = u"contract.pdf"_s;
    QList<TrustedDomainItem> trustedDomains{trustedDomain(u"t1"_s, u"bank.example"_s)};
    QList<VerifiedCompanyItem> verifiedCompanies{verifiedCompany(u"v1"_s, u"shop.example"_s)};
    // This request fails instead.
    QString failing{};
};

// Answers the ten settings requests, in reverse order to show that the order does not matter.
void answerSettings(FakeMailApiGateway &gateway, const SettingsAnswers &answers = {})
{
    // Iterates the constant list backwards with const reverse iterators, so the shared list is
    // left untouched. Each name is answered exactly once.
    for (auto it = settingsRequests.crbegin(); it != settingsRequests.crend(); ++it) {
        const QString &name = *it;
        // The failure check comes before the per-name branches, so a request named in `failing`
        // fails instead of receiving its normal answer.
        if (name == answers.failing)
            gateway.fail(name, FakeMailApiGateway::statusError(500));
        else if (name == u"accounts"_s)
            gateway.resolve(name, QList<MailAccount>{Sample::account(u"acc-1"_s),
                                                     Sample::account(u"acc-2"_s, u"two@example.com"_s)});
        else if (name == u"storageFiles"_s)
            gateway.resolve(name, QList<StorageFileItem>{storageFile(u"f1"_s, answers.fileName)});
        else if (name == u"storageQuota"_s)
            gateway.resolve(name, quota(4096));
        else if (name == u"billingPlans"_s)
            gateway.resolve(name, QList<BillingPlanItem>{BillingPlanItem(),
                                                         BillingPlanItem{u"PRO"_s, u"Pro"_s, 900, 10}});
        else if (name == u"subscription"_s)
            gateway.resolve(name, BillingSubscription());
        else if (name == u"trustedDomains"_s)
            gateway.resolve(name, answers.trustedDomains);
        else if (name == u"verifiedCompanies"_s)
            gateway.resolve(name, answers.verifiedCompanies);
        else if (name == u"notifications"_s)
            gateway.resolve(
                name, QList<NotificationItem>{notification(u"n1"_s, false), notification(u"n2"_s, false)});
        else if (name == u"unreadNotificationCount"_s)
            gateway.resolve<qint64>(name, 2);
        else if (name == u"scamReportHistory"_s)
            gateway.resolve(name, QList<ScamReportEvidence>{report(u"own-1"_s)});
    }
}

// Answers the six administration requests; the one named `failing` fails.
void answerAdmin(FakeMailApiGateway &gateway, const QString &failing = {})
{
    // Unlike answerSettings, this resolves in the order the requests were sent.
    for (const QString &name : adminRequests) {
        if (name == failing) {
            // One 403 with a message stands in for any refused administration request. The failure
            // test shows that a single such refusal empties all administration data, not just the
            // failed field.
            gateway.fail(name, FakeMailApiGateway::statusError(403, u"Administrators only"_s));
            continue;
        }
        if (name == u"adminDashboard"_s) {
            AdminDashboard dashboard;
            // users = 12 is the value read back to prove the dashboard came from this answer and,
            // in failedSettingsRequestKeepsPreviousData, that it survived a later failed round.
            dashboard.users = 12;
            gateway.resolve(name, dashboard);
        } else if (name == u"operationsStatus"_s) {
            OperationsStatus status;
            status.status = u"UP"_s;
            gateway.resolve(name, status);
        } else if (name == u"scamStatistics"_s) {
            gateway.resolve(name, ScamStatistics());
        } else if (name == u"adminUsers"_s) {
            gateway.resolve(name, QList<AdminUserItem>{AdminUserItem{u"a@example.com"_s, u"A"_s, u"en"_s}});
        } else if (name == u"auditLogs"_s) {
            AuditLogItem log;
            log.action = u"LOGIN"_s;
            gateway.resolve(name, QList<AuditLogItem>{log});
        } else if (name == u"adminScamReports"_s) {
            gateway.resolve(name, QList<ScamReportEvidence>{report(u"queue-1"_s)});
        }
    }
}

} // namespace

// Qt Test suite that drives MailControllerState through ControllerFixture's fake gateway and
// in-memory preferences store. Every slot builds its own fixture, so no state crosses tests.
// Gateway answers are given by hand, so each test decides when, in what order and how each request
// completes.
class TestControllerSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsFolderAsksTenThingsAtOnce();
    void administratorAsksSixMoreAtOnce();
    // Each _data slot supplies rows to the test slot of the same name, which reads them back with
    // QFETCH.
    void failedAdministrationRequestEmptiesAdministrationData_data();
    void failedAdministrationRequestEmptiesAdministrationData();
    void failedSettingsRequestKeepsPreviousData_data();
    void failedSettingsRequestKeepsPreviousData();
    void auditFilterIsTrimmedAndSent();
    void dashboardAnsweringAfterFolderChangeKeepsTheList();

    void savingReplacesEntryOfSameDomainOrId_data();
    void savingReplacesEntryOfSameDomainOrId();
    void savingWithoutDomainOrCompanyIsRefused_data();
    void savingWithoutDomainOrCompanyIsRefused();
    void trustListFailures_data();
    void trustListFailures();
    void removingTrustEntries();

    void removingLastAccountClearsMailboxAndSnapshot();
    void removingAccountReloads_data();
    void removingAccountReloads();
    void removingAccountFailure();

    void connectingAccountStartsLinkedSignIn_data();
    void connectingAccountStartsLinkedSignIn();
    void connectingAccountFailureKeepsSession();

    void storageFiles_data();
    void storageFiles();
    void upgradeSubscription();
    void upgradeSubscriptionFailure();
    void reviewKeepsReportInQueue_data();
    void reviewKeepsReportInQueue();
    void reviewFailure();
    void notificationReadRecountsUnread();
    void notificationReadFailureIsSilent();
};

void TestControllerSettings::settingsFolderAsksTenThingsAtOnce()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // Audit filters typed earlier mean nothing to a user who is not an administrator.
    const auto filter = watch(controller.filterAuditLogs(u"LOGIN"_s, u"me@example.com"_s));
    // Answering the settings group alone finishes filterAuditLogs here, because a
    // non-administrator gets no administration round.
    answerSettings(f.gateway);
    QVERIFY(filter->finished);
    // Both filters end up empty, so a non-administrator never keeps audit filters across loads.
    QVERIFY(f.state().auditLogActionFilter.isEmpty() && f.state().auditLogUserEmailFilter.isEmpty());
    // Clearing the gateway log means pendingNames below lists only the requests sent by the folder
    // switch.
    f.gateway.clearCalls();

    const auto outcome = watch(controller.selectFolder(MailFolder::settings));

    // loading is raised synchronously, before any request is answered.
    QVERIFY(f.state().loading);
    // All ten requests are pending at once, before any answer, so they are sent together rather
    // than one after another.
    QCOMPARE(f.gateway.pendingNames(), settingsRequests);
    answerSettings(f.gateway);

    QVERIFY(outcome->finished);
    // A user who is not an administrator is asked nothing more.
    QCOMPARE(f.gateway.pendingCount(), 0);
    const MailState &state = f.state();
    QVERIFY(!state.loading);
    QVERIFY(!state.error);
    QCOMPARE(state.folder, MailFolder::settings);
    // The settings folder shows no messages and no selection, even though the cached mailbox held
    // two messages.
    QVERIFY(state.messages.isEmpty());
    QVERIFY(!state.selected);
    QCOMPARE(state.accounts.size(), 2);
    QCOMPARE(state.storageFiles.constFirst().id, u"f1"_s);
    QCOMPARE(state.storageQuota->usedBytes, 4096);
    QCOMPARE(state.billingPlans.size(), 2);
    QVERIFY(state.subscription);
    QCOMPARE(state.trustedDomains.constFirst().domain, u"bank.example"_s);
    QCOMPARE(state.verifiedCompanies.constFirst().domain, u"shop.example"_s);
    QCOMPARE(state.notifications.size(), 2);
    QCOMPARE(state.unreadNotificationCount, 2);
    // The user's own reports are shown to every user.
    QCOMPARE(state.scamReportHistory.size(), 1);
    // With no administrator flag every administration field stays empty, even after a full
    // settings load.
    QVERIFY(!state.dashboard && !state.operationsStatus && !state.scamStats);
    QVERIFY(state.adminUsers.isEmpty() && state.auditLogs.isEmpty() && state.adminScamReports.isEmpty());
    // The settings panel is not cached.
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::saveMailboxSnapshot), 0);
}

void TestControllerSettings::administratorAsksSixMoreAtOnce()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);
    const auto filter = watch(controller.filterAuditLogs(u" LOGIN "_s, u" admin@example.com"_s));
    QCOMPARE(f.state().auditLogActionFilter, u"LOGIN"_s);

    answerSettings(f.gateway);
    // Still unfinished after the settings group, because the outcome waits for the administration
    // round as well.
    QVERIFY(!filter->finished);
    QCOMPARE(f.gateway.pendingNames(), adminRequests);
    // The audit log request carries the trimmed filters as its arguments.
    QCOMPARE(f.gateway.pendingArguments(u"auditLogs"_s), QVariantList({u"LOGIN"_s, u"admin@example.com"_s}));
    // The administration scam queue is fetched with the PENDING status.
    QCOMPARE(f.gateway.pendingArguments(u"adminScamReports"_s), QVariantList{u"PENDING"_s});
    answerAdmin(f.gateway);

    QVERIFY(filter->finished);
    const MailState &state = f.state();
    QCOMPARE(state.dashboard->users, 12);
    QCOMPARE(state.operationsStatus->status, u"UP"_s);
    QVERIFY(state.scamStats);
    QCOMPARE(state.adminUsers.size(), 1);
    QCOMPARE(state.auditLogs.size(), 1);
    QCOMPARE(state.adminScamReports.constFirst().id, u"queue-1"_s);
    // The user's own history (own-1) and the administration queue (queue-1) are held in separate
    // lists.
    QCOMPARE(state.scamReportHistory.constFirst().id, u"own-1"_s);
    QCOMPARE(state.auditLogActionFilter, u"LOGIN"_s);
    QCOMPARE(state.auditLogUserEmailFilter, u"admin@example.com"_s);
    QVERIFY(!state.error);
}

void TestControllerSettings::failedAdministrationRequestEmptiesAdministrationData_data()
{
    QTest::addColumn<QString>("failing");
    // toUtf8().constData() turns each request name into the char pointer QTest::newRow needs for
    // the row name.
    for (const QString &name : adminRequests)
        QTest::newRow(name.toUtf8().constData()) << name;
}

void TestControllerSettings::failedAdministrationRequestEmptiesAdministrationData()
{
    QFETCH(QString, failing);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);
    // A first load fills the administration data.
    auto outcome = watch(controller.filterAuditLogs(u"LOGIN"_s, u"a@example.com"_s));
    answerSettings(f.gateway);
    answerAdmin(f.gateway);
    QVERIFY(outcome->finished && f.state().dashboard && !f.state().adminUsers.isEmpty());

    // loadSettings reloads the panel without changing folder.
    outcome = watch(controller.loadSettings());
    // The designated initialiser changes only the file name; the other answers keep their
    // defaults.
    answerSettings(f.gateway, {.fileName = u"contract-2.pdf"_s});
    answerAdmin(f.gateway, failing);

    QVERIFY(outcome->finished);
    const MailState &state = f.state();
    // Whichever of the six requests failed, every administration field is emptied, not only the
    // one that failed.
    QVERIFY(!state.dashboard && !state.operationsStatus && !state.scamStats);
    QVERIFY(state.adminUsers.isEmpty());
    QVERIFY(state.auditLogs.isEmpty());
    QVERIFY(state.adminScamReports.isEmpty());
    // The audit filters are reset along with the administration data.
    QVERIFY(state.auditLogActionFilter.isEmpty());
    QVERIFY(state.auditLogUserEmailFilter.isEmpty());
    // The settings themselves are shown, without any feedback.
    QVERIFY(!state.error);
    QVERIFY(!state.loading);
    // contract-2.pdf shows the settings group of this reload was applied despite the
    // administration failure.
    QCOMPARE(state.storageFiles.constFirst().fileName, u"contract-2.pdf"_s);
    QCOMPARE(state.scamReportHistory.size(), 1);
}

void TestControllerSettings::failedSettingsRequestKeepsPreviousData_data()
{
    QTest::addColumn<QString>("failing");
    for (const QString &name : settingsRequests)
        QTest::newRow(name.toUtf8().constData()) << name;
}

void TestControllerSettings::failedSettingsRequestKeepsPreviousData()
{
    QFETCH(QString, failing);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);
    // The first round fills both the settings and the administration data that the failed round
    // must leave alone.
    auto outcome = watch(controller.selectFolder(MailFolder::settings));
    answerSettings(f.gateway);
    answerAdmin(f.gateway);
    QVERIFY(outcome->finished);
    f.gateway.clearCalls();

    outcome = watch(controller.selectFolder(MailFolder::settings));
    // One request of the second round fails while the file name changes. This shows whether any
    // answer from the failed round is applied.
    answerSettings(f.gateway, {.fileName = u"contract-2.pdf"_s, .failing = failing});

    QVERIFY(outcome->finished);
    // No administration request follows a failed group.
    QCOMPARE(f.gateway.callCount(u"adminDashboard"_s), 0);
    const MailState &state = f.state();
    QVERIFY(!state.loading);
    QCOMPARE(kindOf(state.error), AppFeedbackKind::unableToLoadSettings);
    // When another request failed, the storage files still show contract.pdf from the first load.
    // Successful answers in a failed round are therefore not applied.
    QCOMPARE(state.storageFiles.constFirst().fileName, u"contract.pdf"_s);
    // Administration data from the first round stays too, unlike a failed administration round,
    // which empties it.
    QCOMPARE(state.dashboard->users, 12);
    QCOMPARE(state.adminUsers.size(), 1);
}

void TestControllerSettings::auditFilterIsTrimmedAndSent()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);
    // The tab and spaces around the action are trimmed; the empty email stays a null QString.
    const auto outcome = watch(controller.filterAuditLogs(u"  DELETE_ACCOUNT\t"_s, QString()));
    QCOMPARE(f.state().auditLogActionFilter, u"DELETE_ACCOUNT"_s);
    QCOMPARE(f.state().auditLogUserEmailFilter, QString());
    answerSettings(f.gateway);
    // The null email is sent as it is, next to the trimmed action.
    QCOMPARE(f.gateway.pendingArguments(u"auditLogs"_s), QVariantList({u"DELETE_ACCOUNT"_s, QString()}));
    answerAdmin(f.gateway);
    QVERIFY(outcome->finished);
}

void TestControllerSettings::dashboardAnsweringAfterFolderChangeKeepsTheList()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // The settings requests stay pending while the folder changes.
    const auto settings = watch(controller.selectFolder(MailFolder::settings));
    // The user goes back to the inbox before the dashboard has answered.
    const auto inbox = watch(controller.selectFolder(MailFolder::inbox));
    // The inbox finishes on its own page answer while all ten settings requests are still
    // outstanding.
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m9"_s)}));
    QVERIFY(inbox->finished);

    // The settings answers arrive late, after the user has left the folder.
    answerSettings(f.gateway);
    QVERIFY(settings->finished);
    // Late settings answers neither switch the folder back nor replace the inbox messages or
    // loading flag.
    QCOMPARE(f.state().folder, MailFolder::inbox);
    QCOMPARE(ids(f.state().messages), QStringList{u"m9"_s});
    // The first message of the new inbox page is selected.
    QCOMPARE(selectedId(f.state()), u"m9"_s);
    QVERIFY(!f.state().loading);
    // The settings records are still taken.
    QCOMPARE(f.state().accounts.size(), 2);
    QCOMPARE(f.state().storageFiles.size(), 1);
}

void TestControllerSettings::savingReplacesEntryOfSameDomainOrId_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("storedId");
    QTest::addColumn<QString>("storedDomain");
    QTest::addColumn<QStringList>("expectedIds");

    // Present: a (bank.example), b (shop.example), c (mail.example).
    QTest::newRow("trusted, same domain under another id")
        << false << u"new"_s << u"shop.example"_s << QStringList{u"new"_s, u"a"_s, u"c"_s};
    // Domains match regardless of letter case, so "Shop.Example" replaces b just as "shop.example"
    // does.
    QTest::newRow("trusted, same domain in other case")
        << false << u"new"_s << u"Shop.Example"_s << QStringList{u"new"_s, u"a"_s, u"c"_s};
    // A matching id replaces an entry even when the domain differs. The stored entry goes first
    // and the rest keep their order: saving c as post.example gives c, a, b.
    QTest::newRow("trusted, same id with a new domain")
        << false << u"c"_s << u"post.example"_s << QStringList{u"c"_s, u"a"_s, u"b"_s};
    // With no id or domain match, the stored entry is put in front of the three existing ones.
    QTest::newRow("trusted, new entry")
        << false << u"new"_s << u"new.example"_s << QStringList{u"new"_s, u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("company, same domain under another id")
        << true << u"new"_s << u"shop.example"_s << QStringList{u"new"_s, u"a"_s, u"c"_s};
    QTest::newRow("company, new entry")
        << true << u"new"_s << u"new.example"_s << QStringList{u"new"_s, u"a"_s, u"b"_s, u"c"_s};
}

void TestControllerSettings::savingReplacesEntryOfSameDomainOrId()
{
    QFETCH(bool, company);
    QFETCH(QString, storedId);
    QFETCH(QString, storedDomain);
    QFETCH(QStringList, expectedIds);
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // The load fills both lists with the three entries a, b and c before saving.
    const auto load = watch(controller.loadSettings());
    SettingsAnswers present;
    present.trustedDomains = {trustedDomain(u"a"_s, u"bank.example"_s),
                              trustedDomain(u"b"_s, u"shop.example"_s),
                              trustedDomain(u"c"_s, u"mail.example"_s)};
    present.verifiedCompanies = {verifiedCompany(u"a"_s, u"bank.example"_s),
                                 verifiedCompany(u"b"_s, u"shop.example"_s),
                                 verifiedCompany(u"c"_s, u"mail.example"_s)};
    answerSettings(f.gateway, present);
    QVERIFY(load->finished);
    QCOMPARE(f.state().trustedDomains.size(), 3);

    std::shared_ptr<TaskOutcome<void>> outcome;
    QStringList ids;
    if (company) {
        outcome =
            watch(controller.saveVerifiedCompany(u"Berlin"_s, u"Shop GmbH"_s, u"DE"_s, u" shop.example "_s,
                                                 QDateTime(QDate(2001, 2, 3), QTime()), true));
        QCOMPARE(f.gateway.pendingArguments(u"saveVerifiedCompany"_s),
                 QVariantList({u"Berlin"_s, u"Shop GmbH"_s, u"DE"_s, u" shop.example "_s,
                               QDateTime(QDate(2001, 2, 3), QTime()), true}));
        // The entry returned by the backend, not the typed text, decides what is replaced and what
        // is shown.
        f.gateway.resolve(u"saveVerifiedCompany"_s, verifiedCompany(storedId, storedDomain));
        for (const VerifiedCompanyItem &item : f.state().verifiedCompanies)
            ids.append(item.id);
        QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::verifiedCompanySaved);
    } else {
        outcome = watch(controller.saveTrustedDomain(u" shop.example "_s, u"Shop"_s));
        // The texts go as typed; the backend normalises them.
        QCOMPARE(f.gateway.pendingArguments(u"saveTrustedDomain"_s),
                 QVariantList({u" shop.example "_s, u"Shop"_s}));
        f.gateway.resolve(u"saveTrustedDomain"_s, trustedDomain(storedId, storedDomain));
        for (const TrustedDomainItem &item : f.state().trustedDomains)
            ids.append(item.id);
        QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::trustedDomainSaved);
    }
    QVERIFY(outcome->finished);
    QCOMPARE(ids, expectedIds);
    // The notice names the domain of the stored entry, which can differ from what was typed.
    QCOMPARE(f.state().notice->parameter(u"domain"_s), storedDomain);
}

void TestControllerSettings::savingWithoutDomainOrCompanyIsRefused_data()
{
    QTest::addColumn<bool>("company");
    QTest::addColumn<QString>("domain");
    QTest::addColumn<QString>("companyName");
    QTest::newRow("trusted, empty domain") << false << QString() << u"Bank"_s;
    QTest::newRow("trusted, spaces only company") << false << u"bank.example"_s << u"  "_s;
    // A domain of only spaces and a tab counts as missing, just like an empty one.
    QTest::newRow("company, spaces only domain") << true << u" \t "_s << u"Bank"_s;
    QTest::newRow("company, empty company") << true << u"bank.example"_s << QString();
}

void TestControllerSettings::savingWithoutDomainOrCompanyIsRefused()
{
    QFETCH(bool, company);
    QFETCH(QString, domain);
    QFETCH(QString, companyName);
    ControllerFixture f;
    MailControllerState &controller = startCached(f);

    // Both branches yield the same shared TaskOutcome type, so one variable serves either save.
    const auto outcome = company ? watch(controller.saveVerifiedCompany(QString(), companyName, QString(),
                                                                        domain, std::nullopt, false))
                                 : watch(controller.saveTrustedDomain(domain, companyName));
    QVERIFY(outcome->finished);
    // The refusal happens before any request is sent.
    QVERIFY(f.gateway.calls().isEmpty());
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::domainAndCompanyRequired);
}

void TestControllerSettings::trustListFailures_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<AppFeedbackKind>("error");
    QTest::newRow("save trusted") << u"saveTrustedDomain"_s << AppFeedbackKind::unableToSaveTrustedDomain;
    QTest::newRow("remove trusted") << u"deleteTrustedDomain"_s
                                    << AppFeedbackKind::unableToRemoveTrustedDomain;
    QTest::newRow("save company") << u"saveVerifiedCompany"_s << AppFeedbackKind::unableToSaveVerifiedCompany;
    QTest::newRow("remove company") << u"deleteVerifiedCompany"_s
                                    << AppFeedbackKind::unableToRemoveVerifiedCompany;
}

void TestControllerSettings::trustListFailures()
{
    QFETCH(QString, call);
    QFETCH(AppFeedbackKind, error);
    ControllerFixture f;
    MailControllerState &controller = startCached(f);

    std::shared_ptr<TaskOutcome<void>> outcome;
    if (call == u"saveTrustedDomain"_s)
        outcome = watch(controller.saveTrustedDomain(u"bank.example"_s, u"Bank"_s));
    else if (call == u"deleteTrustedDomain"_s)
        outcome = watch(controller.deleteTrustedDomain(trustedDomain(u"t1"_s, u"bank.example"_s)));
    else if (call == u"saveVerifiedCompany"_s)
        outcome =
            watch(controller.saveVerifiedCompany({}, u"Bank"_s, {}, u"bank.example"_s, std::nullopt, true));
    else
        outcome = watch(controller.deleteVerifiedCompany(verifiedCompany(u"v1"_s, u"bank.example"_s)));
    // Whichever call the row names fails with 409. The other three calls are never made.
    f.gateway.fail(call, FakeMailApiGateway::statusError(409, u"Duplicate"_s));

    QVERIFY(outcome->finished);
    // The outcome itself finishes without error; the failure shows only as feedback in the state,
    // with no notice.
    QVERIFY(!outcome->error);
    QCOMPARE(kindOf(f.state().error), error);
    QVERIFY(!f.state().notice);
}

void TestControllerSettings::removingTrustEntries()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // The lists are built by successful saves here rather than by a settings load.
    auto outcome = watch(controller.saveTrustedDomain(u"bank.example"_s, u"Bank"_s));
    f.gateway.resolve(u"saveTrustedDomain"_s, trustedDomain(u"t1"_s, u"bank.example"_s));
    outcome = watch(controller.saveTrustedDomain(u"shop.example"_s, u"Shop"_s));
    f.gateway.resolve(u"saveTrustedDomain"_s, trustedDomain(u"t2"_s, u"shop.example"_s));
    outcome = watch(controller.saveVerifiedCompany({}, u"Bank"_s, {}, u"bank.example"_s, std::nullopt, true));
    f.gateway.resolve(u"saveVerifiedCompany"_s, verifiedCompany(u"v1"_s, u"bank.example"_s));

    outcome = watch(controller.deleteTrustedDomain(trustedDomain(u"t1"_s, u"bank.example"_s)));
    // Removing sends only the entry's id.
    QCOMPARE(f.gateway.pendingArguments(u"deleteTrustedDomain"_s), QVariantList{u"t1"_s});
    f.gateway.resolve(u"deleteTrustedDomain"_s);
    QVERIFY(outcome->finished);
    QCOMPARE(f.state().trustedDomains.size(), 1);
    // Only t1 is dropped; t2 stays as the sole trusted domain.
    QCOMPARE(f.state().trustedDomains.constFirst().id, u"t2"_s);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::trustedDomainRemoved);
    QCOMPARE(f.state().notice->parameter(u"domain"_s), u"bank.example"_s);

    outcome = watch(controller.deleteVerifiedCompany(verifiedCompany(u"v1"_s, u"bank.example"_s)));
    f.gateway.resolve(u"deleteVerifiedCompany"_s);
    // The single verified company is removed, leaving the list empty.
    QVERIFY(f.state().verifiedCompanies.isEmpty());
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::verifiedCompanyRemoved);
    QCOMPARE(f.state().notice->parameter(u"domain"_s), u"bank.example"_s);
}

void TestControllerSettings::removingLastAccountClearsMailboxAndSnapshot()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // Precondition: the cached mailbox was stored at start.
    QVERIFY(f.store.stored().mailboxSnapshot);

    // Sample::account() is the cached mailbox's only account, so deleting it leaves none.
    const auto outcome = watch(controller.deleteAccount(Sample::account()));
    QCOMPARE(f.gateway.pendingArguments(u"deleteAccount"_s), QVariantList{u"acc-1"_s});
    f.gateway.resolve(u"deleteAccount"_s);

    QVERIFY(outcome->finished);
    const MailState &state = f.state();
    QVERIFY(state.accounts.isEmpty());
    QVERIFY(state.messages.isEmpty());
    QVERIFY(!state.selected);
    // Paging is reset to page 0 of a total of 1.
    QCOMPARE(state.mailboxPage, 0);
    QCOMPARE(state.mailboxTotalPages, 1);
    QCOMPARE(kindOf(state.notice), AppFeedbackKind::removedAccount);
    QCOMPARE(state.notice->parameter(u"email"_s), u"me@example.com"_s);
    // Removing the last account also deletes the stored mailbox snapshot.
    QVERIFY(!f.store.stored().mailboxSnapshot);
    // Nothing is reloaded.
    QCOMPARE(f.gateway.callNames(), QStringList{u"deleteAccount"_s});
    QVERIFY(!state.loading);
}

void TestControllerSettings::removingAccountReloads_data()
{
    QTest::addColumn<bool>("inSettings");
    QTest::newRow("from the mailbox") << false;
    QTest::newRow("from the settings") << true;
}

void TestControllerSettings::removingAccountReloads()
{
    QFETCH(bool, inSettings);
    ControllerFixture f;
    // Two accounts, so one remains after the deletion and a reload follows.
    MailControllerState &controller = startCached(
        f, false, {Sample::account(u"acc-1"_s), Sample::account(u"acc-2"_s, u"two@example.com"_s)});
    if (inSettings) {
        const auto settings = watch(controller.selectFolder(MailFolder::settings));
        answerSettings(f.gateway);
        QVERIFY(settings->finished);
    }
    // The logs are cleared so the pending requests and store calls below come only from the
    // deletion.
    f.gateway.clearCalls();
    f.store.clearCalls();

    const auto outcome = watch(controller.deleteAccount(Sample::account(u"acc-2"_s, u"two@example.com"_s)));
    f.gateway.resolve(u"deleteAccount"_s);
    QCOMPARE(f.state().accounts.size(), 1);
    QCOMPARE(f.state().notice->parameter(u"email"_s), u"two@example.com"_s);
    if (inSettings) {
        // The settings are not cached; they are loaded again.
        QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::saveMailboxSnapshot), 0);
        QCOMPARE(f.gateway.pendingNames(), settingsRequests);
        answerSettings(f.gateway);
    } else {
        // From the mailbox, the stored snapshot is rewritten with the one remaining account.
        QCOMPARE(f.store.stored().mailboxSnapshot->accounts.size(), 1);
        QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
                 QVariantList({QVariant(), u"inbox"_s, QString(), 0}));
        f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m9"_s)}));
        QCOMPARE(ids(f.state().messages), QStringList{u"m9"_s});
    }
    QVERIFY(outcome->finished);
    QVERIFY(!f.state().error);
}

void TestControllerSettings::removingAccountFailure()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);

    const auto outcome = watch(controller.deleteAccount(Sample::account()));
    // A 500 on deleteAccount.
    f.gateway.fail(u"deleteAccount"_s, FakeMailApiGateway::statusError(500));

    QVERIFY(outcome->finished);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToDeleteAccount);
    // The error names the account that could not be removed.
    QCOMPARE(f.state().error->parameter(u"email"_s), u"me@example.com"_s);
    // Nothing is removed locally: the account, both cached messages and the stored snapshot all
    // stay.
    QCOMPARE(f.state().accounts.size(), 1);
    QCOMPARE(f.state().messages.size(), 2);
    QVERIFY(f.store.stored().mailboxSnapshot);
}

void TestControllerSettings::connectingAccountStartsLinkedSignIn_data()
{
    QTest::addColumn<QString>("authorizationUrl");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("awaited provider") << u"https://accounts.example/auth"_s << true;
    QTest::newRow("provider not awaited") << u"https://accounts.example/auth"_s << false;
    QTest::newRow("no page to open") << QString() << true;
}

void TestControllerSettings::connectingAccountStartsLinkedSignIn()
{
    QFETCH(QString, authorizationUrl);
    QFETCH(bool, enabled);
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    OAuthProviderOption option;
    option.id = u"google"_s;
    // The provider's enabled flag is what ends up in the launch request's awaitCompletion.
    option.enabled = enabled;

    const auto outcome = watch(controller.startOAuthAccountConnect(option));
    // loading stays raised while startOAuth is pending.
    QVERIFY(f.state().loading);
    // The provider id is sent first, together with two further fixed arguments.
    QCOMPARE(f.gateway.pendingArguments(u"startOAuth"_s), QVariantList({u"google"_s, u"en"_s, true}));
    f.gateway.resolve(u"startOAuth"_s, OAuthStartResult{u"state-7"_s, authorizationUrl, u"PW3R-9HZC"_s});

    QVERIFY(outcome->finished);
    QVERIFY(!f.state().loading);
    // The outcome's value is itself an optional launch request.
    const std::optional<OAuthLaunchRequest> &request = *outcome->value;
    // A launch request exists only when the answer carries a non-empty authorization URL.
    QCOMPARE(request.has_value(), !authorizationUrl.isEmpty());
    if (request) {
        QCOMPARE(request->state, u"state-7"_s);
        QCOMPARE(request->authorizationUrl, authorizationUrl);
        QCOMPARE(request->awaitCompletion, enabled);
        QCOMPARE(request->userCode, u"PW3R-9HZC"_s);
    }
}

void TestControllerSettings::connectingAccountFailureKeepsSession()
{
    ControllerFixture f;
    // Starts with a signed-in session held in the store, so the test can check it survives the
    // failure.
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QVERIFY(f.store.stored().session);

    const auto outcome = watch(controller.startOAuthAccountConnect(OAuthProviderOption()));
    // A 400 whose message has spaces around it.
    f.gateway.fail(u"startOAuth"_s, FakeMailApiGateway::statusError(400, u"  Provider disabled "_s));

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->value->has_value());
    QVERIFY(!f.state().loading);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToAddAccount);
    // The failure reason is trimmed of surrounding spaces.
    QCOMPARE(f.state().error->parameter(u"reason"_s), u"Provider disabled"_s);
    // A failed account connection keeps the user signed in and never clears the stored session.
    QVERIFY(f.state().authenticated);
    QVERIFY(f.store.stored().session);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 0);
}

void TestControllerSettings::storageFiles_data()
{
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<AppFeedbackKind>("feedback");
    QTest::newRow("delete") << false << false << AppFeedbackKind::storageFileDeleted;
    QTest::newRow("delete fails") << false << true << AppFeedbackKind::unableToDeleteStorageFile;
    QTest::newRow("download") << true << false << AppFeedbackKind::downloadPrepared;
    QTest::newRow("download fails") << true << true << AppFeedbackKind::unableToDownloadFile;
}

void TestControllerSettings::storageFiles()
{
    QFETCH(bool, download);
    QFETCH(bool, fails);
    QFETCH(AppFeedbackKind, feedback);
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    const auto load = watch(controller.loadSettings());
    answerSettings(f.gateway);
    QVERIFY(load->finished);
    // The file comes from the loaded list: id f1, named contract.pdf.
    const StorageFileItem file = f.state().storageFiles.constFirst();

    const QString call = download ? u"downloadStorageFile"_s : u"deleteStorageFile"_s;
    const auto outcome =
        watch(download ? controller.downloadStorageFile(file) : controller.deleteStorageFile(file));
    // Downloading sends the id and the file name; deleting sends only the id.
    const QVariantList expected = download ? QVariantList{u"f1"_s, u"contract.pdf"_s} : QVariantList{u"f1"_s};
    QCOMPARE(f.gateway.pendingArguments(call), expected);
    if (fails) {
        f.gateway.fail(call, FakeMailApiGateway::statusError(404));
    } else if (download) {
        f.gateway.resolve(call, u"/downloads/contract.pdf"_s);
    } else {
        // A successful delete is followed by a storageQuota refresh, answered here with zero used
        // bytes.
        f.gateway.resolve(call);
        if (!download)
            f.gateway.resolve(u"storageQuota"_s, quota(0));
    }

    QVERIFY(outcome->finished);
    // Failures are reported through error, successes through notice.
    const std::optional<AppFeedbackMessage> &message = fails ? f.state().error : f.state().notice;
    QVERIFY(message);
    QCOMPARE(kindOf(message), feedback);
    if (!fails)
        QCOMPARE(message->parameter(u"fileName"_s), u"contract.pdf"_s);
    // Only a successful delete removes the file and drops the quota to 0. Every other row keeps
    // the 4096 bytes from the load.
    const bool removed = !download && !fails;
    QCOMPARE(f.state().storageFiles.isEmpty(), removed);
    QCOMPARE(f.state().storageQuota->usedBytes, removed ? 0 : 4096);
}

void TestControllerSettings::upgradeSubscription()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // The quota is 10 shifted left by 30 bits, that is 10 × 1073741824 = 10737418240 bytes.
    const BillingPlanItem plan{u"PRO"_s, u"Pro"_s, 900, qint64(10) << 30};

    const auto outcome = watch(controller.upgradeSubscription(plan));
    // Only the plan code is sent.
    QCOMPARE(f.gateway.pendingArguments(u"upgradeSubscription"_s), QVariantList{u"PRO"_s});
    BillingSubscription subscription;
    subscription.plan = u"PRO"_s;
    subscription.storageQuotaBytes = plan.storageQuotaBytes;
    f.gateway.resolve(u"upgradeSubscription"_s, subscription);
    // After the upgrade answers, a storageQuota refresh is the only pending request.
    QCOMPARE(f.gateway.pendingNames(), QStringList{u"storageQuota"_s});
    StorageQuota larger = quota(100);
    larger.quotaBytes = plan.storageQuotaBytes;
    f.gateway.resolve(u"storageQuota"_s, larger);

    QVERIFY(outcome->finished);
    QCOMPARE(f.state().subscription->plan, u"PRO"_s);
    // The refreshed quota answer, not the subscription answer, supplies the quota size shown.
    QCOMPARE(f.state().storageQuota->quotaBytes, plan.storageQuotaBytes);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::subscriptionUpgraded);
    QCOMPARE(f.state().notice->parameter(u"plan"_s), u"PRO"_s);
}

void TestControllerSettings::upgradeSubscriptionFailure()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);

    const auto outcome = watch(controller.upgradeSubscription(BillingPlanItem()));
    f.gateway.fail(u"upgradeSubscription"_s, FakeMailApiGateway::statusError(402, u"Payment required"_s));

    QVERIFY(outcome->finished);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToUpgradeSubscription);
    // The cached start loaded no subscription, and the failure does not create one.
    QVERIFY(!f.state().subscription);
    QVERIFY(!f.state().notice);
}

void TestControllerSettings::reviewKeepsReportInQueue_data()
{
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("note");
    // Each decision is sent with its own fixed review note.
    QTest::newRow("confirmed") << u"CONFIRMED"_s << u"Confirmed phishing evidence"_s;
    QTest::newRow("dismissed") << u"DISMISSED"_s << u"Dismissed by reviewer"_s;
}

void TestControllerSettings::reviewKeepsReportInQueue()
{
    QFETCH(QString, decision);
    QFETCH(QString, note);
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);
    auto outcome = watch(controller.loadSettings());
    answerSettings(f.gateway);
    answerAdmin(f.gateway);
    QVERIFY(outcome->finished);
    // queue-1 comes from the administration answer given just above.
    const ScamReportEvidence queued = f.state().adminScamReports.constFirst();

    outcome = watch(controller.reviewScamReport(queued, decision));
    // The review sends the report id, the note and the decision, in that order.
    QCOMPARE(f.gateway.pendingArguments(u"reviewScamReport"_s), QVariantList({u"queue-1"_s, note, decision}));
    f.gateway.resolve(u"reviewScamReport"_s, report(u"queue-1"_s, decision));

    QVERIFY(outcome->finished);
    // The reviewed report stays in the queue with its new status rather than being removed.
    QCOMPARE(f.state().adminScamReports.size(), 1);
    QCOMPARE(f.state().adminScamReports.constFirst().status, decision);
    // The user's own reports hold other ids and stay as they were.
    QCOMPARE(f.state().scamReportHistory.constFirst().status, u"PENDING"_s);
    QVERIFY(!f.state().error);
}

void TestControllerSettings::reviewFailure()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f, true);

    const auto outcome = watch(controller.reviewScamReport(report(u"queue-1"_s), u"CONFIRMED"_s));
    // A 403 on reviewScamReport.
    f.gateway.fail(u"reviewScamReport"_s, FakeMailApiGateway::statusError(403));

    QVERIFY(outcome->finished);
    // A failed review is reported with the same feedback kind as a failed settings load.
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadSettings);
}

void TestControllerSettings::notificationReadRecountsUnread()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    auto outcome = watch(controller.loadSettings());
    answerSettings(f.gateway);
    QCOMPARE(f.state().unreadNotificationCount, 2);

    // Only the notification id is sent.
    outcome = watch(controller.markNotificationRead(f.state().notifications.constFirst()));
    QCOMPARE(f.gateway.pendingArguments(u"markNotificationRead"_s), QVariantList{u"n1"_s});
    f.gateway.resolve(u"markNotificationRead"_s, notification(u"n1"_s, true));

    QVERIFY(outcome->finished);
    QVERIFY(f.state().notifications.constFirst().read);
    // The unread count is recomputed from the list after the updated item replaces n1, going from
    // 2 to 1.
    QCOMPARE(f.state().unreadNotificationCount, 1);
}

void TestControllerSettings::notificationReadFailureIsSilent()
{
    ControllerFixture f;
    MailControllerState &controller = startCached(f);
    // The spy counts every stateChanged signal the controller publishes from here on.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    const auto outcome = watch(controller.markNotificationRead(notification(u"n1"_s, false)));
    f.gateway.fail(u"markNotificationRead"_s, FakeMailApiGateway::connectionError());

    QVERIFY(outcome->finished);
    QVERIFY(!outcome->error);
    // A connection failure here publishes no state change and leaves the outcome without an error.
    QCOMPARE(published.count(), 0);
}

// Runs the suite with a QCoreApplication instead of a GUI application. The moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_GUILESS_MAIN(TestControllerSettings)
#include "test_controller_settings.moc"
