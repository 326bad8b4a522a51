// MailState, feedback messages, start-up and the preferences of the controller.
#include "controller_fixture.h"
#include "task_outcome.h"

#include <QMetaEnum>

namespace {

bool sameFeedback(const std::optional<AppFeedbackMessage> &a, const std::optional<AppFeedbackMessage> &b)
{
    // Two optional messages match when both are absent, or when both are present with the same
    // content and the same serial. Two separately built messages of one kind with equal parameters
    // therefore do not match, because each construction gets its own serial.
    return a.has_value() == b.has_value() && (!a || (a->sameContentAs(*b) && a->serial() == b->serial()));
}

// Every field, in order.
bool sameFields(const MailState &a, const MailState &b)
{
    // Error and notice go through sameFeedback, so a copy only passes if it keeps each message's
    // serial and not just its content. Every other field relies on its own operator==.
    return a.locale == b.locale && a.initialized == b.initialized && a.loading == b.loading &&
           a.authenticated == b.authenticated && a.usingDemoData == b.usingDemoData && a.folder == b.folder &&
           a.searchKeyword == b.searchKeyword && a.filter == b.filter && a.mailboxPage == b.mailboxPage &&
           a.mailboxTotalPages == b.mailboxTotalPages && a.loadingMore == b.loadingMore && a.user == b.user &&
           a.accounts == b.accounts && a.storageFiles == b.storageFiles && a.storageQuota == b.storageQuota &&
           a.billingPlans == b.billingPlans && a.subscription == b.subscription &&
           a.trustedDomains == b.trustedDomains && a.verifiedCompanies == b.verifiedCompanies &&
           a.notifications == b.notifications && a.unreadNotificationCount == b.unreadNotificationCount &&
           a.adminUsers == b.adminUsers && a.auditLogs == b.auditLogs &&
           a.auditLogActionFilter == b.auditLogActionFilter &&
           a.auditLogUserEmailFilter == b.auditLogUserEmailFilter &&
           a.scamReportHistory == b.scamReportHistory && a.adminScamReports == b.adminScamReports &&
           a.messages == b.messages && a.selected == b.selected &&
           a.reputationInsight == b.reputationInsight && a.dashboard == b.dashboard &&
           a.operationsStatus == b.operationsStatus && a.scamStats == b.scamStats &&
           a.appUpdateInfo == b.appUpdateInfo && sameFeedback(a.error, b.error) &&
           sameFeedback(a.notice, b.notice) && a.recentRecipients == b.recentRecipients &&
           a.themePreference == b.themePreference && a.blockRemoteImages == b.blockRemoteImages &&
           a.confirmExternalLinks == b.confirmExternalLinks && a.syncingAccountId == b.syncingAccountId &&
           a.syncingAccountEmail == b.syncingAccountEmail && a.largeUpload == b.largeUpload &&
           a.oauthUserCode == b.oauthUserCode;
}

// A state with every clearable field filled.
MailState filledState()
{
    // Fills each field that a clear flag in MailStatePatch can empty, plus adminUsers, which
    // clearAdminData must leave alone. It also sets selected to m1, which later tests read back
    // through selectedId to show that fields outside a patch survive.
    MailState state;
    state.adminUsers = {AdminUserItem{u"admin@example.com"_s, u"Admin"_s, u"en"_s}};
    AuditLogItem log;
    log.action = u"LOGIN"_s;
    state.auditLogs = {log};
    state.auditLogActionFilter = u"LOGIN"_s;
    state.auditLogUserEmailFilter = u"me@example.com"_s;
    state.scamReportHistory = {ScamReportEvidence()};
    state.adminScamReports = {ScamReportEvidence()};
    state.dashboard = AdminDashboard();
    state.operationsStatus = OperationsStatus();
    state.scamStats = ScamStatistics();
    state.selected = Sample::message(u"m1"_s);
    state.reputationInsight = ReputationInsight();
    state.error = AppFeedbackMessage(AppFeedbackKind::unableToLoadSettings);
    state.notice = AppFeedbackMessage(AppFeedbackKind::connectedBackend);
    state.syncingAccountId = u"acc-1"_s;
    state.syncingAccountEmail = u"me@example.com"_s;
    state.largeUpload = UploadProgress{u"video.mp4"_s, 10, 100};
    state.oauthUserCode = u"KD7Q-M4XP"_s;
    return state;
}

} // namespace

// Registers std::exception_ptr with Qt's metatype system so QTest::addColumn and QFETCH can carry
// a ready-made exception in a data row of launchWithFailingBackendKeepsSessionAndCache.
Q_DECLARE_METATYPE(std::exception_ptr)

class TestControllerStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs every private slot as a test in declaration order. A slot with a _data twin runs
    // once per row that the twin adds.
    void initialStateHasTheDocumentedValues();
    void copyWithoutArgumentsKeepsEveryField();
    void copyWithKeepsFieldsNotGiven();
    void clearFlagWinsOverValue_data();
    void clearFlagWinsOverValue();
    void clearAdminDataKeepsAdminUsers();

    void feedbackSerialTellsEqualMessagesApart();
    void feedbackKindsKeepTheirIndex();

    void launchWithNothingStoredShowsLogin();
    void launchWithCacheOnlyShowsCachedMailbox();
    void launchWithCacheAndSessionRefreshesMailbox();
    void launchDoesNotWaitForTheCredentialStore_data();
    void launchDoesNotWaitForTheCredentialStore();
    void sessionReadAfterSignInIsIgnored();
    void launchWithRefusedSessionClearsStoredState_data();
    void launchWithRefusedSessionClearsStoredState();
    void launchWithFailingBackendKeepsSessionAndCache_data();
    void launchWithFailingBackendKeepsSessionAndCache();
    void launchRestoresCachedMessagesWhenAnswerIsEmpty();
    void launchWithSettingsSnapshotLoadsInbox();
    void storedPreferencesAreApplied_data();
    void storedPreferencesAreApplied();
    void unreadableStoreEndsStartupWithDefaults();

    void settersPublishAndStore();
    void failedPreferenceSaveKeepsValue();
    void localeChangeWithoutOpenMessageCallsNoBackend();
    void localeRefetchKeepsLastLanguage_data();
    void localeRefetchKeepsLastLanguage();
    void failedLocaleRefetchChangesNothing();

    void checkForUpdates_data();
    void checkForUpdates();
};

