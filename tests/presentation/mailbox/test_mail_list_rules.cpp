// The mail list's rules: risk, filters and their counts, badges, the context menu per folder, the empty
// state, "Load more", the time text and the sentence a screen reader says for a row.
#include "mail_list_rules.h"
#include "mail_row_sentence.h"
#include "mail_samples.h"

#include <QTest>

using MailSamples::Flags;
using Action = MailListUi::MessageContextAction;
using Badge = MailListUi::VerificationBadge;
using Empty = MailListUi::EmptyState;

// Data-driven Qt Test cases pin down MailListRules and MailRowSentence, which are pure functions
// over sample messages that MailSamples builds from a Flags aggregate. Each `_data` slot adds
// columns and named rows, and the slot of the same name reads them back with QFETCH and compares
// the result of one call. The cases cover how risk drives the high-risk filter and its count, the
// order visibleMessages keeps, the badge each verified level gives, and the context menu per
// folder. They also cover the empty-state choice, when Load more shows, how a UTC time reads in a
// zone, how a preview is flattened and what a row says aloud. No state is shared between slots,
// and QTEST_GUILESS_MAIN runs them without a GUI.
class TestMailListRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterRule_data();
    void filterRule();
    void countsIgnoreChosenFilter();
    void visibleMessagesKeepOrder();

    void verificationBadge_data();
    void verificationBadge();

    void contextMenuPerFolder_data();
    void contextMenuPerFolder();
    void contextActionKeys();

    void emptyState_data();
    void emptyState();

    void loadMore_data();
    void loadMore();

    void mailTime_data();
    void mailTime();

    void rowPreview_data();
    void rowPreview();
    void rowSentence_data();
    void rowSentence();
};

void TestMailListRules::filterRule_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<bool>("risky");
    QTest::addColumn<bool>("verifiedFilter");
    QTest::addColumn<bool>("attachmentsFilter");
    // The risk threshold is inclusive at 60: a score of 60 is risky and 59 is not.
    QTest::newRow("score 60 is risky") << Flags{.scamScore = 60} << true << false << false;
    QTest::newRow("score 59 is not") << Flags{.scamScore = 59} << false << false << false;
    // A brand warning alone makes a message risky, even with a scam score of 0.
    QTest::newRow("brand warning alone is risky")
        << Flags{.scamScore = 0, .brandWarning = true} << true << false << false;
    // A brand warning keeps a verified message out of the verified filter and still counts it as
    // risky.
    QTest::newRow("verified with brand warning: risky, not verified")
        << Flags{.brandWarning = true, .verified = true} << true << false << false;
    QTest::newRow("verified") << Flags{.verified = true} << false << true << false;
    QTest::newRow("attachment") << Flags{.attachment = true} << false << false << true;
}

void TestMailListRules::filterRule()
{
    QFETCH(Flags, flags);
    QFETCH(bool, risky);
    QFETCH(bool, verifiedFilter);
    QFETCH(bool, attachmentsFilter);
    // With a one-message list each count is 0 or 1, so a count shows whether that single message
    // passes the filter; the all filter counts it in every row.
    const QList<MailMessage> one{MailSamples::message(u"m"_s, flags)};
    QCOMPARE(MailListRules::isRisky(one.constFirst()), risky);
    QCOMPARE(MailListRules::filterCount(one, MailFilter::all), 1);
    QCOMPARE(MailListRules::filterCount(one, MailFilter::highRisk), risky ? 1 : 0);
    QCOMPARE(MailListRules::filterCount(one, MailFilter::verified), verifiedFilter ? 1 : 0);
    QCOMPARE(MailListRules::filterCount(one, MailFilter::attachments), attachmentsFilter ? 1 : 0);
    // visibleMessages must agree with filterCount for the high-risk filter on the same list.
    QCOMPARE(MailListRules::visibleMessages(one, MailFilter::highRisk).size(), risky ? 1 : 0);
}

