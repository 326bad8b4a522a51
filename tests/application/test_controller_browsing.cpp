// Folders, filters, search, paging, the open message and account synchronisation.
#include "controller_fixture.h"

namespace {

// Sets the fields the filters read. In these tests a scam score of 59 fails the high-risk filter
// while 75 and 80 pass, and a brand warning passes it on its own.
MailMessage flagged(const QString &id, qint64 scamScore, bool brandWarning, bool verified,
                    bool withAttachment = false)
{
    MailMessage message = Sample::message(id);
    message.scamScore = scamScore;
    message.brandWarning = brandWarning;
    message.verified = verified;
    // A single default attachment is enough for the attachments filter.
    if (withAttachment)
        message.attachments = {MailAttachment()};
    return message;
}

// Builds a detail answer. analysisPending decides whether the controller waits and fetches once
// more.
MailMessage detailed(const QString &id, bool analysisPending, const QString &analysisLine)
{
    MailMessage message = Sample::message(id);
    message.read = true;
    message.analysisPending = analysisPending;
    message.analysis = {analysisLine};
    return message;
}

} // namespace

class TestControllerBrowsing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void selectFolderPublishesThenLoads();
    void selectFolderFailureKeepsList_data();
    void selectFolderFailureKeepsList();
    void olderFolderAnswerIsDropped();

    void filterSelection_data();
    void filterSelection();

    void searchStoresKeywordAsTypedAndSendsItTrimmed();
    void searchSelectsFirstMessagePassingFilter();
    void searchIsIgnoredInSettings();
    void searchFailureKeepsListAndKeyword();

    void loadMoreGuards_data();
    void loadMoreGuards();
    void loadMoreAppendsAndKeepsSelection();
    void loadMoreFailureKeepsPages();
    void loadMoreForReplacedListIsDropped();

    void selectMessageMarksReadAndLoadsDetail();
    void onlyLatestSelectionApplies_data();
    void onlyLatestSelectionApplies();
    void detailFailureReportedOnlyWhileSelected();
    void pendingAnalysisIsFetchedOnceMore();
    void secondFetchSkippedWhenSelectionChanged();
    void shownMessageGetsItsDetailAndStaysUnread_data();
    void shownMessageGetsItsDetailAndStaysUnread();
    void shownDetailAskedOnceAndGivesWayToAnOpenedMessage();

    void syncAccountReloadsCurrentList();
    void syncAccountInSettingsOnlyNotifies();
    void syncAccountFailure();
    void syncAccountWhileSyncingDoesNothing();
};

// Selecting a folder publishes at once, before the page is answered: loading on, the new folder,
// the keyword cleared and total pages reset to 1. It publishes again when the page arrives.
void TestControllerBrowsing::selectFolderPublishesThenLoads()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)}, 3);
    // Sets a keyword so the test can see that the folder change clears it.
    controller.searchMail(u"old"_s);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}, 0, 3));

    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<> select = controller.selectFolder(MailFolder::spam);
    QCOMPARE(published.count(), 1);
    QVERIFY(f.state().loading);
    QCOMPARE(f.state().folder, MailFolder::spam);
    QVERIFY(f.state().searchKeyword.isEmpty());
    QCOMPARE(f.state().mailboxTotalPages, 1);
    // The keyword argument is empty because the folder change cleared the search.
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"spam"_s, QString(), 0}));

    f.gateway.resolve(u"mailboxPage"_s,
                      Sample::page({Sample::message(u"s1"_s), Sample::message(u"s2"_s)}, 0, 2));
    QVERIFY(select.isReady());
    QCOMPARE(published.count(), 2);
    QVERIFY(!f.state().loading);
    QCOMPARE(ids(f.state().messages), QStringList({u"s1"_s, u"s2"_s}));
    QCOMPARE(selectedId(f.state()), u"s1"_s);
    QCOMPARE(f.state().mailboxTotalPages, 2);
    QCOMPARE(f.store.stored().mailboxSnapshot->folder, MailFolder::spam);
    // The new selection's sender domain is looked up. That call is still unanswered while the
    // folder task is already ready, so the task does not wait for it.
    QCOMPARE(f.gateway.lastArguments(u"domainReputation"_s), QVariantList{u"example.com"_s});
    QVERIFY(!f.gateway.calls().constLast().finished);
}