void TestControllerStartup::initialStateHasTheDocumentedValues()
{
    // A default-constructed MailState is the state before start-up, so these values are what the
    // screen shows before any stored preference or session is applied.
    const MailState state;
    QCOMPARE(state.languageCode(), u"en"_s);
    QVERIFY(!state.initialized);
    QVERIFY(!state.authenticated);
    QVERIFY(state.usingDemoData);
    QCOMPARE(state.folder, MailFolder::inbox);
    QCOMPARE(state.filter, MailFilter::all);
    QCOMPARE(state.mailboxPage, 0);
    QCOMPARE(state.mailboxTotalPages, 1);
    QCOMPARE(state.themePreference, AppThemePreference::system);
    QVERIFY(state.blockRemoteImages);
    QVERIFY(state.confirmExternalLinks);
    // Every optional that a clear flag or sign-in fills starts empty, so the first publication
    // shows no user, no selection and no feedback.
    QVERIFY(!state.user && !state.selected && !state.error && !state.notice && !state.syncingAccountId &&
            !state.oauthUserCode);
}

void TestControllerStartup::copyWithoutArgumentsKeepsEveryField()
{
    MailState state = filledState();
    // These fields are set on top of filledState so that fields no clear flag touches also differ
    // from their defaults. Otherwise an empty patch that reset them would still compare equal.
    state.locale = QLocale(QLocale::Chinese);
    state.messages = {Sample::message(u"m1"_s), Sample::message(u"m2"_s)};
    state.user = Sample::user();
    state.storageQuota = StorageQuota();
    state.recentRecipients = {u"bob@example.com"_s};
    // An empty patch must reproduce every field. That includes the serials of error and notice,
    // which sameFields checks through sameFeedback.
    QVERIFY(sameFields(state.copyWith({}), state));
}

void TestControllerStartup::copyWithKeepsFieldsNotGiven()
{
    const MailState state = filledState();
    // Designated initializers leave every other patch member unset, and copyWith must treat an
    // unset member as "keep the current value" rather than "clear".
    const MailState next = state.copyWith({.loading = true, .searchKeyword = u"invoice"_s});
    QVERIFY(next.loading);
    QCOMPARE(next.searchKeyword, u"invoice"_s);
    QCOMPARE(selectedId(next), u"m1"_s);
    QVERIFY(next.dashboard && next.reputationInsight && next.error && next.notice);
    // syncingAccountId is an optional string, so the expected value is wrapped to compare an
    // engaged optional holding acc-1, not a bare string.
    QCOMPARE(next.syncingAccountId, std::optional<QString>(u"acc-1"_s));
}

void TestControllerStartup::clearFlagWinsOverValue_data()
{
    // Each row's integer picks exactly one clear flag in the patch below, in the order clearError
    // = 0 through clearOAuthUserCode = 7.
    QTest::addColumn<int>("flag");
    QTest::newRow("clearError") << 0;
    QTest::newRow("clearNotice") << 1;
    QTest::newRow("clearSelected") << 2;
    QTest::newRow("clearReputation") << 3;
    QTest::newRow("clearAdminData") << 4;
    QTest::newRow("clearSyncingAccount") << 5;
    QTest::newRow("clearLargeUpload") << 6;
    QTest::newRow("clearOAuthUserCode") << 7;
}

void TestControllerStartup::clearFlagWinsOverValue()
{
    QFETCH(int, flag);
    AuditLogItem log;
    log.action = u"SEND"_s;
    // The patch supplies a new value for every clearable field and also raises one clear flag. For
    // that flag's fields the clear must win; for all others the new value must land.
    const MailStatePatch patch{
        .auditLogs = QList<AuditLogItem>{log},
        .selected = Sample::message(u"m2"_s),
        .reputationInsight = ReputationInsight(),
        .dashboard = AdminDashboard(),
        .error = AppFeedbackMessage(AppFeedbackKind::unableToSyncAccount),
        .notice = AppFeedbackMessage(AppFeedbackKind::draftSaved),
        .syncingAccountId = u"acc-2"_s,
        .syncingAccountEmail = u"two@example.com"_s,
        .largeUpload = UploadProgress{u"big.iso"_s, 1, 2},
        .oauthUserCode = u"PW3R-9HZC"_s,
        .clearError = flag == 0,
        .clearNotice = flag == 1,
        .clearSelected = flag == 2,
        .clearReputation = flag == 3,
        .clearAdminData = flag == 4,
        .clearSyncingAccount = flag == 5,
        .clearLargeUpload = flag == 6,
        .clearOAuthUserCode = flag == 7,
    };
    // Starting from filledState means a field that ends up empty can only have been cleared. It
    // cannot just have stayed at its default.
    const MailState next = filledState().copyWith(patch);

    QCOMPARE(next.error.has_value(), flag != 0);
    QCOMPARE(next.notice.has_value(), flag != 1);
    QCOMPARE(next.selected.has_value(), flag != 2);
    QCOMPARE(next.reputationInsight.has_value(), flag != 3);
    // The patch brings one audit log, so the list is empty only when clearAdminData (flag 4)
    // discards both the old logs and the patched-in one. For example, flag 2 keeps the SEND log
    // while the selection goes.
    QCOMPARE(next.auditLogs.isEmpty(), flag == 4);
    QCOMPARE(next.dashboard.has_value(), flag != 4);
    QCOMPARE(next.syncingAccountId.has_value(), flag != 5);
    // clearSyncingAccount empties both the id and the email together, so with flag 5 neither
    // survives even though the patch sets both.
    QCOMPARE(next.syncingAccountEmail.has_value(), flag != 5);
    QCOMPARE(next.largeUpload.has_value(), flag != 6);
    QCOMPARE(next.oauthUserCode.has_value(), flag != 7);
}

