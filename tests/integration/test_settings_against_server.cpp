// Settings and administration end to end: the real app and views over the real backend client against
// the seeded reference server, driven as a user would, through the slots in order. The demo user turns
// off the blocking of remote pictures and marks a notification read; then the administrator reviews a
// pending scam report, filters the audit log and adds and deletes a trusted domain.
#include "application/mail_controller_state.h"
#include "quick_items.h"
#include "server_backed_app.h"

#include <QQuickItem>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

// Pulls the statically linked QML plugin into the test binary so that the views loaded by the app
// can find its types.
Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace Qt::StringLiterals;
using namespace QuickItems;

namespace {

// The session starts as the first user and switches to the second in
// administratorConfirmsAPendingReport; the audit-log filter later expects every row it keeps to
// name the first.
const QString demoUser = u"demo@roruvidor.test"_s;
const QString adminUser = u"admin@roruvidor.test"_s;
// Pasted into the search field; it must match exactly one message, since the slot waits for a
// single row and opens it.
const QString newsletterSubject = u"Security Digest, week 50"_s;
// The added row is found by the accessible name "domain, company", so both values must read
// exactly as the card shows them; the last slot deletes the domain and checks that none by this
// name remains.
const QString addedDomain = u"acme-e2e.test"_s;
const QString addedCompany = u"Acme End-to-End"_s;

// The action of each audit row on screen ("ACTION, who · when" is what a screen reader hears).
QStringList auditActions(QQuickItem *panel)
{
    QStringList actions;
    const QList<QQuickItem *> rows = findAllAccessible(panel, QAccessible::ListItem);
    // section(", ", 0, 0) keeps the text before the first ", ": "SCAM_REPORT_REVIEW, admin@… · …"
    // gives "SCAM_REPORT_REVIEW", and a name without ", " comes back whole.
    for (QQuickItem *row : rows)
        actions.append(accessibleName(row).section(u", "_s, 0, 0));
    return actions;
}

} // namespace

// QtTest runs the slots in declaration order over one app and session, and later slots build on
// earlier ones: the audit filter reuses the administrator session and the review just logged, and
// expects the NOTIFICATION_READ event from the second slot.
class TestSettingsAgainstServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    // Leaves remote pictures unblocked for the rest of the session.
    void picturesLoadOnceBlockingIsOff();
    void notificationMarkedReadStaysRead();
    // From here on the session belongs to the administrator.
    void administratorConfirmsAPendingReport();
    void auditLogFilterNarrowsTheEvents();
    void trustedDomainIsAddedThenDeleted();

private:
    void openSettings();
    void openFolder(const QString &label);
    void refreshSettings();
    QQuickItem *panelItem(const QString &objectName) const;

    ServerBackedApp m_app;
};

void TestSettingsAgainstServer::initTestCase()
{
    QString error;
    // Tall enough that the newsletter's two pictures are laid out at once (the body list creates the rows
    // near the view only).
    QVERIFY2(m_app.start(&error, 1280, 1600), qPrintable(error));
    // The certificate check must pass before the sign-in, which talks to the server.
    QVERIFY(m_app.trustServerCertificate());
    m_app.signIn(demoUser);
}

void TestSettingsAgainstServer::cleanupTestCase()
{
    m_app.stop();
}

// Null both when the settings surface is missing and when it holds no visible item of that name,
// so a single QVERIFY by the caller covers both cases.
QQuickItem *TestSettingsAgainstServer::panelItem(const QString &objectName) const
{
    QQuickItem *panel = m_app.item(u"settings-panel-surface"_s);
    return panel ? findVisible(panel, objectName) : nullptr;
}

void TestSettingsAgainstServer::openFolder(const QString &label)
{
    // Sidebar entries are found by the name a screen reader announces, such as "Settings" or
    // "Inbox".
    QQuickItem *entry = findAccessible(m_app.item(u"mailbox-sidebar"_s), label);
    QVERIFY2(entry, qPrintable(u"no folder entry "_s + label));
    scrollAndClick(m_app.window(), entry);
    // Waits only for loading to end, not for any title, because the Settings entry opens a panel
    // rather than a mail list.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.state().loading, 30'000);
}