void TestControllerBrowsing::selectFolderFailureKeepsList_data()
{
    QTest::addColumn<MailFolder>("folder");
    // The error names the folder by its wire name, which for the unified inbox is all-inboxes.
    QTest::addColumn<QString>("wireName");
    QTest::newRow("spam") << MailFolder::spam << u"spam"_s;
    QTest::newRow("all inboxes") << MailFolder::unifiedInbox << u"all-inboxes"_s;
}

void TestControllerBrowsing::selectFolderFailureKeepsList()
{
    QFETCH(MailFolder, folder);
    QFETCH(QString, wireName);
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> select = controller.selectFolder(folder);
    f.gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::statusError(500, u"down"_s));
    QVERIFY(select.isReady());
    QVERIFY(!f.state().loading);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadFolder);
    QCOMPARE(f.state().error->parameter(u"folder"_s), wireName);
    // The folder switch itself stays even though its page failed; only the list is kept.
    QCOMPARE(f.state().folder, folder);
    QCOMPARE(ids(f.state().messages), QStringList{u"m1"_s});
}

// Two folder loads overlap. The trailing 1 answers the second pending request, archive, first;
// loading ends with it even though spam is still outstanding. The older spam answer then arrives
// and is dropped.
void TestControllerBrowsing::olderFolderAnswerIsDropped()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> first = controller.selectFolder(MailFolder::spam);
    QCoro::Task<> second = controller.selectFolder(MailFolder::archive);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"a1"_s)}), 1);
    QVERIFY(!f.state().loading);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"s1"_s)}));
    QVERIFY(first.isReady() && second.isReady());
    QCOMPARE(f.state().folder, MailFolder::archive);
    QCOMPARE(ids(f.state().messages), QStringList{u"a1"_s});
    QCOMPARE(f.store.stored().mailboxSnapshot->messages.constFirst().id, u"a1"_s);
}

void TestControllerBrowsing::filterSelection_data()
{
    QTest::addColumn<MailFilter>("filter");
    QTest::addColumn<QString>("selectedBefore");
    QTest::addColumn<QString>("expectedSelection");
    // risky: scam 80; brand: brand warning and verified; fine: verified; plain: nothing; file: attachment.
    QTest::newRow("verified skips a brand warning") << MailFilter::verified << u"brand"_s << u"fine"_s;
    QTest::newRow("high risk keeps a passing selection") << MailFilter::highRisk << u"brand"_s << u"brand"_s;
    QTest::newRow("high risk moves off a safe message") << MailFilter::highRisk << u"plain"_s << u"risky"_s;
    QTest::newRow("attachments") << MailFilter::attachments << u"risky"_s << u"file"_s;
    QTest::newRow("all keeps the selection") << MailFilter::all << u"plain"_s << u"plain"_s;
}

void TestControllerBrowsing::filterSelection()
{
    QFETCH(MailFilter, filter);
    QFETCH(QString, selectedBefore);
    QFETCH(QString, expectedSelection);
    ControllerFixture f;
    const QList<MailMessage> inbox = {
        flagged(u"risky"_s, 80, false, false), flagged(u"brand"_s, 10, true, true),
        flagged(u"fine"_s, 10, false, true), flagged(u"plain"_s, 59, false, false),
        flagged(u"file"_s, 0, false, false, true)};
    MailControllerState &controller = f.startSignedIn(inbox);
    // Opens the row named by selectedBefore before the filter changes.
    for (const MailMessage &message : inbox) {
        if (message.id == selectedBefore)
            controller.selectMessage(message);
    }
    const QStringList callsBefore = f.gateway.callNames();

    controller.selectFilter(filter);
    QCOMPARE(f.state().filter, filter);
    QCOMPARE(selectedId(f.state()), expectedSelection);
    // The list itself is never narrowed, and nothing is loaded but the new selection's reputation.
    QCOMPARE(f.state().messages.size(), inbox.size());
    const QStringList newCalls = f.gateway.callNames().mid(callsBefore.size());
    const bool moved = selectedBefore != expectedSelection;
    // When the selection moves, only the new message's sender and domain reputation are fetched.
    // The filter asks for no detail and no page.
    QCOMPARE(newCalls, moved ? QStringList({u"senderReputation"_s, u"domainReputation"_s}) : QStringList());
}