void TestControllerStartup::clearAdminDataKeepsAdminUsers()
{
    // Only the flag is given, so any field that changes here changed because of clearAdminData
    // alone.
    const MailState next = filledState().copyWith({.clearAdminData = true});
    // adminUsers is the one admin field that clearAdminData keeps: the single entry from
    // filledState is still there.
    QCOMPARE(next.adminUsers.size(), 1);
    QVERIFY(next.auditLogs.isEmpty());
    QVERIFY(next.auditLogActionFilter.isEmpty());
    QVERIFY(next.auditLogUserEmailFilter.isEmpty());
    QVERIFY(next.scamReportHistory.isEmpty());
    QVERIFY(next.adminScamReports.isEmpty());
    QVERIFY(!next.dashboard && !next.operationsStatus && !next.scamStats);
    // Everything else stays.
    QCOMPARE(selectedId(next), u"m1"_s);
    QVERIFY(next.error && next.notice && next.syncingAccountId);
}

void TestControllerStartup::feedbackSerialTellsEqualMessagesApart()
{
    // Two messages with the same kind and the same email parameter are built separately, so they
    // carry equal content but distinct serials.
    const AppFeedbackMessage first(AppFeedbackKind::removedAccount, {{u"email"_s, u"a@example.com"_s}});
    const AppFeedbackMessage second(AppFeedbackKind::removedAccount, {{u"email"_s, u"a@example.com"_s}});
    QVERIFY(first.sameContentAs(second));
    QVERIFY(first.serial() != second.serial());

    const AppFeedbackMessage copy = first;
    // Copying a message keeps its serial, which is what lets a publication of an unchanged state
    // still carry the same notice.
    QCOMPARE(copy.serial(), first.serial());
    // The copy published inside a new state is still the same message.
    const MailState state = MailState().copyWith({.notice = first});
    // A later copyWith that does not touch notice passes the message through with its serial
    // intact, so only a freshly built message counts as new.
    QCOMPARE(state.copyWith({.loading = true}).notice->serial(), first.serial());

    QCOMPARE(first.parameter(u"email"_s), u"a@example.com"_s);
    // An absent parameter name reads as an empty QString rather than failing.
    QCOMPARE(first.parameter(u"missing"_s), QString());
}

void TestControllerStartup::feedbackKindsKeepTheirIndex()
{
    const QMetaEnum kinds = QMetaEnum::fromType<AppFeedbackKind>();
    // The key count and these integer values are pinned, so inserting, removing or reordering an
    // AppFeedbackKind enumerator shifts them and fails this test.
    QCOMPARE(kinds.keyCount(), 41);
    QCOMPARE(int(AppFeedbackKind::connectedBackend), 0);
    QCOMPARE(int(AppFeedbackKind::unableToLoadFolder), 7);
    QCOMPARE(int(AppFeedbackKind::secureUploadReady), 15);
    QCOMPARE(int(AppFeedbackKind::accountSynced), 19);
    QCOMPARE(int(AppFeedbackKind::unableToCheckForUpdates), 37);
    QCOMPARE(int(AppFeedbackKind::largeAttachmentUploadCancelled), 38);
    QCOMPARE(int(AppFeedbackKind::actionFailed), 39);
    QCOMPARE(int(AppFeedbackKind::messageTooLarge), 40);
}

void TestControllerStartup::launchWithNothingStoredShowsLogin()
{
    // The fixture's store starts empty here, so there is neither a stored session nor a cached
    // mailbox.
    ControllerFixture f;
    f.start();
    QVERIFY(f.controller->startupFinished());
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().authenticated);
    QVERIFY(f.state().usingDemoData);
    // With no session there is nothing to refresh, so start-up finishes at once with the login
    // state and no backend call.
    QVERIFY(f.gateway.calls().isEmpty());
}

void TestControllerStartup::launchWithCacheOnlyShowsCachedMailbox()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    // The snapshot holds m1 and m2, sits in the spam folder and selects m2. No session is stored
    // beside it.
    stored.mailboxSnapshot =
        Sample::snapshot({Sample::message(u"m1"_s), Sample::message(u"m2"_s)}, MailFolder::spam, u"m2"_s);
    f.start(stored);

    QVERIFY(f.state().initialized);
    QVERIFY(f.state().authenticated);
    QVERIFY(!f.state().usingDemoData);
    QVERIFY(!f.state().loading);
    QCOMPARE(f.state().folder, MailFolder::spam);
    QCOMPARE(ids(f.state().messages), QStringList({u"m1"_s, u"m2"_s}));
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    // No page is fetched, so the page count of 3 can only come from the cached snapshot, as do the
    // folder, messages, selection and user.
    QCOMPARE(f.state().mailboxTotalPages, 3);
    QCOMPARE(f.state().user->email, u"me@example.com"_s);
    // Nothing is asked of the backend without a session.
    QVERIFY(f.gateway.calls().isEmpty());
}

