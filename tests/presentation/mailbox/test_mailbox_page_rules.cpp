// The mailbox page's rules: layout by width, the insights column's limits, the phone bottom bar, the
// sync card, the avatar letter, feedback shown once per message and the update offer.
#include "feedback_tracker.h"
#include "mailbox_layout_rules.h"
#include "update_offer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Layout = MailboxUi::Layout;
using Platform = UpdateOffer::Platform;

namespace {

// Builds update info with the given version and availability flag and a fixed download page.
// downloadAddress overrides the addresses per row.
AppUpdateInfo update(const QString &version, bool available = true)
{
    AppUpdateInfo info;
    info.latestVersion = version;
    info.updateAvailable = available;
    info.downloadPageUrl = u"https://roruvidor.app/download"_s;
    return info;
}

} // namespace

// Each X_data/X pair is a Qt Test data-driven case. X runs once per row added in X_data, and
// QFETCH reads that row's columns by name and type.
class TestMailboxPageRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutByWidth_data();
    void layoutByWidth();
    void insightsDrag_data();
    void insightsDrag();
    void phoneBottomBar_data();
    void phoneBottomBar();
    void syncCard();
    void avatarLetter_data();
    void avatarLetter();
    void percentText_data();
    void percentText();

    void feedbackShownOncePerMessage();
    void errorWinsOverNoticeOfSameChange();
    void feedbackPresentAtStartIsNotShown();

    void updateOffer_data();
    void updateOffer();
    void downloadAddress_data();
    void downloadAddress();
};

// Rows sit on both sides of each threshold: 760 is the first tablet width, 1100 the first desktop
// width and 1400 the first wide width. 759.5 shows that a fractional width below 760 is still
// phone, and 0 is phone too.
void TestMailboxPageRules::layoutByWidth_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("wide");
    QTest::newRow("759") << qreal(759) << Layout::Phone << false;
    QTest::newRow("759.5") << qreal(759.5) << Layout::Phone << false;
    QTest::newRow("760") << qreal(760) << Layout::Tablet << false;
    QTest::newRow("1099") << qreal(1099) << Layout::Tablet << false;
    QTest::newRow("1100") << qreal(1100) << Layout::Desktop << false;
    QTest::newRow("1399") << qreal(1399) << Layout::Desktop << false;
    QTest::newRow("1400") << qreal(1400) << Layout::Desktop << true;
    QTest::newRow("0") << qreal(0) << Layout::Phone << false;
}

void TestMailboxPageRules::layoutByWidth()
{
    QFETCH(qreal, width);
    QFETCH(Layout, layout);
    QFETCH(bool, wide);
    QCOMPARE(MailboxLayoutRules::layoutFor(width), layout);
    QCOMPARE(MailboxLayoutRules::isWide(width), wide);
    // Both widths take the row's expected flag, not isWide's result. At 1400 and above the sidebar
    // is 260 and the list 360; below that they are 248 and 410.
    QCOMPARE(MailboxLayoutRules::sidebarWidth(wide), wide ? 260 : 248);
    QCOMPARE(MailboxLayoutRules::desktopListWidth(wide), wide ? 360 : 410);
}

// The width after a drag is the start width minus deltaX, clamped to 236..420. For example, 286 -
// (-40) = 326 and 286 - 30 = 256. 286 - 500 = -214 clamps to 236, and 286 + 500 = 786 clamps to
// 420.
void TestMailboxPageRules::insightsDrag_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<qreal>("deltaX");
    QTest::addColumn<qreal>("result");
    QTest::newRow("dragging left widens") << qreal(286) << qreal(-40) << qreal(326);
    QTest::newRow("dragging right narrows") << qreal(286) << qreal(30) << qreal(256);
    QTest::newRow("far right stops at 236") << qreal(286) << qreal(500) << qreal(236);
    QTest::newRow("far left stops at 420") << qreal(286) << qreal(-500) << qreal(420);
}

void TestMailboxPageRules::insightsDrag()
{
    QFETCH(qreal, width);
    QFETCH(qreal, deltaX);
    QFETCH(qreal, result);
    QCOMPARE(MailboxLayoutRules::insightsWidthAfterDrag(width, deltaX), result);
}

