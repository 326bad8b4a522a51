// Reading end to end: the real app and views over the real backend client against the seeded reference
// server, driven as a user would, one signed-in session through the slots in order. A phishing message
// shows its risk and asks before its link leaves the app; a newsletter holds its pictures back until
// asked, and its attachment lands in the download folder.
#include "application/mail_controller_state.h"
#include "quick_items.h"
#include "server_backed_app.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using namespace QuickItems;

namespace {

const QString demoUser = u"demo@roruvidor.test"_s;
// Seeded messages, found as a user would: by a word of their own.
const QString phishingSender = u"paypa1-secure.com"_s;
const QString newsletterSubject = u"Security Digest, week 50"_s;
const QString newsletterLink = u"https://roruvidor.test/blog/lookalike-domains"_s;
const QString attachmentName = u"chart-week-50.png"_s;

} // namespace

class TestReadingAgainstServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void phishingMessageShowsItsRisk();
    void linkAsksBeforeItLeavesTheApp();
    void newsletterPicturesWaitUntilAsked();
    void confirmedLinkOpensInTheBrowser();
    void attachmentDownloadLandsInTheDownloadFolder();

private:
    // Pastes `keyword` into the search field and opens the only message found.
    void openTheOnlyMessageWith(const QString &keyword);
    QQuickItem *detail() const { return m_app.item(u"mail-detail"_s); }

    ServerBackedApp m_app;
};

void TestReadingAgainstServer::initTestCase()
{
    QString error;
    // Tall enough that the newsletter's two pictures are laid out at once (the body list creates the rows
    // near the view only).
    QVERIFY2(m_app.start(&error, 1280, 1600), qPrintable(error));
    QVERIFY(m_app.trustServerCertificate());
    m_app.signIn(demoUser);
}

void TestReadingAgainstServer::cleanupTestCase()
{
    m_app.stop();
}

void TestReadingAgainstServer::openTheOnlyMessageWith(const QString &keyword)
{
    m_app.pasteText(m_app.accessible(QAccessible::EditableText, u"Search sender, subject, risk"_s), keyword);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().searchKeyword == keyword && !m_app.state().loading, 30'000);
    QQuickItem *list = m_app.item(u"mail-list-view"_s);
    QVERIFY(list);
    QTRY_COMPARE(listRows(list).size(), qsizetype(1));
    QQuickItem *row = listRows(list).constFirst();
    const QString id = row->property("messageId").toString();
    click(m_app.window(), row);
    // The detail with its analysis, in place of the list row.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().selected && m_app.state().selected->id == id &&
                                 !m_app.state().selected->analysis.isEmpty(),
                             30'000);
    QTRY_COMPARE(m_app.item(u"mail-detail-subject"_s)->property("text").toString(),
                 m_app.state().selected->subject);
}

void TestReadingAgainstServer::phishingMessageShowsItsRisk()
{
    openTheOnlyMessageWith(phishingSender);
    if (QTest::currentTestFailed())
        return;
    const MailMessage message = *m_app.state().selected;
    QVERIFY2(message.scamScore >= 60 || message.brandWarning, "the seed's lookalike should be risky");

    QQuickItem *badge = findVisible(detail(), u"mail-detail-risk-badge"_s);
    QVERIFY(badge);
    QVERIFY(visibleTexts(badge).contains(message.riskLevel + u" "_s + QString::number(message.scamScore)));
    const QString level = message.riskLevel == u"CRITICAL"_s ? u"Critical risk"_s
                          : message.riskLevel == u"HIGH"_s   ? u"High risk"_s
                                                             : u"Medium risk"_s;
    QCOMPARE(accessibleName(badge),
             level + u", scam score "_s + QString::number(message.scamScore) + u" of 100"_s);
}

void TestReadingAgainstServer::linkAsksBeforeItLeavesTheApp()
{
    // The link as the message shows it: the address of the real site, which the sender only wrote there.
    const QList<QQuickItem *> links = findAllVisibleStartingWith(detail(), u"external-link-"_s);
    QVERIFY(!links.isEmpty());
    QQuickItem *link = links.constFirst();
    const QString address = accessibleName(link);
    QVERIFY(address.startsWith(u"http"_s));
    scrollAndClick(m_app.window(), link);

    QTRY_VERIFY(m_app.popup(u"external-link-dialog"_s));
    QCOMPARE(m_app.popup(u"external-link-dialog"_s)->property("title").toString(), u"Open external link?"_s);
    QVERIFY(m_app.accessible(QAccessible::Heading, u"Open external link?"_s));
    QCOMPARE(m_app.item(u"external-link-text"_s)->property("text").toString(),
             u"This link opens outside RoruvIdor: "_s + address);
    QCOMPARE(m_app.item(u"external-link-host"_s)->property("text").toString(),
             u"Goes to: "_s + QUrl(address).host());
    // Cancel holds the focus: pressing the focused button keeps the user in the app.
    QTRY_COMPARE(accessibleName(m_app.window()->activeFocusItem()), u"Cancel"_s);
    QTest::keyClick(m_app.window(), Qt::Key_Space);
    QTRY_VERIFY(!m_app.popup(u"external-link-dialog"_s));
    QVERIFY(m_app.harness().opened.isEmpty());
}