void TestControllerStartup::launchWithCacheAndSessionRefreshesMailbox()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    // Both a session and a cached archive mailbox are stored, so start-up shows the cache and then
    // refreshes with the stored refresh token.
    stored.session = Sample::session(u"old-access"_s, u"old-refresh"_s);
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)}, MailFolder::archive);
    f.start(stored);

    // The cached mailbox is on screen while the session is refreshed.
    QVERIFY(f.state().authenticated);
    // Unlike the cache-only launch, initialized stays false and loading stays true while the
    // refresh is in flight, even though cached messages are already visible.
    QVERIFY(f.state().loading);
    QVERIFY(!f.state().initialized);
    QCOMPARE(ids(f.state().messages), QStringList{u"cached"_s});
    // Only the refresh token is sent. The stored access token is not used for anything until a new
    // one arrives.
    QCOMPARE(f.gateway.pendingArguments(u"refreshSession"_s), QVariantList{u"old-refresh"_s});

    f.gateway.resolve(u"refreshSession"_s, Sample::session(u"new-access"_s, u"new-refresh"_s));
    // The new session is stored before anything else is loaded.
    QCOMPARE(f.store.stored().session, Sample::session(u"new-access"_s, u"new-refresh"_s));
    // currentUser is asked with the new access token, so the refresh result must be applied before
    // the next request is built.
    QCOMPARE(f.gateway.pendingArguments(u"currentUser"_s), QVariantList{u"new-access"_s});
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    // The page request carries the new access token, the folder restored from the cache, an empty
    // string and page 0.
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({u"new-access"_s, u"archive"_s, QString(), 0}));
    // The page answers with two messages on page 0 of 2 pages, which replaces the cached message
    // and the cached page count.
    f.gateway.resolve(u"mailboxPage"_s,
                      Sample::page({Sample::message(u"fresh-1"_s), Sample::message(u"fresh-2"_s)}, 0, 2));

    QVERIFY(f.controller->startupFinished());
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().loading);
    QCOMPARE(f.state().folder, MailFolder::archive);
    QCOMPARE(ids(f.state().messages), QStringList({u"fresh-1"_s, u"fresh-2"_s}));
    // With nothing selected in the cache, the first fresh message becomes the selection.
    QCOMPARE(selectedId(f.state()), u"fresh-1"_s);
    QCOMPARE(f.state().mailboxTotalPages, 2);
    // The fresh page is written back to the store as the new mailbox snapshot, replacing the
    // cached one.
    QCOMPARE(ids(f.store.stored().mailboxSnapshot->messages), QStringList({u"fresh-1"_s, u"fresh-2"_s}));
    // A non-empty page needs no sync; the update check runs silently, then the reputation of the
    // selected message loads in the background.
    QCOMPARE(f.gateway.callNames(),
             QStringList({u"refreshSession"_s, u"currentUser"_s, u"accounts"_s, u"mailboxPage"_s,
                          u"appUpdateInfo"_s, u"senderReputation"_s, u"domainReputation"_s}));
    QVERIFY(!f.state().error && !f.state().notice);
}

void TestControllerStartup::launchDoesNotWaitForTheCredentialStore_data()
{
    // Rows run once with a cached mailbox and once without, while the session read is held in
    // both.
    QTest::addColumn<bool>("cached");
    QTest::newRow("cached mailbox") << true;
    QTest::newRow("nothing cached") << false;
}

// A credential store that has not answered (a session bus that never does) holds nothing on screen: the
// cached mailbox is there at once, or else the login page after a moment; the session is restored when it
// arrives.
void TestControllerStartup::launchDoesNotWaitForTheCredentialStore()
{
    QFETCH(bool, cached);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.locale = QLocale(QLocale::Chinese);
    stored.session = Sample::session(u"old-access"_s, u"old-refresh"_s);
    if (cached)
        stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    // Session reads are held pending, so the store never answers the session part until
    // releaseSessionReads. The other stored preferences still load.
    f.store.holdSessionReads();
    f.start(stored);

    // Exactly one session read was started and is still waiting.
    QCOMPARE(f.store.heldSessionReads(), 1);
    // The locale comes from the part of the store that does not wait on the session.
    QCOMPARE(f.state().languageCode(), u"zh"_s);
    QCOMPARE(f.state().authenticated, cached);
    QCOMPARE(ids(f.state().messages), cached ? QStringList{u"cached"_s} : QStringList{});
    // Without a cached mailbox the start-up screen stays a moment, then the login page shows.
    QVERIFY(!f.state().initialized);
    if (!cached)
        QTRY_VERIFY_WITH_TIMEOUT(f.state().initialized, 10'000);
    // Once start-up gives up waiting, the user counts as signed in only if a cached mailbox was
    // there to show.
    QVERIFY(!f.state().authenticated || cached);
    // Until the session arrives no request can be made, since the refresh needs the stored refresh
    // token.
    QVERIFY(f.gateway.calls().isEmpty());

    // Releasing the held read hands over the stored session, and from here the normal refresh
    // chain runs as in launchWithCacheAndSessionRefreshesMailbox.
    f.store.releaseSessionReads();
    QCOMPARE(f.gateway.pendingArguments(u"refreshSession"_s), QVariantList{u"old-refresh"_s});
    f.gateway.resolve(u"refreshSession"_s, Sample::session(u"new-access"_s, u"new-refresh"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"fresh"_s)}));
    QVERIFY(f.controller->startupFinished());
    QVERIFY(f.state().authenticated);
    QCOMPARE(ids(f.state().messages), QStringList{u"fresh"_s});
}