void TestMailListRules::countsIgnoreChosenFilter()
{
    // There is one message per filter: a is risky by its score of 80, b is verified and has an
    // attachment, and c matches only all.
    const QList<MailMessage> messages{
        MailSamples::message(u"a"_s, {.scamScore = 80}),
        MailSamples::message(u"b"_s, {.verified = true, .attachment = true}),
        MailSamples::message(u"c"_s),
    };
    // Every count is taken over the whole list, so all four filters are asked of the same three
    // messages.
    QCOMPARE(MailListRules::filterCount(messages, MailFilter::all), 3);
    QCOMPARE(MailListRules::filterCount(messages, MailFilter::highRisk), 1);
    QCOMPARE(MailListRules::filterCount(messages, MailFilter::verified), 1);
    QCOMPARE(MailListRules::filterCount(messages, MailFilter::attachments), 1);
}

void TestMailListRules::visibleMessagesKeepOrder()
{
    const QList<MailMessage> messages{
        MailSamples::message(u"a"_s, {.scamScore = 80}),
        MailSamples::message(u"b"_s),
        MailSamples::message(u"c"_s, {.brandWarning = true}),
    };
    QList<QString> ids;
    // Messages risky by score (a) and by brand warning (c) both pass, while b between them is
    // dropped without reordering the rest.
    for (const MailMessage &message : MailListRules::visibleMessages(messages, MailFilter::highRisk))
        ids.append(message.id);
    QCOMPARE(ids, QList<QString>({u"a"_s, u"c"_s}));
    // With the all filter the result equals the input list, element for element.
    QCOMPARE(MailListRules::visibleMessages(messages, MailFilter::all), messages);
}

void TestMailListRules::verificationBadge_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<Badge>("badge");
    // Without verified there is no badge, whatever the level.
    QTest::newRow("unverified") << Flags{} << Badge::None;
    QTest::newRow("GOLD but not verified") << Flags{.verified = false, .level = u"GOLD"_s} << Badge::None;
    // Only the level GOLD gives the gold badge; BLUE and no level both fall back to the plain
    // verified badge.
    QTest::newRow("verified GOLD") << Flags{.verified = true, .level = u"GOLD"_s} << Badge::Gold;
    QTest::newRow("verified BLUE") << Flags{.verified = true, .level = u"BLUE"_s} << Badge::Verified;
    QTest::newRow("verified NONE") << Flags{.verified = true} << Badge::Verified;
    // Unlike the verified filter, the badge ignores the brand warning.
    QTest::newRow("verified with brand warning keeps its badge")
        << Flags{.brandWarning = true, .verified = true, .level = u"GOLD"_s} << Badge::Gold;
}

void TestMailListRules::verificationBadge()
{
    QFETCH(Flags, flags);
    QFETCH(Badge, badge);
    QCOMPARE(MailListRules::verificationBadge(MailSamples::message(u"m"_s, flags)), badge);
}

void TestMailListRules::contextMenuPerFolder_data()
{
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<QList<Action>>("actions");
    // Ordinary folders share these four actions in this order. Spam swaps Spam for MoveToInbox,
    // archive drops Archive, and trash keeps read toggling, moving back and permanent deletion.
    const QList<Action> regular{Action::ToggleRead, Action::Archive, Action::Spam, Action::Delete};
    QTest::newRow("all inboxes") << MailFolder::unifiedInbox << regular;
    QTest::newRow("inbox") << MailFolder::inbox << regular;
    QTest::newRow("sent") << MailFolder::sent << regular;
    QTest::newRow("drafts") << MailFolder::drafts << regular;
    QTest::newRow("spam") << MailFolder::spam
                          << QList<Action>{Action::ToggleRead, Action::Archive, Action::MoveToInbox,
                                           Action::Delete};
    QTest::newRow("archive") << MailFolder::archive
                             << QList<Action>{Action::ToggleRead, Action::Spam, Action::Delete};
    QTest::newRow("trash") << MailFolder::trash
                           << QList<Action>{Action::ToggleRead, Action::MoveToInbox,
                                            Action::DeletePermanently};
}

void TestMailListRules::contextMenuPerFolder()
{
    QFETCH(MailFolder, folder);
    QFETCH(QList<Action>, actions);
    // The boolean argument is tried both ways and must not change the list for any folder.
    QCOMPARE(MailListRules::contextMenuActions(folder, false), actions);
    QCOMPARE(MailListRules::contextMenuActions(folder, true), actions);
}

