// The mailbox screen end to end: the real app and views over the real backend client against the seeded
// reference server, driven as a user would, one signed-in session through the slots in order. Items are
// found by their objectName or by what a screen reader announces.
#include "application/mail_controller_state.h"
#include "quick_items.h"
#include "server_backed_app.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <optional>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using namespace QuickItems;

namespace {

// The composer window shown now, or null.
QQuickWindow *composerWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(window);
        if (quick != nullptr && quick->isVisible() && quick->objectName().startsWith(u"composer-window-"_s))
            return quick;
    }
    return nullptr;
}

const QString demoUser = u"demo@roruvidor.test"_s;
const QString ownSubject = u"End-to-end note to myself"_s;

bool mentions(const MailMessage &message, const QString &keyword)
{
    for (const QString &field :
         {message.sender, message.senderEmail, message.recipient, message.subject, message.body}) {
        if (field.contains(keyword, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

class TestMailboxAgainstServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void signedInInboxShowsTheNewestFirst();
    void keyboardAloneOpensSpam();
    void searchKeepsTheMatchingMessages();
    void highRiskFilterKeepsTheRiskyOnes();
    void messageSentToTheOwnAddressShowsInSent();

private:
    // The rows of the mail list, top to bottom.
    QList<QQuickItem *> rows() const;
    std::optional<MailMessage> messageOf(QQuickItem *row) const;
    // The subject of the first row on screen; empty without one.
    QString firstSubject() const;
    QString listTitle() const;
    void openFolder(const QString &label);

    ServerBackedApp m_app;
    QSet<QString> m_inboxIds;
};

void TestMailboxAgainstServer::initTestCase()
{
    QString error;
    QVERIFY2(m_app.start(&error), qPrintable(error));
}

void TestMailboxAgainstServer::cleanupTestCase()
{
    m_app.stop();
}

QList<QQuickItem *> TestMailboxAgainstServer::rows() const
{
    return listRows(m_app.item(u"mail-list-view"_s));
}

std::optional<MailMessage> TestMailboxAgainstServer::messageOf(QQuickItem *row) const
{
    const QString id = row->property("messageId").toString();
    for (const MailMessage &message : m_app.state().messages) {
        if (message.id == id)
            return message;
    }
    return std::nullopt;
}

QString TestMailboxAgainstServer::firstSubject() const
{
    const QList<QQuickItem *> shown = rows();
    const std::optional<MailMessage> message = shown.isEmpty() ? std::nullopt : messageOf(shown.constFirst());
    return message ? message->subject : QString();
}

QString TestMailboxAgainstServer::listTitle() const
{
    QQuickItem *title = m_app.item(u"mail-list-title"_s);
    return title ? title->property("text").toString() : QString();
}

void TestMailboxAgainstServer::openFolder(const QString &label)
{
    QQuickItem *entry = findAccessible(m_app.item(u"mailbox-sidebar"_s), label);
    QVERIFY2(entry, qPrintable(u"no folder entry "_s + label));
    scrollAndClick(m_app.window(), entry);
    QTRY_COMPARE_WITH_TIMEOUT(listTitle(), label, 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.state().loading, 30'000);
}

void TestMailboxAgainstServer::signedInInboxShowsTheNewestFirst()
{
    m_app.signIn(demoUser);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(listTitle(), u"Inbox"_s);
    QTRY_VERIFY(rows().size() >= 3);

    // The list's rows in its order, each placed below the one before.
    QVERIFY(QQuickTest::qWaitForPolish(m_app.window()));
    const QList<QQuickItem *> shown = rows();
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i)->y() > shown.at(i - 1)->y());
    QList<MailMessage> messages;
    QStringList order;
    for (QQuickItem *row : shown) {
        const std::optional<MailMessage> message = messageOf(row);
        QVERIFY(message);
        messages.append(*message);
        order.append(message->receivedAt.toString(Qt::ISODate) + u' ' + message->subject);
        // A screen reader reads the row as one sentence naming the sender and the subject.
        QVERIFY2(accessibleName(row).contains(u"From "_s + message->sender.trimmed()),
                 qPrintable(accessibleName(row)));
        QVERIFY2(accessibleName(row).contains(message->subject.trimmed()), qPrintable(accessibleName(row)));
    }
    for (qsizetype i = 1; i < messages.size(); ++i)
        QVERIFY2(messages.at(i).receivedAt <= messages.at(i - 1).receivedAt, qPrintable(order.join(u'\n')));
    QDateTime newest;
    for (const MailMessage &message : m_app.state().messages) {
        newest = std::max(newest, message.receivedAt);
        m_inboxIds.insert(message.id);
    }
    QCOMPARE(messages.constFirst().receivedAt, newest);
}

void TestMailboxAgainstServer::keyboardAloneOpensSpam()
{
    // The folder entry, not the toolbar's action of the same name.
    QQuickItem *spam = findAccessible(m_app.item(u"mailbox-sidebar"_s), u"Spam"_s);
    QVERIFY(spam);
    QQuickWindow *window = m_app.window();
    // Tab through the window until the Spam entry holds the focus, then press Enter on it.
    for (int presses = 0; presses < 100 && window->activeFocusItem() != spam; ++presses)
        QTest::keyClick(window, Qt::Key_Tab);
    QCOMPARE(window->activeFocusItem(), spam);
    QTest::keyClick(window, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(m_app.state().folder, MailFolder::spam, 10'000);
    QTRY_COMPARE(listTitle(), u"Spam"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.state().loading && !rows().isEmpty(), 30'000);
    for (QQuickItem *row : rows()) {
        const std::optional<MailMessage> message = messageOf(row);
        QVERIFY(message);
        QVERIFY2(!m_inboxIds.contains(message->id), qPrintable(message->subject));
    }
}

void TestMailboxAgainstServer::searchKeepsTheMatchingMessages()
{
    openFolder(u"Inbox"_s);
    const qsizetype before = m_app.state().messages.size();
    const QString keyword = u"PayPal"_s;
    QQuickItem *search = m_app.accessible(QAccessible::EditableText, u"Search sender, subject, risk"_s);
    QVERIFY(search);
    m_app.replaceText(search, keyword);

    // One search per key; the last answer is the one that stays.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().searchKeyword == keyword && !m_app.state().loading, 30'000);
    QTRY_VERIFY(!rows().isEmpty());
    const QList<QQuickItem *> shown = rows();
    QVERIFY(shown.size() >= 2);
    QVERIFY(m_app.state().messages.size() < before);
    for (QQuickItem *row : shown) {
        const std::optional<MailMessage> message = messageOf(row);
        QVERIFY(message);
        QVERIFY2(mentions(*message, keyword), qPrintable(message->subject));
    }
}

void TestMailboxAgainstServer::highRiskFilterKeepsTheRiskyOnes()
{
    const QList<QQuickItem *> searched = rows();
    QSet<QString> riskyIds;
    for (QQuickItem *row : searched) {
        if (accessibleName(row).contains(u"High risk."_s))
            riskyIds.insert(row->property("messageId").toString());
    }
    QVERIFY2(!riskyIds.isEmpty() && riskyIds.size() < searched.size(),
             "the search should find both a risky and a harmless message");

    QQuickItem *chip = m_app.item(u"mail-filter-highRisk"_s);
    QVERIFY(chip);
    QCOMPARE(accessibleName(chip), u"High Risk "_s + QString::number(riskyIds.size()));
    scrollAndClick(m_app.window(), chip);

    QTRY_COMPARE(m_app.state().filter, MailFilter::highRisk);
    QTRY_COMPARE(rows().size(), riskyIds.size());
    for (QQuickItem *row : rows()) {
        QVERIFY2(riskyIds.contains(row->property("messageId").toString()), qPrintable(accessibleName(row)));
        QVERIFY(accessibleName(row).contains(u"High risk."_s));
        QVERIFY(findVisible(row, u"message-risk-indicator"_s));
    }
}

void TestMailboxAgainstServer::messageSentToTheOwnAddressShowsInSent()
{
    // Back to everything, as a user would before writing.
    scrollAndClick(m_app.window(), m_app.item(u"mail-filter-all"_s));
    scrollAndClick(m_app.window(), m_app.accessible(QAccessible::Button, u"Clear search"_s));
    QTRY_VERIFY(m_app.state().filter == MailFilter::all && m_app.state().searchKeyword.isEmpty());

    // A desktop writes in a window of its own.
    click(m_app.window(), m_app.item(u"sidebar-compose"_s));
    QQuickWindow *composer = nullptr;
    QTRY_VERIFY((composer = composerWindow()) != nullptr);
    composer->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(composer));
    const auto field = [composer](const QString &name) {
        return findAccessible(composer->contentItem(), QAccessible::EditableText, name);
    };
    typeInto(composer, field(u"To"_s), demoUser);
    typeInto(composer, field(u"Subject"_s), ownSubject);
    typeInto(composer, field(u"Message body"_s), u"Checking that mail to myself arrives."_s);
    if (QTest::currentTestFailed())
        return;
    QQuickItem *send = findAccessible(composer->contentItem(), QAccessible::Button, u"Send"_s);
    QVERIFY(send);
    QTRY_VERIFY(send->isEnabled());
    click(composer, send);

    QTRY_VERIFY_WITH_TIMEOUT(m_app.accessible(QAccessible::AlertMessage, u"Message sent to "_s + demoUser),
                             30'000);
    // Sent: its window closed.
    QTRY_VERIFY(composerWindow() == nullptr);

    openFolder(u"Sent"_s);
    QTRY_COMPARE_WITH_TIMEOUT(firstSubject(), ownSubject, 30'000);
    QVERIFY(accessibleName(rows().constFirst()).contains(ownSubject));

    // Mail to a linked address of this server is delivered as well: it waits in the inbox, unread.
    openFolder(u"Inbox"_s);
    QTRY_COMPARE_WITH_TIMEOUT(firstSubject(), ownSubject, 30'000);
    QVERIFY(accessibleName(rows().constFirst()).startsWith(u"Unread. From "_s));
}

QTEST_MAIN(TestMailboxAgainstServer)
#include "test_mailbox_against_server.moc"