// The user signs in before the credential store answers: the stored session, older than that, is left.
void TestControllerStartup::sessionReadAfterSignInIsIgnored()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"old-access"_s, u"old-refresh"_s);
    f.store.holdSessionReads();
    f.start(stored);
    // The session read is held, so only the start-up timer can make initialized true here and show
    // the login page.
    QTRY_VERIFY_WITH_TIMEOUT(f.state().initialized, 10'000);

    // watch wraps the sign-in task so its completion can be polled through finished.
    const auto signIn = watch(f.controller->signIn(Sample::form()));
    f.gateway.resolve(u"login"_s, Sample::session(u"signed-in"_s, u"refresh"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    // Sign-in answers with ensureAccount where a session restore asks accounts, so the two paths
    // issue different requests.
    f.gateway.resolve(u"ensureAccount"_s, QList<MailAccount>{Sample::account()});
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"fresh"_s)}));
    // QTRY_VERIFY keeps running the event loop until the sign-in task completes or the default
    // timeout passes.
    QTRY_VERIFY(signIn->finished);
    QVERIFY(f.state().authenticated);

    f.store.releaseSessionReads();
    // The late session read still lets start-up finish, but its older session is dropped.
    QVERIFY(f.controller->startupFinished());
    // No refresh was attempted with the stale token, and the signed-in session and its mailbox
    // stay.
    QCOMPARE(f.gateway.callCount(u"refreshSession"_s), 0);
    QVERIFY(f.state().authenticated);
    QCOMPARE(ids(f.state().messages), QStringList{u"fresh"_s});
}

void TestControllerStartup::launchWithRefusedSessionClearsStoredState_data()
{
    // failingCall names the step answered with an error. Every step before it in the launch chain
    // is resolved normally.
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<bool>("unreachable");
    QTest::newRow("refresh token refused") << u"refreshSession"_s << false;
    QTest::newRow("page refused") << u"mailboxPage"_s << false;
}

void TestControllerStartup::launchWithRefusedSessionClearsStoredState()
{
    QFETCH(QString, failingCall);
    QFETCH(bool, unreachable);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"old-access"_s, u"old-refresh"_s);
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    f.start(stored);

    // The launch requests always come in this order, so answering them in turn walks the chain up
    // to the failing step.
    const QStringList steps = {u"refreshSession"_s, u"currentUser"_s, u"accounts"_s, u"mailboxPage"_s};
    for (const QString &step : steps) {
        if (step == failingCall) {
            if (unreachable)
                f.gateway.fail(step, FakeMailApiGateway::connectionError());
            else
                f.gateway.fail(step, FakeMailApiGateway::statusError(401, u"Session expired"_s));
            // Stops at the failing step, since nothing after it is requested once it fails.
            break;
        }
        if (step == u"refreshSession"_s)
            f.gateway.resolve(step, Sample::session(u"new-access"_s, u"new-refresh"_s));
        else if (step == u"currentUser"_s)
            f.gateway.resolve(step, Sample::user());
        else if (step == u"accounts"_s)
            f.gateway.resolve(step, QList<MailAccount>{Sample::account()});
    }

    // A 401 from either the refresh or the page ends start-up signed out.
    QVERIFY(f.controller->startupFinished());
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().authenticated);
    QVERIFY(!f.state().loading);
    // The refused session is not shown as an error: the user simply lands on the login page.
    QVERIFY(!f.state().error);
    QVERIFY(!f.store.stored().session);
    // Both the stored session and the cached mailbox are removed, so the next launch starts clean.
    QVERIFY(!f.store.stored().mailboxSnapshot);
    // Nor does the gateway keep the refused session for later calls.
    QVERIFY(!f.gateway.resumedSession());
}

void TestControllerStartup::launchWithFailingBackendKeepsSessionAndCache_data()
{
    QTest::addColumn<QString>("failingCall");
    QTest::addColumn<std::exception_ptr>("failure");
    QTest::addColumn<bool>("cached");
    // One exception_ptr is shared by two rows, so the same connection error is rethrown in each.
    const auto unreachable = std::make_exception_ptr(FakeMailApiGateway::connectionError());
    QTest::newRow("backend unreachable") << u"refreshSession"_s << unreachable << true;
    QTest::newRow("refresh fails with 500")
        << u"refreshSession"_s << std::make_exception_ptr(FakeMailApiGateway::statusError(500, u"down"_s))
        << true;
    QTest::newRow("refresh rate limited")
        << u"refreshSession"_s << std::make_exception_ptr(FakeMailApiGateway::statusError(429)) << true;
    // A record type error with two field names, as a malformed user reply would raise, counts as a
    // backend failure rather than a refusal.
    QTest::newRow("user unreadable") << u"currentUser"_s
                                     << std::make_exception_ptr(RecordTypeError(u"email"_s, u"text"_s))
                                     << true;
    QTest::newRow("page times out") << u"mailboxPage"_s
                                    << std::make_exception_ptr(ApiError(ApiError::Kind::Timeout, 0, {}))
                                    << true;
    // Same failure as the first row but without a cache, which changes what the user sees rather
    // than what is stored.
    QTest::newRow("backend unreachable, nothing cached") << u"refreshSession"_s << unreachable << false;
}