void TestSettingsAgainstServer::openSettings()
{
    openFolder(u"Settings"_s);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.item(u"settings-panel-surface"_s), 10'000);
    // A non-empty trusted-domain list is the sign that the settings data has arrived; a seed
    // without trusted domains would make this wait time out.
    QTRY_VERIFY_WITH_TIMEOUT(!m_app.state().loading && !m_app.state().trustedDomains.isEmpty(), 30'000);
}

void TestSettingsAgainstServer::refreshSettings()
{
    QQuickItem *refresh = panelItem(u"settings-refresh"_s);
    QVERIFY(refresh);
    QCOMPARE(accessibleName(refresh), u"Refresh"_s);
    // Comparing against the count taken just before the click, rather than a fixed number, lets
    // this helper run any number of times in one session.
    const int before = m_app.publications();
    scrollAndClick(m_app.window(), refresh);
    // The reload shows what the backend holds in one publication, when all its answers are in.
    QTRY_VERIFY_WITH_TIMEOUT(m_app.publications() > before, 30'000);
}

void TestSettingsAgainstServer::picturesLoadOnceBlockingIsOff()
{
    openSettings();
    QQuickItem *blocking = panelItem(u"preferences-block-remote-images"_s);
    QVERIFY(blocking);
    QCOMPARE(accessibleName(blocking), u"Block remote images"_s);
    // The seed starts with blocking on, so the click turns it off.
    QVERIFY(blocking->property("checked").toBool());
    scrollAndClick(m_app.window(), blocking);
    // The controller state flips first; the switch's own checked property is then awaited
    // separately.
    QTRY_VERIFY(!m_app.state().blockRemoteImages);
    QTRY_VERIFY(!blocking->property("checked").toBool());

    openFolder(u"Inbox"_s);
    m_app.pasteText(m_app.accessible(QAccessible::EditableText, u"Search sender, subject, risk"_s),
                    newsletterSubject);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().searchKeyword == newsletterSubject && !m_app.state().loading,
                             30'000);
    QQuickItem *list = m_app.item(u"mail-list-view"_s);
    // Exactly one row, so the row that is clicked is the newsletter.
    QTRY_COMPARE(listRows(list).size(), qsizetype(1));
    click(m_app.window(), listRows(list).constFirst());
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().selected && m_app.state().selected->subject == newsletterSubject,
                             30'000);

    // Both pictures come from the server without being asked for, and no placeholder stands in for one.
    QQuickItem *detail = m_app.item(u"mail-detail"_s);
    // Two pictures, none of them asked for, proves that the preference change reached the message
    // view.
    QTRY_COMPARE_WITH_TIMEOUT(findAllVisibleStartingWith(detail, u"remote-image-https"_s).size(),
                              qsizetype(2), 30'000);
    for (QQuickItem *picture : findAllVisibleStartingWith(detail, u"remote-image-https"_s)) {
        // Each picture is scrolled into view before the test waits for it to reach Ready (status
        // 1).
        scrollIntoView(m_app.window(), picture);
        QTRY_COMPARE_WITH_TIMEOUT(picture->property("status").toInt(), 1 /* Image.Ready */, 30'000);
        QVERIFY(picture->property("implicitWidth").toReal() > 1);
    }
    QVERIFY(findAllVisible(detail, u"remote-image-blocked"_s).isEmpty());
    QVERIFY(findAllVisible(detail, u"remote-image-failed"_s).isEmpty());
}

void TestSettingsAgainstServer::notificationMarkedReadStaysRead()
{
    // The previous slot ended in the inbox's message detail, so the settings panel is opened
    // again.
    openSettings();
    QQuickItem *panel = panelItem(u"notification-panel"_s);
    QVERIFY(panel);
    const qint64 unreadBefore = m_app.state().unreadNotificationCount;
    // At least one notification must be unread, or there would be nothing to mark.
    QVERIFY(unreadBefore > 0);
    QQuickItem *unreadText = findVisible(panel, u"notification-unread-count"_s);
    QVERIFY(unreadText);
    QVERIFY(unreadText->property("text").toString().contains(QString::number(unreadBefore)));

    QQuickItem *markRead = findAccessible(panel, QAccessible::Button, u"Mark read"_s);
    QVERIFY(markRead);
    // The id is what follows the prefix: "notification-mark-read-42" gives "42", which names both
    // its row and its button.
    const QString id = markRead->objectName().mid(QStringLiteral("notification-mark-read-").size());
    scrollAndClick(m_app.window(), markRead);

    // Exactly one fewer, e.g. 3 becomes 2, and that row loses its button and shows "Read".
    QTRY_COMPARE_WITH_TIMEOUT(m_app.state().unreadNotificationCount, unreadBefore - 1, 30'000);
    QTRY_VERIFY(!findVisible(panel, u"notification-mark-read-"_s + id));
    QVERIFY(visibleTexts(findVisible(panel, u"notification-row-"_s + id)).contains(u"Read"_s));
    QTRY_VERIFY(unreadText->property("text").toString().contains(QString::number(unreadBefore - 1)));

    // The backend kept it: loaded again, the notification is still read.
    refreshSettings();
    // After the reload the same row exists, still without a button, and the count stays at before
    // minus one.
    QTRY_VERIFY(findVisible(panel, u"notification-row-"_s + id));
    QVERIFY(!findVisible(panel, u"notification-mark-read-"_s + id));
    QCOMPARE(m_app.state().unreadNotificationCount, unreadBefore - 1);
}

void TestSettingsAgainstServer::administratorConfirmsAPendingReport()
{
    m_app.signOut();
    m_app.signIn(adminUser);
    // Without an administrator session none of the checks below can hold, so the slot stops here.
    if (QTest::currentTestFailed())
        return;
    openSettings();
    // The review queue appears only for the administrator, once its data has loaded.
    QTRY_VERIFY_WITH_TIMEOUT(panelItem(u"report-review-panel"_s), 30'000);
    QQuickItem *queue = panelItem(u"report-review-panel"_s);
    // The operations board counts the administrator's unread notifications.
    QQuickItem *notifications = panelItem(u"kpi-notifications"_s);
    QVERIFY(notifications);
    // The board shows the count as text, so the number is compared as a string.
    QCOMPARE(notifications->property("value").toString(),
             QString::number(m_app.state().unreadNotificationCount));
    QQuickItem *auditCounter = panelItem(u"admin-metric-auditEvents"_s);
    QVERIFY(auditCounter);
    const qreal auditEventsBefore = auditCounter->property("value").toReal();
    QVERIFY(auditEventsBefore > 0);
    // Counts the queue before the confirm click, including the report about to be confirmed.
    const qsizetype queuedBefore = findAllVisibleStartingWith(queue, u"report-row-"_s).size();

    QQuickItem *confirm = findAccessible(queue, QAccessible::Button, u"Confirm report"_s);
    QVERIFY2(confirm, "the seed leaves one report waiting for review");
    // The first Confirm button in the queue is used, and its id is taken from its objectName in
    // the same way as the notification's.
    const QString id = confirm->objectName().mid(QStringLiteral("report-confirm-").size());
    scrollAndClick(m_app.window(), confirm);

    // Reviewed, the report stays where it is with its new status, and can no longer be reviewed.
    QTRY_VERIFY_WITH_TIMEOUT(!findVisible(queue, u"report-confirm-"_s + id), 30'000);
    QVERIFY(findVisible(queue, u"report-row-"_s + id));
    QVERIFY(!findVisible(queue, u"report-dismiss-"_s + id));

    // Loaded again, the queue holds only what still waits, and the review is in the audit log.
    refreshSettings();
    // After the reload the confirmed row is gone and the queue is one shorter, e.g. 2 becomes 1.
    QTRY_VERIFY_WITH_TIMEOUT(!findVisible(queue, u"report-row-"_s + id), 30'000);
    QCOMPARE(findAllVisibleStartingWith(queue, u"report-row-"_s).size(), queuedBefore - 1);
    QTRY_VERIFY(auditCounter->property("value").toReal() > auditEventsBefore);
    QQuickItem *auditPanel = panelItem(u"audit-log-panel"_s);
    QVERIFY(auditPanel);
    QTRY_VERIFY(!auditActions(auditPanel).isEmpty());
    // Expects the newest event, the review just made, at the top of the list.
    QCOMPARE(auditActions(auditPanel).constFirst(), u"SCAM_REPORT_REVIEW"_s);
}

void TestSettingsAgainstServer::auditLogFilterNarrowsTheEvents()
{
    // Reuses the administrator session and the audit panel left by the previous slot.
    QQuickItem *panel = panelItem(u"audit-log-panel"_s);
    QVERIFY(panel);
    QQuickItem *action = findAccessible(panel, QAccessible::EditableText, u"Action"_s);
    QQuickItem *email = findAccessible(panel, QAccessible::EditableText, u"User email"_s);
    QQuickItem *apply = findAccessible(panel, QAccessible::Button, u"Apply filter"_s);
    QVERIFY(action && email && apply);
    const QStringList unfiltered = auditActions(panel);
    // Needs more than one distinct action, or the filter could not be shown to narrow anything.
    QVERIFY(QSet<QString>(unfiltered.cbegin(), unfiltered.cend()).size() > 1);

    // Any part of the action, in any case.
    m_app.replaceText(action, u"review"_s);
    scrollAndClick(m_app.window(), apply);
    // The state keeps the filter as typed, in lower case, while the loaded actions are checked
    // against upper-case "REVIEW".
    QTRY_COMPARE_WITH_TIMEOUT(m_app.state().auditLogActionFilter, u"review"_s, 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(
        !auditActions(panel).isEmpty() &&
            std::all_of(m_app.state().auditLogs.cbegin(), m_app.state().auditLogs.cend(),
                        [](const AuditLogItem &item) { return item.action.contains(u"REVIEW"_s); }),
        30'000);
    // Every row left must be the review event itself.
    for (const QString &shown : auditActions(panel))
        QCOMPARE(shown, u"SCAM_REPORT_REVIEW"_s);

    // And by who did it: the demo user's sign-in and the notification read earlier.
    m_app.replaceText(action, QString());
    m_app.replaceText(email, u"demo@"_s);
    scrollAndClick(m_app.window(), apply);
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().auditLogActionFilter.isEmpty() &&
                                 m_app.state().auditLogUserEmailFilter == u"demo@"_s,
                             10'000);
    QTRY_VERIFY_WITH_TIMEOUT(auditActions(panel).contains(u"NOTIFICATION_READ"_s), 30'000);
    // Each row names its user after the first ", ", so only the demo user's events may remain.
    for (QQuickItem *row : findAllAccessible(panel, QAccessible::ListItem))
        QVERIFY2(accessibleName(row).contains(u", "_s + demoUser), qPrintable(accessibleName(row)));

    scrollAndClick(m_app.window(), findAccessible(panel, QAccessible::Button, u"Clear filter"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_app.state().auditLogUserEmailFilter.isEmpty(), 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(auditActions(panel).contains(u"SCAM_REPORT_REVIEW"_s), 30'000);
    // Clearing empties the field's text as well as the state's filter.
    QCOMPARE(email->property("text").toString(), QString());
}

void TestSettingsAgainstServer::trustedDomainIsAddedThenDeleted()
{
    QQuickItem *card = panelItem(u"trusted-domains-card"_s);
    QVERIFY(card);
    // The card is part of the administrator's settings panel.
    QQuickItem *add = findAccessible(card, QAccessible::Button, u"Add trusted domain"_s);
    QVERIFY(add);
    scrollAndClick(m_app.window(), add);
    QTRY_VERIFY(m_app.popup(u"trusted-domain-dialog"_s));
    m_app.replaceText(m_app.item(u"trusted-domain-field"_s), addedDomain);
    m_app.replaceText(m_app.item(u"trusted-company-field"_s), addedCompany);
    click(m_app.window(), m_app.item(u"trusted-domain-save"_s));
    QTRY_VERIFY(!m_app.popup(u"trusted-domain-dialog"_s));

    // The lambda queries again on each call, so it finds the row even after a reload has rebuilt
    // the list.
    const auto addedRow = [&] {
        return findAccessible(card, QAccessible::ListItem, addedDomain + u", "_s + addedCompany);
    };
    QTRY_VERIFY_WITH_TIMEOUT(addedRow(), 30'000);
    const QString id = addedRow()->objectName().mid(QStringLiteral("trusted-domain-row-").size());
    QVERIFY(!id.isEmpty());

    // Still there when loaded again from the backend.
    refreshSettings();
    QTRY_VERIFY_WITH_TIMEOUT(addedRow(), 30'000);

    // The delete button is found by the row's id, so only the added domain is removed.
    QQuickItem *remove = findVisible(card, u"trusted-domain-delete-"_s + id);
    QVERIFY(remove);
    QCOMPARE(accessibleName(remove), u"Delete"_s);
    scrollAndClick(m_app.window(), remove);
    QTRY_VERIFY_WITH_TIMEOUT(!addedRow(), 30'000);
    // Reloads and checks both the view and the state, so the deletion is known to have reached the
    // backend.
    refreshSettings();
    QVERIFY(!addedRow());
    QVERIFY(std::none_of(m_app.state().trustedDomains.cbegin(), m_app.state().trustedDomains.cend(),
                         [](const TrustedDomainItem &item) { return item.domain == addedDomain; }));
}

// QTEST_MAIN creates the application and runs the slots; the .moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestSettingsAgainstServer)
#include "test_settings_against_server.moc"