// The bar has four destinations at indices 0 to 3: inbox, sent, drafts and settings. The unified
// inbox, spam, archive and trash have no button of their own and show index 0.
void TestMailboxPageRules::phoneBottomBar_data()
{
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<int>("index");
    QTest::newRow("all inboxes") << MailFolder::unifiedInbox << 0;
    QTest::newRow("inbox") << MailFolder::inbox << 0;
    QTest::newRow("sent") << MailFolder::sent << 1;
    QTest::newRow("drafts") << MailFolder::drafts << 2;
    QTest::newRow("spam shows Inbox") << MailFolder::spam << 0;
    QTest::newRow("archive shows Inbox") << MailFolder::archive << 0;
    QTest::newRow("trash shows Inbox") << MailFolder::trash << 0;
    QTest::newRow("settings") << MailFolder::settings << 3;
}

void TestMailboxPageRules::phoneBottomBar()
{
    QFETCH(MailFolder, folder);
    QFETCH(int, index);
    QCOMPARE(MailboxLayoutRules::phoneDestinationIndex(folder), index);
    // The reverse mapping is checked only on the index each row produces. Index 0 gives back the
    // plain inbox even for rows that began at unified inbox or spam, so the round trip is not the
    // identity.
    const QList<MailFolder> destinations{MailFolder::inbox, MailFolder::sent, MailFolder::drafts,
                                         MailFolder::settings};
    QCOMPARE(MailboxLayoutRules::phoneDestinationFolder(index), destinations.at(index));
}

void TestMailboxPageRules::syncCard()
{
    // QCOMPARE on doubles compares fuzzily. Progress is 0.48 for true and 0.78 for false, and the
    // card spans the width below 520.
    QCOMPARE(MailboxLayoutRules::syncProgress(true), 0.48);
    QCOMPARE(MailboxLayoutRules::syncProgress(false), 0.78);
    QVERIFY(MailboxLayoutRules::syncCardSpansWidth(519));
    QVERIFY(!MailboxLayoutRules::syncCardSpansWidth(520));
}

// The letter is the first character as a reader sees it, not the first UTF-16 unit. A base letter
// keeps its combining accent and is upper-cased. A character above U+FFFF keeps both halves of its
// surrogate pair. An empty name falls back to "R".
void TestMailboxPageRules::avatarLetter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("letter");
    QTest::newRow("first letter in upper case") << u"alice"_s << u"A"_s;
    QTest::newRow("empty name gives the product's") << QString() << u"R"_s;
    QTest::newRow("Chinese") << u"李雷"_s << u"李"_s;
    QTest::newRow("combining accent stays whole") << u"e\u0301mile"_s << u"E\u0301"_s;
    QTest::newRow("character outside the basic plane") << u"\U0001D4D0bc"_s << u"\U0001D4D0"_s;
}

void TestMailboxPageRules::avatarLetter()
{
    QFETCH(QString, name);
    QFETCH(QString, letter);
    QCOMPARE(MailboxLayoutRules::avatarLetter(name), letter);
}

// Rounds half up to a whole number: 42.4 gives 42%, and 42.5 gives 43%.
void TestMailboxPageRules::percentText_data()
{
    QTest::addColumn<double>("percent");
    QTest::addColumn<QString>("text");
    QTest::newRow("rounded down") << 42.4 << u"42%"_s;
    QTest::newRow("half rounds up") << 42.5 << u"43%"_s;
    QTest::newRow("zero") << 0.0 << u"0%"_s;
}

void TestMailboxPageRules::percentText()
{
    QFETCH(double, percent);
    QFETCH(QString, text);
    QCOMPARE(MailboxLayoutRules::percentText(percent), text);
}

void TestMailboxPageRules::feedbackShownOncePerMessage()
{
    FeedbackTracker tracker;
    // start() records the notice and error already present, here none. next() takes the current
    // notice and error and returns one only when it has not been shown before.
    tracker.start(std::nullopt, std::nullopt);
    const AppFeedbackMessage first(AppFeedbackKind::unableToLoadFolder);
    const auto shown = tracker.next(std::nullopt, first);
    QVERIFY(shown && shown->isError);
    // Identity is the message's serial, so two messages of the same kind each count as new.
    QCOMPARE(shown->message.serial(), first.serial());
    // The same message object again (a rebuild, another field changed) shows nothing.
    QVERIFY(!tracker.next(std::nullopt, first));
    // A second error with the same text is a new message.
    const AppFeedbackMessage second(AppFeedbackKind::unableToLoadFolder);
    const auto again = tracker.next(std::nullopt, second);
    QVERIFY(again && again->isError);
    QCOMPARE(again->message.serial(), second.serial());
    // A notice while the error stays.
    const AppFeedbackMessage notice(AppFeedbackKind::draftSaved);
    // A new notice is shown while the unchanged error stays.
    const auto shownNotice = tracker.next(notice, second);
    QVERIFY(shownNotice && !shownNotice->isError);
    QVERIFY(!tracker.next(notice, second));
    // Clearing both gives nothing to show.
    QVERIFY(!tracker.next(std::nullopt, std::nullopt));
}