// Only a session the backend turns down signs out at launch: when it cannot be asked, the stored session
// stays for the next attempt and the cached mailbox stays on screen under an error.
void TestControllerStartup::launchWithFailingBackendKeepsSessionAndCache()
{
    QFETCH(QString, failingCall);
    QFETCH(std::exception_ptr, failure);
    QFETCH(bool, cached);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"old-access"_s, u"old-refresh"_s);
    if (cached)
        stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"cached"_s)});
    f.start(stored);
    // Right after start the gateway already holds the stored session, before any refresh answer
    // arrives.
    QCOMPARE(f.gateway.resumedSession(), stored.session);

    const QStringList steps = {u"refreshSession"_s, u"currentUser"_s, u"accounts"_s, u"mailboxPage"_s};
    for (const QString &step : steps) {
        if (step == failingCall) {
            // failWith delivers the prepared exception_ptr as the failure of the pending call.
            f.gateway.failWith(step, failure);
            break;
        }
        if (step == u"refreshSession"_s)
            f.gateway.resolve(step, Sample::session(u"new-access"_s, u"new-refresh"_s));
        else if (step == u"currentUser"_s)
            f.gateway.resolve(step, Sample::user());
        else if (step == u"accounts"_s)
            f.gateway.resolve(step, QList<MailAccount>{Sample::account()});
    }

    QVERIFY(f.controller->startupFinished());
    QVERIFY(f.state().initialized);
    QVERIFY(!f.state().loading);
    QVERIFY(f.store.stored().session);
    // The store saw no clear of the session or snapshot at all, not just a final state that still
    // holds them.
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearAuthSession), 0);
    QCOMPARE(f.store.callCount(InMemoryAppPreferencesStore::Operation::clearMailboxSnapshot), 0);
    if (cached) {
        QVERIFY(f.state().authenticated);
        QCOMPARE(ids(f.state().messages), QStringList{u"cached"_s});
        // With a cache the user stays signed in on the cached message, under an unableToLoadFolder
        // error.
        QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadFolder);
        QVERIFY(f.store.stored().mailboxSnapshot);
    } else {
        QVERIFY(!f.state().authenticated);
        // Without a cache there is nothing to show, so the user ends signed out under
        // unableToSignIn, while the session stays stored.
        QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToSignIn);
    }
}

void TestControllerStartup::launchRestoresCachedMessagesWhenAnswerIsEmpty()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"a"_s, u"r"_s);
    stored.mailboxSnapshot =
        Sample::snapshot({Sample::message(u"c1"_s), Sample::message(u"c2"_s)}, MailFolder::inbox, u"c2"_s);
    f.start(stored);
    f.gateway.resolve(u"refreshSession"_s, Sample::session(u"a2"_s, u"r2"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    // An empty page is treated as "not yet synced" rather than "mailbox is empty", so the cache is
    // kept.
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({}));

    // The cached page stays on screen with its selection, and the sync starts anyway.
    QCOMPARE(ids(f.state().messages), QStringList({u"c1"_s, u"c2"_s}));
    QCOMPARE(selectedId(f.state()), u"c2"_s);
    QCOMPARE(f.state().mailboxTotalPages, 3);
    // The sync runs on the account returned by accounts, and its id is published while the sync is
    // in flight.
    QCOMPARE(f.state().syncingAccountId, std::optional<QString>(u"acc-1"_s));
    QCOMPARE(f.gateway.pendingArguments(u"syncAccount"_s), QVariantList{u"acc-1"_s});
    // Start-up is not finished while the sync and the page reload after it are still pending.
    QVERIFY(!f.controller->startupFinished());

    f.gateway.resolve(u"syncAccount"_s, MailSyncResult());
    // After the sync the page is requested again. Its single message replaces the cache and the
    // syncing id is cleared.
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"synced"_s)}));
    QVERIFY(f.controller->startupFinished());
    QCOMPARE(ids(f.state().messages), QStringList{u"synced"_s});
    QVERIFY(!f.state().syncingAccountId);
}

void TestControllerStartup::launchWithSettingsSnapshotLoadsInbox()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.session = Sample::session(u"a"_s, u"r"_s);
    // The cached folder is settings, which the launch does not reopen as a mailbox.
    stored.mailboxSnapshot = Sample::snapshot({Sample::message(u"c1"_s)}, MailFolder::settings);
    f.start(stored);
    f.gateway.resolve(u"refreshSession"_s, Sample::session(u"a2"_s, u"r2"_s));
    f.gateway.resolve(u"currentUser"_s, Sample::user());
    f.gateway.resolve(u"accounts"_s, QList<MailAccount>{Sample::account()});
    // Argument 1 of mailboxPage is the folder name, so the settings snapshot leads to an inbox
    // request.
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s).at(1), QVariant(u"inbox"_s));
}

void TestControllerStartup::storedPreferencesAreApplied_data()
{
    // An empty language code or a negative theme: nothing stored.
    QTest::addColumn<QString>("storedLanguage");
    // A negative storedTheme means no theme is stored, so the state keeps
    // AppThemePreference::system.
    QTest::addColumn<int>("storedTheme");
    QTest::addColumn<QString>("expectedLanguage");
    QTest::addColumn<AppThemePreference>("expectedTheme");
    QTest::newRow("nothing stored") << QString() << -1 << u"en"_s << AppThemePreference::system;
    QTest::newRow("Chinese and dark")
        << u"zh"_s << int(AppThemePreference::dark) << u"zh"_s << AppThemePreference::dark;
    QTest::newRow("theme only") << QString() << int(AppThemePreference::light) << u"en"_s
                                << AppThemePreference::light;
}

