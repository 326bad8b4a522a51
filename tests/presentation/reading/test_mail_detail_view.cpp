// The reading pane on its own, offscreen, over the fake-backed object graph: what it shows for a message,
// which controller call each control makes in each folder and form, the dialogs, pictures and links.

#include "accessibility_probe.h"
#include "detail_view_fixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using QuickItems::click;
using QuickItems::findVisible;

using namespace DetailViewFixture;

// Each test builds its own DetailFixture, so no state crosses tests. findVisible ignores hidden
// items, so an absence check also passes for an item that exists but is hidden.
class TestMailDetailView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Applies the application's look once, before any test makes a window.
    void initTestCase() { QmlBootstrap::applyApplicationLook(); }
    void emptyPaneWithoutSelection();
    void showsTheMessageWithItsSafetyPanels();
    void toolbarNarrowsBelow620_data();
    void toolbarNarrowsBelow620();
    void spamAndDeleteCallPerFolderAndForm_data();
    void spamAndDeleteCallPerFolderAndForm();
    void replyDialogSendsTheTrimmedBody_data();
    void replyDialogSendsTheTrimmedBody();
    void reportDialogFallsBackToTheDefaultReason();
    void linkDialogOpensOnlyOnConfirm_data();
    void linkDialogOpensOnlyOnConfirm();
    void picturesOfARiskyMessageStayBlocked();
    void anAllowedPictureStaysAfterScrollingAwayAndBack();
    void screenReadersHearEveryText_data();
    void screenReadersHearEveryText();
    void longBodiesBuildOnlyTheRowsOnScreen();
    void anOpenedMessageShowsItsTopWhileItsPartsArrive();
    void aSenderNameThatFitsIsNotCut_data();
    void aSenderNameThatFitsIsNotCut();
};

// With nothing selected the pane shows its empty state and no toolbar.
void TestMailDetailView::emptyPaneWithoutSelection()
{
    DetailFixture f;
    f.load(false);
    QVERIFY(f.item(u"mail-detail-empty"_s));
    QVERIFY(!f.item(u"mail-toolbar"_s));
    QVERIFY(QuickItems::visibleTexts(f.root()).contains(u"Select a message"_s));
}

void TestMailDetailView::showsTheMessageWithItsSafetyPanels()
{
    DetailFixture f;
    f.open(phishingMessage());
    f.load(false);
    QVERIFY(f.item(u"mail-toolbar"_s));
    // Risk level and score join as "HIGH 82". The brand warning names the sender's domain, the
    // body's image is blocked, and 5,500,000 bytes reads as 5.2 MB.
    QQuickItem *badge = f.item(u"mail-detail-risk-badge"_s);
    QVERIFY(badge);
    const QStringList texts = QuickItems::visibleTexts(f.root());
    QVERIFY2(texts.contains(u"HIGH 82"_s), qPrintable(texts.join(u" | "_s)));
    QVERIFY(texts.contains(u"To: me@example.com"_s));
    QVERIFY(texts.contains(u"Potential Brand Impersonation · secure-bank.example"_s));
    QVERIFY(texts.contains(u"Remote image blocked"_s));
    QVERIFY(texts.contains(u"1 attachments"_s));
    QVERIFY(texts.contains(u"5.2 MB"_s));
    // Full form: at most 3 explanation lines, the heading shown, no toggle.
    QCOMPARE(QuickItems::findAllVisible(f.root(), u"ai-analysis-line"_s).size(), 3);
    QVERIFY(!f.item(u"ai-analysis-toggle"_s));
    // Each link gets an item named after its address, and the period after it in the body is not
    // part of the address.
    QVERIFY(f.item(u"external-link-https://xn--pple-43d.com/login"_s));
}

void TestMailDetailView::toolbarNarrowsBelow620_data()
{
    // 651 gives 619 inside, one below the threshold, and 652 gives exactly 620.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("narrow");
    // The toolbar takes the whole width and is padded 16 on each side.
    QTest::newRow("619 inside") << 619 + 32 << true;
    QTest::newRow("620 inside") << 620 + 32 << false;
}