// The keyword is stored exactly as typed but sent trimmed; the next page sends it trimmed too.
void TestControllerBrowsing::searchStoresKeywordAsTypedAndSendsItTrimmed()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> search = controller.searchMail(u"  invoice  "_s);
    QCOMPARE(f.state().searchKeyword, u"  invoice  "_s);
    QVERIFY(f.state().loading);
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"inbox"_s, u"invoice"_s, 0}));
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"i1"_s)}, 0, 2));
    QVERIFY(search.isReady());
    QCOMPARE(ids(f.state().messages), QStringList{u"i1"_s});
    QCOMPARE(f.state().mailboxTotalPages, 2);

    // The next page asks with the same trimmed keyword.
    QCoro::Task<> more = controller.loadMoreMail();
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"inbox"_s, u"invoice"_s, 1}));
}

// After a search, the first message that passes the active filter is selected. safe, with score 5,
// fails high risk; scam, with 75, passes.
void TestControllerBrowsing::searchSelectsFirstMessagePassingFilter()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({flagged(u"m1"_s, 90, false, false)});
    controller.selectFilter(MailFilter::highRisk);
    QCoro::Task<> search = controller.searchMail(u"x"_s);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({flagged(u"safe"_s, 5, false, true),
                                                      flagged(u"scam"_s, 75, false, false)}));
    QCOMPARE(selectedId(f.state()), u"scam"_s);

    // When no message passes, both the selection and the reputation insight are cleared.
    QCoro::Task<> none = controller.searchMail(u"y"_s);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({flagged(u"safe2"_s, 5, false, true)}));
    QVERIFY(!f.state().selected);
    QVERIFY(!f.state().reputationInsight);
}

// In settings a search ends at once, publishing nothing and asking for no page.
void TestControllerBrowsing::searchIsIgnoredInSettings()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> settings = controller.selectFolder(MailFolder::settings);
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<> search = controller.searchMail(u"x"_s);
    QVERIFY(search.isReady());
    QCOMPARE(published.count(), 0);
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), 0);
}

void TestControllerBrowsing::searchFailureKeepsListAndKeyword()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> select = controller.selectFolder(MailFolder::archive);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"a1"_s)}));
    QCoro::Task<> search = controller.searchMail(u"report"_s);
    f.gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::connectionError());
    QVERIFY(search.isReady());
    QVERIFY(!f.state().loading);
    QCOMPARE(f.state().searchKeyword, u"report"_s);
    QCOMPARE(ids(f.state().messages), QStringList{u"a1"_s});
    // The failure is reported against the current folder, archive, and the typed keyword stays.
    QCOMPARE(f.state().error->parameter(u"folder"_s), u"archive"_s);
}

void TestControllerBrowsing::loadMoreGuards_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("last page") << u"last page"_s;
    QTest::newRow("already loading") << u"already loading"_s;
    QTest::newRow("nobody signed in") << u"demo"_s;
}

// Each situation must make loadMoreMail end at once without a new page request. The situations
// are: the last page is shown (total pages 1), a load-more is already running, or nobody is signed
// in.
void TestControllerBrowsing::loadMoreGuards()
{
    QFETCH(QString, situation);
    ControllerFixture f;
    if (situation == u"demo"_s)
        f.start();
    else
        f.startSignedIn({Sample::message(u"m1"_s)}, situation == u"last page"_s ? 1 : 3);
    MailControllerState &controller = *f.controller;
    // This first request is left unanswered, so the call under test finds a load already running.
    if (situation == u"already loading"_s)
        controller.loadMoreMail();
    const qsizetype pagesAsked = f.gateway.callCount(u"mailboxPage"_s);

    QCoro::Task<> more = controller.loadMoreMail();
    QVERIFY(more.isReady());
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), pagesAsked);
}