void TestControllerStartup::storedPreferencesAreApplied()
{
    QFETCH(QString, storedLanguage);
    QFETCH(int, storedTheme);
    QFETCH(QString, expectedLanguage);
    QFETCH(AppThemePreference, expectedTheme);
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    // An empty language leaves stored.locale unset, so the state keeps en.
    if (!storedLanguage.isEmpty())
        stored.locale = QLocale(storedLanguage);
    if (storedTheme >= 0)
        stored.themePreference = AppThemePreference(storedTheme);
    // blockRemoteImages is stored as false to show that a stored value overrides the default true.
    // confirmExternalLinks is left unset, so its default true stays.
    stored.blockRemoteImages = false;
    stored.recentRecipients = {u"bob@example.com"_s};
    f.start(stored);

    QCOMPARE(f.state().languageCode(), expectedLanguage);
    QCOMPARE(f.state().themePreference, expectedTheme);
    QVERIFY(!f.state().blockRemoteImages);
    QVERIFY(f.state().confirmExternalLinks);
    QCOMPARE(f.state().recentRecipients, QStringList{u"bob@example.com"_s});
}

void TestControllerStartup::unreadableStoreEndsStartupWithDefaults()
{
    ControllerFixture f;
    AppPreferencesSnapshot stored;
    stored.locale = QLocale(QLocale::Chinese);
    // The store holds a Chinese locale, but both load operations fail, so none of it reaches the
    // state.
    f.store.preset(stored);
    f.store.setFailing(InMemoryAppPreferencesStore::Operation::loadWithoutSession);
    f.store.setFailing(InMemoryAppPreferencesStore::Operation::loadSession);
    f.start();
    QVERIFY(f.state().initialized);
    // A failed load falls back to defaults, so the language is en despite the preset.
    QCOMPARE(f.state().languageCode(), u"en"_s);
    QVERIFY(!f.state().authenticated);
    // The failed read is not reported to the user.
    QVERIFY(!f.state().error);
}

void TestControllerStartup::settersPublishAndStore()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    // The spy attaches after start, so it counts only the four setter calls.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);

    controller.setThemePreference(AppThemePreference::dark);
    controller.setBlockRemoteImages(false);
    controller.setConfirmExternalLinks(false);
    controller.setLocale(QLocale(QLocale::Chinese, QLocale::Taiwan));

    // Each setter publishes exactly once, four calls giving four publications.
    QCOMPARE(published.count(), 4);
    QCOMPARE(f.state().themePreference, AppThemePreference::dark);
    QVERIFY(!f.state().blockRemoteImages);
    QVERIFY(!f.state().confirmExternalLinks);
    QCOMPARE(f.state().languageCode(), u"zh"_s);
    const AppPreferencesSnapshot stored = f.store.stored();
    QCOMPARE(stored.themePreference, std::optional<AppThemePreference>(AppThemePreference::dark));
    QCOMPARE(stored.blockRemoteImages, std::optional<bool>(false));
    QCOMPARE(stored.confirmExternalLinks, std::optional<bool>(false));
    // The locale is stored as zh_TW. Only its language part is compared, which is all languageCode
    // exposes.
    QCOMPARE(QLocale::languageToCode(stored.locale->language()), u"zh"_s);
}

void TestControllerStartup::failedPreferenceSaveKeepsValue()
{
    ControllerFixture f;
    MailControllerState &controller = f.start();
    // Every store operation fails from here on, yet each setter still updates the state.
    f.store.setFailingAll();
    controller.setThemePreference(AppThemePreference::light);
    controller.setLocale(QLocale(QLocale::Chinese));
    QCOMPARE(f.state().themePreference, AppThemePreference::light);
    QCOMPARE(f.state().languageCode(), u"zh"_s);
    // A failed save is not reported, and the new values stay in effect for this session.
    QVERIFY(!f.state().error);
}

void TestControllerStartup::localeChangeWithoutOpenMessageCallsNoBackend()
{
    // A message open while no user is signed in is never re-read.
    ControllerFixture demo;
    demo.start();
    demo.controller->selectMessage(Sample::message(u"m1"_s));
    // Selecting a message asks emailDetail once, even in demo mode.
    QCOMPARE(demo.gateway.callCount(u"emailDetail"_s), 1);
    demo.controller->setLocale(QLocale(QLocale::Chinese));
    // Changing the locale with no signed-in user does not re-read the open message.
    QCOMPARE(demo.gateway.callCount(u"emailDetail"_s), 1);

    ControllerFixture empty;
    // Signed in with no messages, so there is no selection to re-read when the locale changes.
    empty.startSignedIn({});
    QVERIFY(!empty.state().selected);
    empty.controller->setLocale(QLocale(QLocale::Chinese));
    QCOMPARE(empty.gateway.callCount(u"emailDetail"_s), 0);
}

void TestControllerStartup::localeRefetchKeepsLastLanguage_data()
{
    // Rows answer the two detail calls either in request order or in reverse.
    QTest::addColumn<bool>("chineseAnswersFirst");
    QTest::newRow("answers in order") << true;
    QTest::newRow("answers reversed") << false;
}