void TestMailboxPageRules::errorWinsOverNoticeOfSameChange()
{
    FeedbackTracker tracker;
    tracker.start(std::nullopt, std::nullopt);
    const AppFeedbackMessage notice(AppFeedbackKind::messageSent);
    const AppFeedbackMessage error(AppFeedbackKind::unableToSyncAccount);
    // When a notice and an error arrive new in the same call, only the error comes back. The next
    // call with the same pair returns nothing, so the notice is not held for later.
    const auto shown = tracker.next(notice, error);
    QVERIFY(shown && shown->isError);
    QCOMPARE(shown->message.kind(), AppFeedbackKind::unableToSyncAccount);
    QVERIFY(!tracker.next(notice, error));
}

void TestMailboxPageRules::feedbackPresentAtStartIsNotShown()
{
    FeedbackTracker tracker;
    const AppFeedbackMessage notice(AppFeedbackKind::connectedBackend);
    // A message present at start() counts as already shown.
    tracker.start(notice, std::nullopt);
    QVERIFY(!tracker.next(notice, std::nullopt));
}

// An offer is expected only when the next info exists, says an update is available, and has a
// version different from the previous info's or there was no previous info.
void TestMailboxPageRules::updateOffer_data()
{
    QTest::addColumn<std::optional<AppUpdateInfo>>("previous");
    QTest::addColumn<std::optional<AppUpdateInfo>>("next");
    QTest::addColumn<bool>("offered");
    using Info = std::optional<AppUpdateInfo>;
    QTest::newRow("first info") << Info() << Info(update(u"2.0.0"_s)) << true;
    QTest::newRow("same version again") << Info(update(u"2.0.0"_s)) << Info(update(u"2.0.0"_s)) << false;
    QTest::newRow("another version") << Info(update(u"2.0.0"_s)) << Info(update(u"2.1.0"_s)) << true;
    QTest::newRow("not available") << Info() << Info(update(u"2.0.0"_s, false)) << false;
    QTest::newRow("no info") << Info(update(u"2.0.0"_s)) << Info() << false;
}

void TestMailboxPageRules::updateOffer()
{
    QFETCH(std::optional<AppUpdateInfo>, previous);
    QFETCH(std::optional<AppUpdateInfo>, next);
    QFETCH(bool, offered);
    QCOMPARE(UpdateOffer::shouldOffer(previous, next), offered);
}

// On Windows a non-empty Windows address wins, and otherwise the download page is used. An empty
// page gives an empty QUrl, and so does a page that fails to parse, such as a space in the host or
// a percent sign without two hex digits after it.
void TestMailboxPageRules::downloadAddress_data()
{
    QTest::addColumn<Platform>("platform");
    QTest::addColumn<QString>("windows");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QUrl>("url");
    const QString win = u"https://roruvidor.app/win.exe"_s;
    const QString page = u"https://roruvidor.app/download"_s;
    QTest::newRow("windows takes its own") << Platform::windows << win << page << QUrl(win);
    QTest::newRow("windows without its own takes the page")
        << Platform::windows << QString() << page << QUrl(page);
    QTest::newRow("other platform takes the page") << Platform::other << win << page << QUrl(page);
    QTest::newRow("nothing to open") << Platform::other << win << QString() << QUrl();
    QTest::newRow("does not parse") << Platform::other << QString() << u"http://exa mple.com/%zz"_s << QUrl();
}

void TestMailboxPageRules::downloadAddress()
{
    QFETCH(Platform, platform);
    QFETCH(QString, windows);
    QFETCH(QString, page);
    QFETCH(QUrl, url);
    // Starts from update() so the version and availability are set, then overwrites all three
    // addresses per row. No row's platform picks the macOS one.
    AppUpdateInfo info = update(u"2.0.0"_s);
    info.windowsDownloadUrl = windows;
    info.macosDownloadUrl = u"https://roruvidor.app/mac.dmg"_s;
    info.downloadPageUrl = page;
    QCOMPARE(UpdateOffer::downloadUrl(info, platform), url);
}

// Runs the tests under a QCoreApplication, since these rules need no window.
QTEST_GUILESS_MAIN(TestMailboxPageRules)
#include "test_mailbox_page_rules.moc"