void TestMailListRules::contextActionKeys()
{
    QCOMPARE(MailListRules::contextActionKey(Action::ToggleRead), u"message-context-toggle-read"_s);
    QCOMPARE(MailListRules::contextActionKey(Action::Archive), u"message-context-archive"_s);
    QCOMPARE(MailListRules::contextActionKey(Action::Spam), u"message-context-spam"_s);
    QCOMPARE(MailListRules::contextActionKey(Action::MoveToInbox), u"message-context-inbox"_s);
    QCOMPARE(MailListRules::contextActionKey(Action::Delete), u"message-context-delete"_s);
    // Permanent delete reuses the delete key, so both actions map to one menu entry name.
    QCOMPARE(MailListRules::contextActionKey(Action::DeletePermanently), u"message-context-delete"_s);
}

void TestMailListRules::emptyState_data()
{
    QTest::addColumn<int>("visible");
    QTest::addColumn<MailFilter>("filter");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<Empty>("expected");
    // Any visible row means no empty state, even with a filter and a keyword.
    QTest::newRow("rows visible") << 2 << MailFilter::highRisk << u"x"_s << Empty::None;
    // With nothing visible, a filter other than all takes precedence over a keyword.
    QTest::newRow("filter wins over search") << 0 << MailFilter::highRisk << u"x"_s << Empty::Filter;
    QTest::newRow("filter") << 0 << MailFilter::verified << QString() << Empty::Filter;
    // The search state applies only under all with a non-empty keyword; with an empty keyword the
    // list falls through to the no-messages state.
    QTest::newRow("search") << 0 << MailFilter::all << u"x"_s << Empty::Search;
    QTest::newRow("nothing yet") << 0 << MailFilter::all << QString() << Empty::NoMessages;
}

void TestMailListRules::emptyState()
{
    QFETCH(int, visible);
    QFETCH(MailFilter, filter);
    QFETCH(QString, keyword);
    QFETCH(Empty, expected);
    QCOMPARE(MailListRules::emptyState(visible, filter, keyword), expected);
}

void TestMailListRules::loadMore_data()
{
    QTest::addColumn<bool>("loadingMore");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<qint64>("page");
    QTest::addColumn<qint64>("totalPages");
    QTest::addColumn<bool>("shown");
    // The page is zero-based: page 0 of 2 has a next page, and page 1 of 2 is the last.
    QTest::newRow("more pages") << false << false << qint64(0) << qint64(2) << true;
    QTest::newRow("last page") << false << false << qint64(1) << qint64(2) << false;
    // Demo data hides the button even when pages remain.
    QTest::newRow("demo data") << false << true << qint64(0) << qint64(3) << false;
    // A load in progress keeps the button shown regardless of the page or demo data.
    QTest::newRow("loading, even on the last page") << true << false << qint64(1) << qint64(2) << true;
    QTest::newRow("loading, even with demo data") << true << true << qint64(0) << qint64(1) << true;
    // With zero total pages the button is not shown.
    QTest::newRow("no pages") << false << false << qint64(0) << qint64(0) << false;
}

void TestMailListRules::loadMore()
{
    QFETCH(bool, loadingMore);
    QFETCH(bool, demo);
    QFETCH(qint64, page);
    QFETCH(qint64, totalPages);
    QFETCH(bool, shown);
    QCOMPARE(MailListRules::showsLoadMore(loadingMore, demo, page, totalPages), shown);
}