void TestControllerBrowsing::loadMoreAppendsAndKeepsSelection()
{
    ControllerFixture f;
    MailControllerState &controller =
        f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)}, 3);
    // Selects m2, to check that appending leaves the selection alone.
    controller.selectMessage(f.state().messages.at(1));
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<> more = controller.loadMoreMail();
    // Loading more uses its own flag rather than loading, and asks for page 1.
    QVERIFY(f.state().loadingMore);
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"inbox"_s, QString(), 1}));
    // A duplicate of m2 on the next page is kept as the backend sent it.
    f.gateway.resolve(u"mailboxPage"_s,
                      Sample::page({Sample::message(u"m3"_s), Sample::message(u"m2"_s)}, 1, 3));

    QVERIFY(more.isReady());
    // One publication when the load starts and one when it ends.
    QCOMPARE(published.count(), 2);
    QVERIFY(!f.state().loadingMore);
    QCOMPARE(ids(f.state().messages), QStringList({u"m1"_s, u"m2"_s, u"m3"_s, u"m2"_s}));
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    // The page counter advances only when the page arrives; the snapshot is saved with all four
    // rows.
    QCOMPARE(f.state().mailboxPage, 1);
    QCOMPARE(f.store.stored().mailboxSnapshot->messages.size(), 4);
}

void TestControllerBrowsing::loadMoreFailureKeepsPages()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)}, 3);
    QCoro::Task<> more = controller.loadMoreMail();
    f.gateway.fail(u"mailboxPage"_s, FakeMailApiGateway::statusError(504));
    QVERIFY(more.isReady());
    QVERIFY(!f.state().loadingMore);
    QCOMPARE(ids(f.state().messages), QStringList{u"m1"_s});
    // On failure the page counter stays at 0, and the flag is cleared so a retry is accepted.
    QCOMPARE(f.state().mailboxPage, 0);
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadFolder);
    QCOMPARE(f.state().error->parameter(u"folder"_s), u"inbox"_s);
    // A later attempt is possible again.
    QCoro::Task<> again = controller.loadMoreMail();
    QCOMPARE(f.gateway.pendingCount(u"mailboxPage"_s), 1);
}

// The inbox's next page and a spam folder load overlap. The spam answer comes first, so the late
// inbox page must not be appended to the spam list.
void TestControllerBrowsing::loadMoreForReplacedListIsDropped()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)}, 3);
    QCoro::Task<> more = controller.loadMoreMail();
    QCoro::Task<> select = controller.selectFolder(MailFolder::spam);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"s1"_s)}), 1);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"inbox-2"_s)}, 1, 3));
    QVERIFY(more.isReady());
    QVERIFY(!f.state().loadingMore);
    QCOMPARE(ids(f.state().messages), QStringList{u"s1"_s});
}

void TestControllerBrowsing::selectMessageMarksReadAndLoadsDetail()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // The detail request carries the locale's language code, zh here, where the default gives en.
    controller.setLocale(QLocale(QLocale::Chinese));
    // Answers the detail request already pending for m1, so the one for m2 is the only pending one
    // afterwards.
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m1"_s, false, u"line"_s));
    const qsizetype reputationLoads = f.gateway.callCount(u"senderReputation"_s);

    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    // Opening marks the message read at once, in the selection and its row, and drops the old
    // reputation insight. Detail is then asked with analysis on.
    controller.selectMessage(f.state().messages.at(1));
    QCOMPARE(published.count(), 1);
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    QVERIFY(f.state().selected->read);
    QVERIFY(f.state().messages.at(1).read);
    QVERIFY(!f.state().reputationInsight);
    QCOMPARE(f.gateway.pendingArguments(u"emailDetail"_s), QVariantList({u"m2"_s, u"zh"_s, true}));

    f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"AI says fine"_s));
    QCOMPARE(f.state().selected->analysis, QStringList{u"AI says fine"_s});
    QCOMPARE(f.state().messages.at(1).analysis, QStringList{u"AI says fine"_s});
    // Sender reputation is loaded once, after the detail arrives. Since the analysis is not
    // pending, no sleep follows.
    QCOMPARE(f.gateway.callCount(u"senderReputation"_s), reputationLoads + 1);
    QCOMPARE(f.gateway.callCount(u"sleep"_s), 0);
}