void TestMailDetailView::toolbarNarrowsBelow620()
{
    QFETCH(int, width);
    QFETCH(bool, narrow);
    DetailFixture f;
    f.open(phishingMessage());
    f.load(false, width);
    QQuickItem *toolbar = f.item(u"mail-toolbar"_s);
    QVERIFY(toolbar);
    QCOMPARE(toolbar->property("narrow").toBool(), narrow);
    QQuickItem *spam = f.item(u"mail-toolbar-spam-action"_s);
    QVERIFY(spam);
    // The narrow toolbar also turns the spam action into an icon only.
    QCOMPARE(spam->property("iconOnly").toBool(), narrow);
}

// The same two controls change meaning by folder and form. In spam, the spam button moves the
// message back to the inbox. In trash, the full toolbar's spam button restores and its delete
// removes the message for good. In trash, the compact row still marks spam and deletes the usual
// way. Each row checks the label and the gateway call.
void TestMailDetailView::spamAndDeleteCallPerFolderAndForm_data()
{
    QTest::addColumn<MailFolder>("folder");
    QTest::addColumn<bool>("compact");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("call");
    QTest::newRow("inbox, toolbar spam")
        << MailFolder::inbox << false << u"mail-toolbar-spam-action"_s << u"Spam"_s << u"markSpam"_s;
    QTest::newRow("spam, toolbar spam")
        << MailFolder::spam << false << u"mail-toolbar-spam-action"_s << u"Inbox"_s << u"markNotSpam"_s;
    QTest::newRow("trash, toolbar spam")
        << MailFolder::trash << false << u"mail-toolbar-spam-action"_s << u"Inbox"_s << u"restore"_s;
    QTest::newRow("trash, toolbar delete") << MailFolder::trash << false << u"mail-toolbar-delete-action"_s
                                           << u"Delete"_s << u"deletePermanently"_s;
    QTest::newRow("inbox, toolbar delete")
        << MailFolder::inbox << false << u"mail-toolbar-delete-action"_s << u"Delete"_s << u"deleteMessage"_s;
    QTest::newRow("trash, compact spam")
        << MailFolder::trash << true << u"mail-action-spam"_s << u"Spam"_s << u"markSpam"_s;
    QTest::newRow("spam, compact spam")
        << MailFolder::spam << true << u"mail-action-spam"_s << u"Inbox"_s << u"markNotSpam"_s;
    QTest::newRow("trash, compact delete")
        << MailFolder::trash << true << u"mail-action-delete"_s << u"Delete"_s << u"deleteMessage"_s;
}

void TestMailDetailView::spamAndDeleteCallPerFolderAndForm()
{
    QFETCH(MailFolder, folder);
    QFETCH(bool, compact);
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QString, call);
    DetailFixture f;
    f.open(phishingMessage(), folder);
    f.load(compact, 800, 2400);
    QQuickItem *button = f.item(control);
    QVERIFY(button);
    QCOMPARE(button->property("text").toString(), label);
    click(f.window, button);
    // The call is asynchronous, so QTRY waits for it and prints every recorded call on failure.
    // The first argument is the message id.
    QTRY_VERIFY2(f.gateway.callNames().contains(call), qPrintable(f.gateway.callNames().join(u", "_s)));
    QCOMPARE(f.gateway.pendingArguments(call).value(0).toString(), u"m1"_s);
}

// A confirmed reply goes out trimmed, and only spaces become an empty body. Cancelling sends
// nothing.
void TestMailDetailView::replyDialogSendsTheTrimmedBody_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << u"  thanks  "_s << true;
    QTest::newRow("only spaces sends an empty reply") << u"   "_s << true;
    QTest::newRow("cancelled") << u"thanks"_s << false;
}

void TestMailDetailView::replyDialogSendsTheTrimmedBody()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    DetailFixture f;
    f.open(phishingMessage());
    f.load(false);
    click(f.window, f.item(u"mail-header-reply"_s));
    QQuickItem *field = nullptr;
    // The dialog opens in the overlay with a prefilled reply.
    QTRY_VERIFY((field = f.overlayItem(u"mail-body-field"_s)));
    QCOMPARE(field->property("text").toString(), u"Thanks, I will verify this safely in RoruvIdor."_s);
    field->setProperty("text", typed);
    click(f.window, f.overlayItem(confirm ? u"mail-body-dialog-confirm"_s : u"mail-body-dialog-cancel"_s));
    QTRY_VERIFY(!f.overlayItem(u"mail-body-field"_s));
    if (confirm) {
        QTRY_VERIFY(f.gateway.callNames().contains(u"reply"_s));
        // Argument 1 is the body, trimmed, and argument 2 is false.
        QCOMPARE(f.gateway.pendingArguments(u"reply"_s).value(1).toString(), typed.trimmed());
        QCOMPARE(f.gateway.pendingArguments(u"reply"_s).value(2).toBool(), false);
    } else {
        // A short wait gives a late reply call time to appear before the check that none came.
        QTest::qWait(50);
        QVERIFY(!f.gateway.callNames().contains(u"reply"_s));
    }
}