void TestMailListRules::mailTime_data()
{
    // The backend sends UTC; the user reads their own zone's time.
    QTest::addColumn<QDateTime>("receivedAt");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    // 07:05 UTC on a summer day: Berlin is then UTC+2, which gives 09:05, and New York is UTC-4,
    // which gives 03:05.
    const QDateTime morningUtc(QDate(2024, 5, 1), QTime(7, 5), Qt::UTC);
    QTest::newRow("UTC in Berlin (summer)") << morningUtc << QByteArray("Europe/Berlin") << u"09:05"_s;
    QTest::newRow("UTC in New York (summer)") << morningUtc << QByteArray("America/New_York") << u"03:05"_s;
    // 23:59:59 UTC plus Shanghai's 8 hours is 07:59:59 the next day. The text shows hours and
    // minutes only, so the seconds are dropped, not rounded up to 08:00.
    QTest::newRow("UTC in Shanghai, next day") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC)
                                               << QByteArray("Asia/Shanghai") << u"07:59"_s;
    QTest::newRow("UTC in UTC") << QDateTime(QDate(2024, 5, 1), QTime(0, 7), Qt::UTC) << QByteArray("UTC")
                                << u"00:07"_s;
    // A time given as UTC+8 at 18:30 is 10:30 UTC, and Berlin in winter is UTC+1, which gives
    // 11:30: the source offset is converted, not kept.
    QTest::newRow("an offset moved to Berlin")
        << QDateTime(QDate(2024, 1, 10), QTime(18, 30), Qt::OffsetFromUTC, 8 * 3600)
        << QByteArray("Europe/Berlin") << u"11:30"_s;
    // An invalid QDateTime gives an empty text.
    QTest::newRow("no time") << QDateTime() << QByteArray("Europe/Berlin") << QString();
}

void TestMailListRules::mailTime()
{
    QFETCH(QDateTime, receivedAt);
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    const QTimeZone timeZone(zone);
    // This guards the case data: an unknown zone name gives an invalid QTimeZone, which would make
    // the comparison misleading.
    QVERIFY(timeZone.isValid());
    QCOMPARE(MailListRules::mailTime(receivedAt, timeZone), text);
}

void TestMailListRules::rowPreview_data()
{
    QTest::addColumn<QString>("preview");
    QTest::addColumn<QString>("text");
    QTest::newRow("the backend's text stays")
        << u"Hello, your invoice is ready."_s << u"Hello, your invoice is ready."_s;
    // Blank lines and CRLF line breaks collapse to single spaces.
    QTest::newRow("lines run together")
        << u"Hello,\n\nThis week\r\nwe checked"_s << u"Hello, This week we checked"_s;
    // Tags are removed, paragraphs are joined with a space and the &amp; entity is decoded.
    QTest::newRow("an opened message's HTML")
        << u"<html><body><p>Dear customer,</p><p>We noticed unusual activity &amp; more</p>"_s
        << u"Dear customer, We noticed unusual activity & more"_s;
    // An unclosed tag at the end is kept as literal text after a space.
    QTest::newRow("a tag cut at the end")
        << u"<p>Your account will be suspended</p><p"_s << u"Your account will be suspended <p"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestMailListRules::rowPreview()
{
    QFETCH(QString, preview);
    QFETCH(QString, text);
    QCOMPARE(MailListRules::rowPreview(preview), text);
}

void TestMailListRules::rowSentence_data()
{
    QTest::addColumn<Flags>("flags");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("sentence");
    // The sentence runs in this order: read state, sender, subject, risk, attachments and received
    // time. The sender name and the time come from the sample's defaults, since only the subject
    // is set here.
    QTest::newRow("unread, risky, with attachments")
        << Flags{.scamScore = 82, .attachment = true} << u"Invoice overdue"_s
        << u"Unread. From Alice Example. Invoice overdue. High risk. Has attachments. Received 09:05."_s;
    // A read message leaves out the leading "Unread." and a gold level adds its own phrase.
    QTest::newRow("read and gold verified")
        << Flags{.verified = true, .level = u"GOLD"_s, .read = true} << u"Welcome"_s
        << u"From Alice Example. Welcome. Gold verified sender. Received 09:05."_s;
    // A subject that already ends in punctuation gets no extra full stop.
    QTest::newRow("verified, subject with its own mark")
        << Flags{.verified = true, .read = true} << u"Ready?"_s
        << u"From Alice Example. Ready? Verified sender. Received 09:05."_s;
}

void TestMailListRules::rowSentence()
{
    QFETCH(Flags, flags);
    QFETCH(QString, subject);
    QFETCH(QString, sentence);
    MailMessage message = MailSamples::message(u"m"_s, flags);
    // Only the subject is varied, after the message is built, so all other parts come from the
    // flags and the sample.
    message.subject = subject;
    QCOMPARE(MailRowSentence::text(message), sentence);
}

QTEST_GUILESS_MAIN(TestMailListRules)
#include "test_mail_list_rules.moc"