void TestControllerBrowsing::onlyLatestSelectionApplies_data()
{
    QTest::addColumn<bool>("firstAnswerFirst");
    QTest::newRow("answers in order") << true;
    QTest::newRow("answers reversed") << false;
}

// The same message selected twice gives two detail requests. Only the answer to the second counts,
// in whichever order the answers arrive.
void TestControllerBrowsing::onlyLatestSelectionApplies()
{
    QFETCH(bool, firstAnswerFirst);
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    // The same message twice: only the answer of the second selection counts.
    controller.selectMessage(f.state().messages.at(1));
    controller.selectMessage(f.state().messages.at(1));
    if (firstAnswerFirst) {
        f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"first"_s));
        // The first answer, arriving while the second is still out, is not applied.
        QVERIFY(f.state().selected->analysis != QStringList{u"first"_s});
        f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"second"_s));
    } else {
        f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"second"_s), 1);
        f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"first"_s));
    }
    QCOMPARE(f.state().selected->analysis, QStringList{u"second"_s});
    QCOMPARE(f.state().messages.at(1).analysis, QStringList{u"second"_s});
}

void TestControllerBrowsing::detailFailureReportedOnlyWhileSelected()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    controller.selectMessage(f.state().messages.at(1));
    f.gateway.fail(u"emailDetail"_s, FakeMailApiGateway::statusError(500));
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToLoadMessageDetail);
    // The row stays as it was, marked read.
    QVERIFY(f.state().messages.at(1).read);
    QCOMPARE(selectedId(f.state()), u"m2"_s);

    // A second fixture moves the selection back to m1 before m2's request, the older one pending,
    // fails. A failure for a message no longer selected stays silent.
    ControllerFixture g;
    MailControllerState &other = g.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    other.selectMessage(g.state().messages.at(1));
    other.selectMessage(g.state().messages.at(0));
    g.gateway.fail(u"emailDetail"_s, FakeMailApiGateway::statusError(500));
    QVERIFY(!g.state().error);
}

// A pending analysis makes the controller sleep 2000 ms and then fetch once more, with analysis
// off. A second pending answer is shown as it is, with no third fetch and no new reputation load.
void TestControllerBrowsing::pendingAnalysisIsFetchedOnceMore()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    controller.selectMessage(f.state().messages.at(0));
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m1"_s, true, u"Analysis in progress"_s));
    QVERIFY(f.state().selected->analysisPending);
    QCOMPARE(f.gateway.pendingArguments(u"sleep"_s), QVariantList{qint64(2000)});
    QCOMPARE(f.gateway.pendingCount(u"emailDetail"_s), 0);

    f.gateway.resolve(u"sleep"_s);
    QCOMPARE(f.gateway.pendingArguments(u"emailDetail"_s), QVariantList({u"m1"_s, u"en"_s, false}));
    const qsizetype reputationLoads = f.gateway.callCount(u"senderReputation"_s);
    // Still pending: there is no third fetch.
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m1"_s, true, u"Still running"_s));
    QCOMPARE(f.state().selected->analysis, QStringList{u"Still running"_s});
    QCOMPARE(f.gateway.callCount(u"sleep"_s), 1);
    QCOMPARE(f.gateway.pendingCount(u"emailDetail"_s), 0);
    QCOMPARE(f.gateway.callCount(u"senderReputation"_s), reputationLoads);
}

// After the wait, m1's second fetch is skipped because m2 is now selected. The only detail pending
// is the one opening m2 asked for.
void TestControllerBrowsing::secondFetchSkippedWhenSelectionChanged()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    controller.selectMessage(f.state().messages.at(0));
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m1"_s, true, u"pending"_s));
    controller.selectMessage(f.state().messages.at(1));
    f.gateway.resolve(u"sleep"_s);
    // Only the detail of m2 is asked for.
    QCOMPARE(f.gateway.pendingCount(u"emailDetail"_s), 1);
    QCOMPARE(f.gateway.pendingArguments(u"emailDetail"_s).constFirst(), QVariant(u"m2"_s));
}