void TestReadingAgainstServer::newsletterPicturesWaitUntilAsked()
{
    openTheOnlyMessageWith(newsletterSubject);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_app.state().blockRemoteImages);
    QTRY_COMPARE(findAllVisible(detail(), u"remote-image-blocked"_s).size(), qsizetype(2));
    const QList<QQuickItem *> blocked = findAllVisible(detail(), u"remote-image-blocked"_s);
    for (QQuickItem *placeholder : blocked) {
        QVERIFY(visibleTexts(placeholder).contains(u"Remote image blocked"_s));
        QVERIFY(findAccessible(placeholder, QAccessible::Button, u"Load image"_s));
    }
    // Nothing is fetched: neither picture is on screen, and neither has an address to load.
    QVERIFY(findAllVisibleStartingWith(detail(), u"remote-image-https"_s).isEmpty());
    QList<QQuickItem *> pictures;
    findItem(detail(), [&](QQuickItem *item) {
        if (item->objectName().startsWith(u"remote-image-https"_s))
            pictures.append(item);
        return false;
    });
    QCOMPARE(pictures.size(), qsizetype(2));
    for (QQuickItem *picture : pictures)
        QVERIFY(picture->property("source").toUrl().isEmpty());

    // Asked for, the first picture comes from the server; the other one stays held back.
    QQuickItem *load = findAccessible(blocked.constFirst(), QAccessible::Button, u"Load image"_s);
    scrollAndClick(m_app.window(), load);
    QTRY_COMPARE_WITH_TIMEOUT(findAllVisibleStartingWith(detail(), u"remote-image-https"_s).size(),
                              qsizetype(1), 30'000);
    QQuickItem *picture = findAllVisibleStartingWith(detail(), u"remote-image-https"_s).constFirst();
    QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1 /* Image.Ready */, 30'000);
    QVERIFY(picture->property("implicitWidth").toReal() > 1);
    QVERIFY(picture->property("source").toUrl().path().startsWith(u"/api/v1/demo/pictures/"_s));
    QCOMPARE(findAllVisible(detail(), u"remote-image-blocked"_s).size(), qsizetype(1));
    QVERIFY(findAllVisible(detail(), u"remote-image-failed"_s).isEmpty());
}

void TestReadingAgainstServer::confirmedLinkOpensInTheBrowser()
{
    QQuickItem *link = findAccessible(detail(), QAccessible::Button, newsletterLink);
    QVERIFY(link);
    scrollAndClick(m_app.window(), link);
    QTRY_VERIFY(m_app.popup(u"external-link-dialog"_s));
    QCOMPARE(m_app.item(u"external-link-host"_s)->property("text").toString(), u"Goes to: roruvidor.test"_s);
    click(m_app.window(), m_app.accessible(QAccessible::Button, u"Open link"_s));
    QTRY_COMPARE(m_app.harness().opened, QList<QUrl>{QUrl(newsletterLink)});
    QTRY_VERIFY(!m_app.popup(u"external-link-dialog"_s));
}

void TestReadingAgainstServer::attachmentDownloadLandsInTheDownloadFolder()
{
    const MailMessage message = *m_app.state().selected;
    QCOMPARE(message.attachments.size(), qsizetype(1));
    const MailAttachment attachment = message.attachments.constFirst();
    QCOMPARE(attachment.fileName, attachmentName);
    QQuickItem *tile = findVisible(detail(), u"attachment-tile-"_s + attachment.id);
    QVERIFY(tile);
    QQuickItem *download = findAccessible(tile, QAccessible::Button, u"Download"_s);
    QVERIFY(download);

    const QDir folder(m_app.downloadFolder());
    for (const QString &saved : {attachmentName, u"chart-week-50 (2).png"_s}) {
        scrollAndClick(m_app.window(), download);
        // The name is taken (an empty file) when the download starts; the bytes arrive at its end.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(folder.filePath(saved)).size(), attachment.fileSize, 30'000);
        QTRY_VERIFY(m_app.accessible(QAccessible::AlertMessage, u"Download prepared: "_s + attachmentName));
        QFile file(folder.filePath(saved));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(qint64(bytes.size()), attachment.fileSize);
        QVERIFY(bytes.startsWith("\x89PNG\r\n\x1a\n"));
    }
    // Nothing else was written: no temporary file left behind.
    QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden).size(), qsizetype(2));
}

QTEST_MAIN(TestReadingAgainstServer)
#include "test_reading_against_server.moc"