void TestControllerStartup::localeRefetchKeepsLastLanguage()
{
    QFETCH(bool, chineseAnswersFirst);
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});

    controller.setLocale(QLocale(QLocale::Chinese));
    // Two locale changes issue two detail calls for m1: zh first, then en. The third argument is
    // true in both.
    controller.setLocale(QLocale(QLocale::English));
    QCOMPARE(f.gateway.arguments(u"emailDetail"_s, 0), QVariantList({u"m1"_s, u"zh"_s, true}));
    QCOMPARE(f.gateway.arguments(u"emailDetail"_s, 1), QVariantList({u"m1"_s, u"en"_s, true}));

    MailMessage chinese = Sample::message(u"m1"_s);
    chinese.analysis = {u"中文分析"_s};
    MailMessage english = Sample::message(u"m1"_s);
    english.analysis = {u"English analysis"_s};
    // The pending calls are answered oldest first unless told otherwise: index 1 is the English one.
    if (chineseAnswersFirst) {
        f.gateway.resolve(u"emailDetail"_s, chinese);
        f.gateway.resolve(u"emailDetail"_s, english);
    } else {
        f.gateway.resolve(u"emailDetail"_s, english, 1);
        f.gateway.resolve(u"emailDetail"_s, chinese);
    }
    // The English answer wins in both rows, because it belongs to the last locale requested. A
    // late Chinese answer must not overwrite it.
    QCOMPARE(f.state().selected->analysis, QStringList{u"English analysis"_s});
    // The copy of m1 in the message list gets the same analysis as the selection.
    QCOMPARE(f.state().messages.constFirst().analysis, QStringList{u"English analysis"_s});
}

void TestControllerStartup::failedLocaleRefetchChangesNothing()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    // Records the analysis of the sign-in detail, which the failed refetch must leave alone.
    const QStringList before = f.state().selected->analysis;
    controller.setLocale(QLocale(QLocale::Chinese));
    // The spy is created after setLocale, so it counts only what the failed refetch publishes.
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    f.gateway.fail(u"emailDetail"_s, FakeMailApiGateway::statusError(500, u"boom"_s));
    // A failed refetch publishes nothing, keeps the old analysis and raises no error.
    QCOMPARE(published.count(), 0);
    QCOMPARE(f.state().selected->analysis, before);
    QVERIFY(!f.state().error);
}

void TestControllerStartup::checkForUpdates_data()
{
    // silent marks a check that is not user-initiated, fails makes the request fail, and
    // updateAvailable sets the answer's flag.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<bool>("updateAvailable");
    // expectedPublications counts stateChanged emissions caused by the second check only.
    QTest::addColumn<int>("expectedPublications");
    QTest::addColumn<bool>("expectNotice");
    QTest::addColumn<bool>("expectError");
    // A silent up-to-date check publishes once but drops the earlier notice rather than adding
    // one.
    QTest::newRow("silent, up to date") << true << false << false << 1 << false << false;
    QTest::newRow("asked, up to date") << false << false << false << 1 << true << false;
    // An asked check that finds an update publishes once and clears the notice, since there is
    // nothing to say about being up to date.
    QTest::newRow("asked, update available") << false << false << true << 1 << false << false;
    QTest::newRow("silent, update available") << true << false << true << 1 << false << false;
    // The earlier notice stays: a failed check only adds the error.
    QTest::newRow("asked, check fails") << false << true << false << 1 << true << true;
    // A silent failure publishes nothing: the earlier notice stays and no error appears.
    QTest::newRow("silent, check fails") << true << true << false << 0 << true << false;
}

void TestControllerStartup::checkForUpdates()
{
    QFETCH(bool, silent);
    QFETCH(bool, fails);
    QFETCH(bool, updateAvailable);
    QFETCH(int, expectedPublications);
    QFETCH(bool, expectNotice);
    QFETCH(bool, expectError);
    ControllerFixture f;
    // Leaves appUpdateInfo without an automatic answer, so each check waits for the explicit
    // resolve or fail below.
    f.gateway.clearStandingAnswer(u"appUpdateInfo"_s);
    MailControllerState &controller = f.start();
    // A notice still pending from an earlier check.
    QCoro::Task<> seed = controller.checkForUpdates(false);
    f.gateway.resolve(u"appUpdateInfo"_s, AppUpdateInfo());
    // The task completes inside resolve, with no event loop turn needed.
    QVERIFY(seed.isReady());
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::appAlreadyUpToDate);
    // The serial lets the test tell a new up-to-date notice from the one already on screen, since
    // both have the same kind.
    const quint64 earlierSerial = f.state().notice->serial();

    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<> check = controller.checkForUpdates(silent);
    AppUpdateInfo info;
    // The up-to-date answer carries version 1.0.0+1, which then reappears as the notice's version
    // parameter.
    info.latestVersion = updateAvailable ? u"1.0.1"_s : u"1.0.0+1"_s;
    info.updateAvailable = updateAvailable;
    if (fails)
        f.gateway.fail(u"appUpdateInfo"_s, FakeMailApiGateway::connectionError());
    else
        f.gateway.resolve(u"appUpdateInfo"_s, info);
    // The check completes synchronously once the pending call is resolved or failed.
    QVERIFY(check.isReady());

    QCOMPARE(published.count(), expectedPublications);
    QCOMPARE(f.state().notice.has_value(), expectNotice);
    if (expectNotice && !fails) {
        QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::appAlreadyUpToDate);
        QCOMPARE(f.state().notice->parameter(u"version"_s), u"1.0.0+1"_s);
        // An asked up-to-date check replaces the notice with a freshly built one, so the serial
        // changes even though the kind is the same.
        QVERIFY(f.state().notice->serial() != earlierSerial);
    }
    QCOMPARE(f.state().error.has_value(), expectError);
    if (expectError)
        QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToCheckForUpdates);
    // appUpdateInfo is only published when the check succeeds, so it is not read on the failing
    // rows.
    if (!fails)
        QCOMPARE(f.state().appUpdateInfo->updateAvailable, updateAvailable);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication-based main that runs every private slot of
// TestControllerStartup.
QTEST_GUILESS_MAIN(TestControllerStartup)
#include "test_controller_startup.moc"