void TestControllerBrowsing::shownMessageGetsItsDetailAndStaysUnread_data()
{
    // Asking for the analysis reads a message on the backend: an unread message only shown is fetched
    // without it.
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("analyze");
    QTest::newRow("unread") << false << false;
    QTest::newRow("already read") << true << true;
}

// Selecting the archive auto-selects m1 without its detail. loadShownMessageDetail asks for it
// with analysis on only if m1 is already read, and leaves the read flag as it was, without calling
// markRead.
void TestControllerBrowsing::shownMessageGetsItsDetailAndStaysUnread()
{
    QFETCH(bool, read);
    QFETCH(bool, analyze);
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m0"_s)});
    MailMessage first = Sample::message(u"m1"_s);
    first.read = read;
    first.analysis = {u"Open the message detail to fetch full AI analysis."_s};
    QCoro::Task<> select = controller.selectFolder(MailFolder::archive);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({first, Sample::message(u"m2"_s)}));
    QVERIFY(select.isReady());
    QCOMPARE(selectedId(f.state()), u"m1"_s);
    QVERIFY(!f.state().selected->detailLoaded);
    f.gateway.clearCalls();

    controller.loadShownMessageDetail();
    QCOMPARE(f.gateway.pendingArguments(u"emailDetail"_s), QVariantList({u"m1"_s, u"en"_s, analyze}));
    MailMessage detail = Sample::message(u"m1"_s);
    detail.read = read;
    detail.analysis = {u"Lookalike domain"_s};
    f.gateway.resolve(u"emailDetail"_s, detail);
    QCOMPARE(f.state().selected->analysis, QStringList{u"Lookalike domain"_s});
    QVERIFY(f.state().selected->detailLoaded);
    QCOMPARE(f.state().selected->read, read);
    QCOMPARE(f.state().messages.constFirst().read, read);
    QCOMPARE(f.gateway.callCount(u"markRead"_s), 0);
    // With the detail there, showing it again asks for nothing.
    controller.loadShownMessageDetail();
    QCOMPARE(f.gateway.pendingCount(u"emailDetail"_s), 0);
}

void TestControllerBrowsing::shownDetailAskedOnceAndGivesWayToAnOpenedMessage()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s), Sample::message(u"m2"_s)});
    f.gateway.clearCalls();
    // Two calls in a row give a single pending request.
    controller.loadShownMessageDetail();
    controller.loadShownMessageDetail();
    QCOMPARE(f.gateway.pendingCount(u"emailDetail"_s), 1);

    // The user opens another message before the answer: the late answer is dropped.
    controller.selectMessage(f.state().messages.at(1));
    // The m1 answer comes after m2 was opened. It is dropped, and m1's row is not updated either,
    // unlike a report answer.
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m1"_s, false, u"late"_s));
    QCOMPARE(selectedId(f.state()), u"m2"_s);
    QVERIFY(f.state().messages.at(0).analysis != QStringList{u"late"_s});
    f.gateway.resolve(u"emailDetail"_s, detailed(u"m2"_s, false, u"opened"_s));
    QCOMPARE(f.state().selected->analysis, QStringList{u"opened"_s});

    // A shown message whose detail fails says nothing: the user asked for nothing.
    ControllerFixture g;
    MailControllerState &other = g.startSignedIn({Sample::message(u"m1"_s)});
    other.loadShownMessageDetail();
    // The failure sets no error and leaves detailLoaded false.
    g.gateway.fail(u"emailDetail"_s, FakeMailApiGateway::statusError(500));
    QVERIFY(!g.state().error);
    QVERIFY(!g.state().selected->detailLoaded);
}