// A reason of only spaces is replaced with the default text in argument 2, and argument 1 stays
// empty.
void TestMailDetailView::reportDialogFallsBackToTheDefaultReason()
{
    DetailFixture f;
    f.open(phishingMessage());
    f.load(false, 1000, 2400);
    click(f.window, f.item(u"mail-action-report"_s));
    QQuickItem *reason = nullptr;
    QTRY_VERIFY((reason = f.overlayItem(u"scam-report-reason-field"_s)));
    reason->setProperty("text", u"   "_s);
    click(f.window, f.overlayItem(u"submit-scam-report"_s));
    QTRY_VERIFY(f.gateway.callNames().contains(u"reportScam"_s));
    const QVariantList arguments = f.gateway.pendingArguments(u"reportScam"_s);
    QCOMPARE(arguments.value(1).toString(), QString());
    QCOMPARE(arguments.value(2).toString(), u"Suspicious sender, urgency language, or risky links"_s);
}

void TestMailDetailView::linkDialogOpensOnlyOnConfirm_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("opens");
    QTest::newRow("cancel") << u"cancel"_s << false;
    QTest::newRow("outside click") << u"outside"_s << false;
    QTest::newRow("open") << u"open"_s << true;
}

void TestMailDetailView::linkDialogOpensOnlyOnConfirm()
{
    QFETCH(QString, answer);
    QFETCH(bool, opens);
    DetailFixture f;
    f.open(phishingMessage());
    f.load(false);
    click(f.window, f.item(u"external-link-https://xn--pple-43d.com/login"_s));
    QQuickItem *dialogText = nullptr;
    QTRY_VERIFY((dialogText = f.overlayItem(u"external-link-host"_s)));
    // The dialog shows the host in Unicode beside its punycode form, with both the punycode and
    // the mixed-scripts warnings.
    QCOMPARE(dialogText->property("text").toString(), u"Goes to: \u0430pple.com (xn--pple-43d.com)"_s);
    QVERIFY(f.overlayItem(u"external-link-punycode-warning"_s));
    QVERIFY(f.overlayItem(u"external-link-mixed-scripts-warning"_s));
    // Cancel holds the focus, so Enter would not open the link.
    QTRY_VERIFY(f.overlayItem(u"external-link-cancel"_s)->hasActiveFocus());
    if (answer == u"cancel")
        click(f.window, f.overlayItem(u"external-link-cancel"_s));
    else if (answer == u"open")
        click(f.window, f.overlayItem(u"external-link-open"_s));
    else
        QTest::mouseClick(f.window, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTRY_VERIFY(!f.overlayItem(u"external-link-host"_s));
    // A brief wait, so a launch made on close would already be recorded before the count.
    QTest::qWait(20);
    QCOMPARE(f.opened.size(), opens ? 1 : 0);
    if (opens)
        QCOMPARE(f.opened.constFirst(), QUrl(u"https://xn--pple-43d.com/login"_s));
}

// Even with the preference off, a risky message's pictures start blocked. Loading one by hand
// unblocks it, and turning blocking back on blocks it again.
void TestMailDetailView::picturesOfARiskyMessageStayBlocked()
{
    DetailFixture f;
    f.controller().setBlockRemoteImages(false);
    f.open(phishingMessage());
    f.load(false);
    // Blocking is off, but the message is risky: the picture waits, and the note says why.
    QTRY_VERIFY(f.item(u"remote-image-blocked"_s));
    QVERIFY(f.item(u"remote-image-risk-note"_s));
    click(f.window, f.item(u"remote-image-load"_s));
    // Allowed now: the picture is fetched (and fails offscreen without a network), never shown as blocked.
    QTRY_VERIFY(!f.item(u"remote-image-blocked"_s));
    f.controller().setBlockRemoteImages(true);
    QTRY_VERIFY(f.item(u"remote-image-blocked"_s));
}

void TestMailDetailView::anAllowedPictureStaysAfterScrollingAwayAndBack()
{
    // A picture near the top of a body long enough that its row is destroyed once scrolled far away (not
    // the first row: a list keeps its current row).
    MailMessage message = goldMessage();
    message.body = u"<p>Dear customer,</p><p>https://cdn.example.com/logo.png</p>"_s;
    // Appends 400 paragraphs, each with a link, so the list scrolls far past the picture's row.
    for (int i = 0; i < 400; ++i)
        message.body += u"<p>Paragraph %1, see https://northwind.example/%1</p>"_s.arg(i);
    DetailFixture f;
    f.open(message);
    // Inside the offscreen screen (800 x 600): the first press of a run outside it reaches no item.
    f.load(false, 780, 560);
    QTRY_VERIFY(f.item(u"remote-image-load"_s));
    // QPointer becomes null when the item is deleted, which is how the test sees the row
    // destroyed.
    QPointer<QQuickItem> firstBlock = f.item(u"remote-image-blocked"_s);
    QVERIFY(firstBlock);
    QuickItems::scrollAndClick(f.window, f.item(u"remote-image-load"_s));
    QTRY_VERIFY(!f.item(u"remote-image-blocked"_s));

    QQuickItem *list = f.item(u"mail-detail-scroll"_s);
    QVERIFY(list);
    // Scrolled by the user: the list no longer keeps its top.
    list->setProperty("keepTop", false);
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    // The picture's row is gone, not only out of sight.
    QTRY_VERIFY2(firstBlock.isNull(),
                 qPrintable(u"contentY %1 of %2, %3 rows"_s.arg(list->property("contentY").toReal())
                                .arg(list->property("contentHeight").toReal())
                                .arg(list->property("count").toInt())));
    // showTop scrolls back and the picture's row is built again.
    QMetaObject::invokeMethod(list, "showTop");
    // Built again: shown, or failed to arrive (offscreen has no network), never blocked again.
    const QString picture = u"remote-image-https://cdn.example.com/logo.png"_s;
    // Waits until the rebuilt row reaches one of the three states, then requires that it is not
    // the blocked one.
    QTRY_VERIFY(f.item(picture) || f.item(u"remote-image-failed"_s) || f.item(u"remote-image-blocked"_s));
    QVERIFY(!f.item(u"remote-image-blocked"_s));
}

void TestMailDetailView::screenReadersHearEveryText_data()
{
    QTest::addColumn<MailMessage>("message");
    QTest::addColumn<bool>("compact");
    QTest::newRow("phishing with a blocked picture") << phishingMessage() << false;
    QTest::newRow("phishing, compact") << phishingMessage() << true;
    QTest::newRow("verified company") << goldMessage() << false;
    QTest::newRow("verified company, compact") << goldMessage() << true;
}

// Titles of cards and panels included ("Remote image blocked" above its detail line).
void TestMailDetailView::screenReadersHearEveryText()
{
    QFETCH(MailMessage, message);
    QFETCH(bool, compact);
    AccessibilityProbe probe;
    DetailFixture f;
    f.open(message);
    // The detail is answered with the same message, so the pane shows it in full.
    f.gateway.resolve(u"emailDetail"_s, message);
    f.load(compact, 1000, 4000);
    // The compact form has no toolbar, so this wait passes at once there.
    QTRY_VERIFY(f.item(u"mail-toolbar"_s) || compact);
    QVERIFY(QuickItems::visibleTexts(f.root()).contains(message.subject));
    // Every visible text has to reach screen readers, and any that does not is listed on failure.
    const QStringList unheard = QuickItems::unheardTexts(f.root());
    QVERIFY2(unheard.isEmpty(), qPrintable(unheard.join(u" | "_s)));
    // For the phishing message, the blocked-picture title must also be a name in the accessibility
    // tree.
    if (message.id == phishingMessage().id) {
        QStringList spoken;
        for (const AccessibilityProbe::Node &node : AccessibilityProbe::tree(f.window))
            spoken.append(node.name);
        QVERIFY2(spoken.contains(u"Remote image blocked"_s), qPrintable(spoken.join(u" | "_s)));
    }
}

void TestMailDetailView::longBodiesBuildOnlyTheRowsOnScreen()
{
    MailMessage message = phishingMessage();
    message.body.clear();
    for (int i = 0; i < 3000; ++i)
        message.body += u"line %1 https://example.com/%1\n"_s.arg(i);
    DetailFixture f;
    f.open(message);
    f.load(false, 1000, 900);
    QQuickItem *list = f.item(u"mail-detail-scroll"_s);
    QVERIFY(list);
    // 3000 lines give 6000 rows in the model, yet the list's content item holds fewer than 200
    // children.
    QCOMPARE(list->property("count").toInt(), 6000);
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    QVERIFY(content);
    QVERIFY2(content->childItems().size() < 200, qPrintable(QString::number(content->childItems().size())));
}

void TestMailDetailView::anOpenedMessageShowsItsTopWhileItsPartsArrive()
{
    // The list message first (no body, no findings, no warning), then its detail: the header above the
    // body grows while the pane is on screen.
    MailMessage listed = phishingMessage();
    listed.body.clear();
    listed.brandWarning = false;
    listed.analysis.clear();
    listed.attachments.clear();
    DetailFixture f;
    f.signIn({listed, goldMessage()});
    // Inside the offscreen screen (800 x 600): the first press of a run outside it reaches no item.
    f.load(false, 780, 560);
    f.controller().selectMessage(f.controller().state().messages.constFirst());
    QQuickItem *list = f.item(u"mail-detail-scroll"_s);
    QVERIFY(list);
    // Counts swapped frames, so the origin is read after the pane has really drawn.
    QSignalSpy frames(f.window, &QQuickWindow::frameSwapped);
    QVERIFY(frames.wait());
    const qreal originBefore = list->property("originY").toReal();

    MailMessage detail = phishingMessage();
    detail.body += u"<p>More text.</p>"_s.repeated(200);
    frames.clear();
    // The pane asked for the shown message's detail before it was opened: the opening's answer is the
    // latest.
    f.gateway.resolve(u"emailDetail"_s, detail, f.gateway.pendingCount(u"emailDetail"_s) - 1);
    // Content added above the body moves originY down. The list must still end at its beginning
    // after a frame.
    QTRY_VERIFY(list->property("originY").toReal() < originBefore);
    // A frame after the change (it may already have come while the origin was awaited).
    QTRY_VERIFY(!frames.isEmpty());
    QTRY_VERIFY2(list->property("atYBeginning").toBool(),
                 qPrintable(u"contentY %1, originY %2"_s.arg(list->property("contentY").toReal())
                                .arg(list->property("originY").toReal())));

    // Scrolled down by the user, then another message: its top again.
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    QTRY_VERIFY(!list->property("atYBeginning").toBool());
    // Selecting another message after scrolling down must bring the list back to its top once that
    // message's detail is answered.
    f.controller().selectMessage(f.controller().state().messages.at(1));
    f.gateway.resolve(u"emailDetail"_s, goldMessage(), f.gateway.pendingCount(u"emailDetail"_s) - 1);
    QTRY_VERIFY(list->property("atYBeginning").toBool());
}

void TestMailDetailView::aSenderNameThatFitsIsNotCut_data()
{
    QTest::addColumn<bool>("compact");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("sender");
    // Rows cover a one-word and a two-word name at phone width in compact form, and a longer name
    // at desktop width.
    QTest::newRow("phone, verified") << true << 400 << u"PayPal"_s;
    QTest::newRow("phone, two words") << true << 400 << u"PayPal Service"_s;
    QTest::newRow("desktop") << false << 1000 << u"Northwind Billing"_s;
}

void TestMailDetailView::aSenderNameThatFitsIsNotCut()
{
    QFETCH(bool, compact);
    QFETCH(int, width);
    QFETCH(QString, sender);
    MailMessage message = goldMessage();
    message.sender = sender;
    DetailFixture f;
    f.open(message);
    // Laid out first in a sliver (as a pane sliding in is), then at its width.
    f.load(compact, 100, 900);
    f.gateway.resolve(u"emailDetail"_s, message);
    QSignalSpy frames(f.window, &QQuickWindow::frameSwapped);
    QVERIFY(frames.wait());
    // Widens the window after one frame at 100. The name must then read in full and report no
    // truncation.
    f.window->setWidth(width);
    QVERIFY(frames.wait());
    QQuickItem *name = f.item(u"mail-header-sender"_s);
    QVERIFY(name);
    QCOMPARE(name->property("text").toString(), sender);
    QVERIFY2(!name->property("truncated").toBool(), qPrintable(QString::number(name->width())));
}

// Starts a GUI application, as the windows in these tests need one.
QTEST_MAIN(TestMailDetailView)
#include "test_mail_detail_view.moc"