// Syncing marks the account as syncing while it runs, then reloads page 0 of the current list. The
// reload sends the stored keyword untrimmed, unlike search and load-more.
void TestControllerBrowsing::syncAccountReloadsCurrentList()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> search = controller.searchMail(u" report "_s);
    f.gateway.resolve(u"mailboxPage"_s, Sample::page({Sample::message(u"m1"_s)}));

    QCoro::Task<> sync = controller.syncAccount(Sample::account(u"acc-2"_s, u"two@example.com"_s));
    QCOMPARE(f.state().syncingAccountId, std::optional<QString>(u"acc-2"_s));
    QCOMPARE(f.state().syncingAccountEmail, std::optional<QString>(u"two@example.com"_s));
    // The three counts reach the notice as scanned, imported and skipped, in that order, each as
    // text.
    f.gateway.resolve(u"syncAccount"_s, MailSyncResult{7, 0, 7});
    // The keyword goes out as stored.
    QCOMPARE(f.gateway.pendingArguments(u"mailboxPage"_s),
             QVariantList({QVariant(), u"inbox"_s, u" report "_s, 0}));
    f.gateway.resolve(u"mailboxPage"_s,
                      Sample::page({Sample::message(u"n1"_s), Sample::message(u"m1"_s)}, 0, 2));

    QVERIFY(sync.isReady());
    QCOMPARE(ids(f.state().messages), QStringList({u"n1"_s, u"m1"_s}));
    QCOMPARE(selectedId(f.state()), u"n1"_s);
    QVERIFY(!f.state().syncingAccountId && !f.state().syncingAccountEmail);
    const AppFeedbackMessage notice = *f.state().notice;
    QCOMPARE(notice.kind(), AppFeedbackKind::accountSynced);
    QCOMPARE(notice.parameter(u"email"_s), u"two@example.com"_s);
    QCOMPARE(notice.parameter(u"scanned"_s), u"7"_s);
    QCOMPARE(notice.parameter(u"imported"_s), u"0"_s);
    QCOMPARE(notice.parameter(u"skipped"_s), u"7"_s);
    QCOMPARE(ids(f.store.stored().mailboxSnapshot->messages), QStringList({u"n1"_s, u"m1"_s}));
}

void TestControllerBrowsing::syncAccountInSettingsOnlyNotifies()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    // In settings a sync only notifies: no page is asked for, and the syncing marks are cleared.
    QCoro::Task<> settings = controller.selectFolder(MailFolder::settings);
    QCoro::Task<> sync = controller.syncAccount(Sample::account());
    f.gateway.resolve(u"syncAccount"_s, MailSyncResult{1, 1, 0});
    QVERIFY(sync.isReady());
    QCOMPARE(f.gateway.callCount(u"mailboxPage"_s), 0);
    QCOMPARE(kindOf(f.state().notice), AppFeedbackKind::accountSynced);
    QVERIFY(!f.state().syncingAccountId);
}

// A failed sync reports an error naming the account's address, clears the syncing marks and keeps
// the list.
void TestControllerBrowsing::syncAccountFailure()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> sync = controller.syncAccount(Sample::account(u"acc-1"_s, u"me@example.com"_s));
    f.gateway.fail(u"syncAccount"_s, FakeMailApiGateway::statusError(502));
    QVERIFY(sync.isReady());
    QCOMPARE(kindOf(f.state().error), AppFeedbackKind::unableToSyncAccount);
    QCOMPARE(f.state().error->parameter(u"email"_s), u"me@example.com"_s);
    QVERIFY(!f.state().syncingAccountId && !f.state().syncingAccountEmail);
    QCOMPARE(ids(f.state().messages), QStringList{u"m1"_s});
}

// While one sync runs, a second one ends at once: it makes no call and no publication, and the
// first account stays marked as syncing.
void TestControllerBrowsing::syncAccountWhileSyncingDoesNothing()
{
    ControllerFixture f;
    MailControllerState &controller = f.startSignedIn({Sample::message(u"m1"_s)});
    QCoro::Task<> first = controller.syncAccount(Sample::account(u"acc-1"_s));
    QSignalSpy published(&controller, &MailControllerState::stateChanged);
    QCoro::Task<> second = controller.syncAccount(Sample::account(u"acc-2"_s));
    QVERIFY(second.isReady());
    QCOMPARE(published.count(), 0);
    QCOMPARE(f.gateway.callCount(u"syncAccount"_s), 1);
    QCOMPARE(f.state().syncingAccountId, std::optional<QString>(u"acc-1"_s));
}

QTEST_GUILESS_MAIN(TestControllerBrowsing)
#include "test_controller_browsing.moc"
