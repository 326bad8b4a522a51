// What a user can read, on every screen and dialog the view tests open, in both languages: no button,
// menu entry or chip shows its label cut with an ellipsis (a label cut on purpose shows the whole text
// in its tooltip); every folder of the sidebar is in sight or the sidebar shows that its list goes on,
// down to the smallest window; the fields of the settings dialogs and the audit filter keep a visible
// label that is also their name; a long link address is whole in its tooltip and its name.
#include "accessibility_probe.h"
#include "controller_fixture.h"
#include "presentation/settings/settings_answers.h"
#include "qml_app_harness.h"
#include "qml_bootstrap.h"
#include "quick_items.h"

#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <utility>

Q_IMPORT_QML_PLUGIN(RoruvIdorPlugin)

using namespace QuickItems;
using namespace Qt::StringLiterals;

namespace {

const QString longLink = u"https://northwind.example/account/billing/invoices/2024/march/"
                         u"statement-of-account-for-customer-number-000123456789?view=full&lang=en"_s;

// A message with every kind of body row: text, a long link and a remote picture.
MailMessage richMessage()
{
    MailMessage message = Sample::message(u"m1"_s, u"billing@northwind.example"_s);
    message.sender = u"Northwind Billing"_s;
    message.subject = u"Your March invoice"_s;
    message.body =
        u"Hello,\n\nyour statement is ready:\n"_s + longLink + u"\n\nhttps://cdn.example.com/logo.png\n"_s;
    message.scamScore = 41;
    message.riskLevel = u"MEDIUM"_s;
    message.analysis = {u"Bulk sender"_s};
    return message;
}

// Signed in as an administrator with a cached mailbox, or signed out; every call a screen makes is
// answered at once.
struct LabelsApp : FakeBackedApp
{
    LabelsApp(bool signedIn, const QString &language)
    {
        if (signedIn) {
            AppPreferencesSnapshot stored;
            stored.mailboxSnapshot =
                Sample::snapshot({richMessage(), Sample::message(u"m2"_s), Sample::message(u"m3"_s)});
            stored.mailboxSnapshot->user = Sample::user(u"me@example.com"_s, true);
            store.preset(stored);
        }
        SettingsAnswers::answerAlways(gateway, true);
        gateway.answerAlways(u"emailDetail"_s, richMessage());
        gateway.answerAlways(u"markRead"_s, richMessage());
        gateway.answerAlways(u"oauthProviders"_s, MailControllerState::builtInOAuthProviders());
        startController();
        controller->setLocale(QLocale(language));
    }
};

// Whether the whole of `item` lies inside `viewport` (a flickable) as it is scrolled now.
bool wholeInside(QQuickItem *item, QQuickItem *viewport)
{
    const QRectF place = item->mapRectToItem(viewport, QRectF(0, 0, item->width(), item->height()));
    return place.top() >= -0.5 && place.bottom() <= viewport->height() + 0.5;
}

// The tooltip attached to `item`, or null when none was ever attached.
QObject *toolTipOf(QQuickItem *item)
{
    const QList<QObject *> children = item->children();
    for (QObject *child : children) {
        if (child->inherits("QQuickToolTipAttached"))
            return child;
    }
    return nullptr;
}

QQuickWindow *loadAndOpen(LabelsApp &app, int width, int height, const QStringList &clicks,
                          const QString &opened)
{
    QQuickWindow *window = app.load(width, height);
    if (window == nullptr || !QTest::qWaitForWindowExposed(window))
        return nullptr;
    for (const QString &control : clicks) {
        if (!QTest::qWaitFor([&] { return findVisible(topItem(window), control) != nullptr; }))
            return nullptr;
        scrollAndClick(window, findVisible(topItem(window), control));
    }
    if (!QTest::qWaitFor([&] { return findVisible(topItem(window), opened) != nullptr; }))
        return nullptr;
    return window;
}

} // namespace

class TestViewLegibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The application's font: labels are measured in it.
    void initTestCase() { QmlBootstrap::applyApplicationLook(); }
    void noLabelIsCut_data();
    void noLabelIsCut();
    void sidebarShowsThatItsFoldersGoOn_data();
    void sidebarShowsThatItsFoldersGoOn();
    void dialogFieldsKeepANamedLabel_data();
    void dialogFieldsKeepANamedLabel();
    void longLinkShowsItsWholeAddress();
    void feedbackIsWhiteAndBoldOnItsColour_data();
    void feedbackIsWhiteAndBoldOnItsColour();
};

void TestViewLegibility::noLabelIsCut_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<int>("width");
    // The controls to click in order (each waited for), then the item that shows the surface is open.
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("opened");

    struct Surface
    {
        const char *name;
        bool signedIn;
        int width;
        QStringList clicks;
        QString opened;
    };
    const QList<Surface> surfaces = {
        {"login", false, 1280, {}, u"login-page"_s},
        {"login phone", false, 400, {}, u"login-page"_s},
        {"mailbox", true, 1280, {}, u"mail-row-m1"_s},
        {"mailbox wide", true, 1440, {}, u"insights-column"_s},
        {"mailbox tablet", true, 900, {}, u"mail-row-m1"_s},
        {"mailbox phone", true, 400, {}, u"mail-row-m1"_s},
        {"phone folder sheet", true, 400, {u"mobile-folder-destination"_s}, u"mobile-folder-inbox"_s},
        {"composer", true, 900, {u"rail-compose"_s}, u"compose-send-action"_s},
        {"composer phone", true, 400, {u"mail-list-compose"_s}, u"compose-send-action"_s},
        {"reading pane", true, 1280, {u"mail-row-m1"_s}, u"remote-image-load"_s},
        {"reading phone", true, 400, {u"mail-row-m1"_s}, u"mail-action-report"_s},
        {"toolbar menu",
         true,
         1280,
         {u"mail-row-m1"_s, u"mail-detail-more-actions"_s},
         u"mail-detail-toggle-read"_s},
        {"reply dialog",
         true,
         900,
         {u"mail-row-m1"_s, u"mail-action-reply"_s},
         u"mail-body-dialog-confirm"_s},
        {"forward dialog",
         true,
         900,
         {u"mail-row-m1"_s, u"mail-action-forward"_s},
         u"forward-dialog-confirm"_s},
        {"report dialog", true, 1280, {u"mail-row-m1"_s, u"mail-action-report"_s}, u"submit-scam-report"_s},
        {"link dialog",
         true,
         1280,
         {u"mail-row-m1"_s, u"external-link-"_s + longLink},
         u"external-link-open"_s},
        {"settings", true, 1280, {u"sidebar-settings"_s}, u"settings-refresh"_s},
        {"settings phone", true, 400, {u"mobile-settings"_s}, u"settings-refresh-icon"_s},
        {"trusted domain dialog",
         true,
         1280,
         {u"sidebar-settings"_s, u"trusted-domain-add"_s},
         u"trusted-domain-save"_s},
        {"verified company dialog",
         true,
         1280,
         {u"sidebar-settings"_s, u"verified-company-add"_s},
         u"verified-company-save"_s},
        {"delete confirmation",
         true,
         1280,
         {u"sidebar-settings"_s, u"account-delete-acc-1"_s},
         u"confirm-delete-accept"_s},
    };
    for (const QString &language : {u"en"_s, u"zh"_s}) {
        for (const Surface &surface : surfaces) {
            QTest::addRow("%s, %s", surface.name, qPrintable(language))
                << language << surface.signedIn << surface.width << surface.clicks << surface.opened;
        }
    }
}

void TestViewLegibility::noLabelIsCut()
{
    QFETCH(QString, language);
    QFETCH(bool, signedIn);
    QFETCH(int, width);
    QFETCH(QStringList, clicks);
    QFETCH(QString, opened);
    LabelsApp app(signedIn, language);
    QQuickWindow *window = loadAndOpen(app, width, 800, clicks, opened);
    QVERIFY2(window, qPrintable(opened + u" did not open"_s));
    // Transitions of dialogs and layouts end before the labels are measured.
    QTest::qWait(350);
    const QStringList cut = elidedLabels(topItem(window));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
}

void TestViewLegibility::sidebarShowsThatItsFoldersGoOn_data()
{
    QTest::addColumn<int>("height");
    QTest::newRow("the smallest window") << 480;
    QTest::newRow("short") << 640;
    QTest::newRow("the default window") << 800;
    QTest::newRow("tall") << 1100;
}

// Every entry is in sight, or the sidebar shows that its list goes on; its arrow then brings the last
// entry into sight. Compose and sign-out are always in sight.
void TestViewLegibility::sidebarShowsThatItsFoldersGoOn()
{
    QFETCH(int, height);
    LabelsApp app(true, u"en"_s);
    QQuickWindow *window = loadAndOpen(app, 1280, height, {}, u"sidebar-large-attachment"_s);
    QVERIFY(window);
    QVERIFY(QQuickTest::qWaitForPolish(window));
    QQuickItem *root = window->contentItem();
    QQuickItem *sidebar = findVisible(root, u"mailbox-sidebar"_s);
    QVERIFY(sidebar);
    for (const QString &fixed : {u"sidebar-compose"_s, u"sidebar-sign-out"_s}) {
        QQuickItem *item = findVisible(sidebar, fixed);
        QVERIFY2(item && wholeInside(item, sidebar), qPrintable(fixed));
    }
    QQuickItem *scroll = findVisible(sidebar, u"sidebar-scroll"_s);
    QVERIFY(scroll);
    QList<QQuickItem *> entries = findAllVisibleStartingWith(sidebar, u"sidebar-folder-"_s);
    entries +=
        {findVisible(sidebar, u"sidebar-settings"_s), findVisible(sidebar, u"sidebar-large-attachment"_s)};
    // Seven folders, settings and the large-attachment upload.
    QCOMPARE(entries.size(), 9);
    QStringList outOfSight;
    for (QQuickItem *entry : entries) {
        if (!wholeInside(entry, scroll))
            outOfSight.append(entry->objectName());
    }
    QQuickItem *more = findVisible(sidebar, u"sidebar-more-below"_s);
    if (outOfSight.isEmpty()) {
        QVERIFY(!more);
        return;
    }
    QVERIFY2(more, qPrintable(u"out of sight with no cue: "_s + outOfSight.join(u", "_s)));
    QVERIFY(findVisible(sidebar, u"sidebar-scroll-bar"_s));
    click(window, more);
    QTRY_VERIFY(wholeInside(entries.constLast(), scroll));
    QTRY_VERIFY(!findVisible(sidebar, u"sidebar-more-below"_s));
}

void TestViewLegibility::dialogFieldsKeepANamedLabel_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("field");

    const QStringList trusted = {u"sidebar-settings"_s, u"trusted-domain-add"_s};
    const QStringList verified = {u"sidebar-settings"_s, u"verified-company-add"_s};
    const QStringList settings = {u"sidebar-settings"_s};
    const QList<std::pair<QStringList, QStringList>> dialogs = {
        {trusted, {u"trusted-domain-field"_s, u"trusted-company-field"_s}},
        {verified,
         {u"company-name-field"_s, u"company-domain-field"_s, u"company-country-field"_s,
          u"company-city-field"_s, u"company-registration-date-field"_s}},
        {settings, {u"audit-action-field"_s, u"audit-user-email-field"_s}},
    };
    for (const QString &language : {u"en"_s, u"zh"_s}) {
        for (const auto &[clicks, fields] : dialogs) {
            for (const QString &field : fields)
                QTest::addRow("%s, %s", qPrintable(field), qPrintable(language))
                    << language << clicks << field;
        }
    }
}

// Once the user has typed, the field still says what it is: a visible label, which is also what a
// screen reader says for it (run again with the platform's accessibility bridge on).
void TestViewLegibility::dialogFieldsKeepANamedLabel()
{
    QFETCH(QString, language);
    QFETCH(QStringList, clicks);
    QFETCH(QString, field);
    LabelsApp app(true, language);
    QQuickWindow *window = loadAndOpen(app, 1280, 1000, clicks, field);
    QVERIFY(window);
    QQuickItem *input = findVisible(topItem(window), field);
    scrollIntoView(window, input);
    typeInto(window, input, u"x"_s);
    QCOMPARE(AccessibilityProbe::role(input), QAccessible::EditableText);
    const QString name = AccessibilityProbe::spoken(input);
    QVERIFY2(!name.isEmpty(), "the field has no name");
    QVERIFY2(name != u"x"_s, "the field is named by what was typed");
    const QStringList shown = visibleTexts(input);
    QVERIFY2(shown.contains(name), qPrintable(u"named \""_s + name + u"\", shows "_s + shown.join(u" | "_s)));
}

// The address is cut on screen, and whole for screen readers and in the tooltip on hover and on
// keyboard focus.
void TestViewLegibility::longLinkShowsItsWholeAddress()
{
    LabelsApp app(true, u"en"_s);
    const QString link = u"external-link-"_s + longLink;
    QQuickWindow *window = loadAndOpen(app, 1280, 900, {u"mail-row-m1"_s}, link);
    QVERIFY(window);
    QQuickItem *button = findVisible(window->contentItem(), link);
    scrollIntoView(window, button);
    QQuickItem *address = findVisible(button, link + u"-address"_s);
    QVERIFY(address);
    QVERIFY2(address->property("truncated").toBool(), "the sample address should be too long to fit");
    QCOMPARE(accessibleName(button), longLink);
    QObject *tip = toolTipOf(button);
    QVERIFY2(tip, "no tooltip");
    QCOMPARE(tip->property("text").toString(), longLink);
    QVERIFY(!tip->property("visible").toBool());

    // The offscreen platform says it has no pointer that hovers; a desktop's mouse does.
    button->setProperty("hoverEnabled", true);
    const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
    QTest::mouseMove(window, centre.toPoint());
    QTRY_VERIFY(tip->property("visible").toBool());
    QTest::mouseMove(window, QPoint(1, 1));
    QTRY_VERIFY(!tip->property("visible").toBool());

    button->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(tip->property("visible").toBool());
}

void TestViewLegibility::feedbackIsWhiteAndBoldOnItsColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A feedback message is drawn on green or red: its text and icon are white and its text bold in both
// themes (the dark theme's text-on-primary colour is nearly black).
void TestViewLegibility::feedbackIsWhiteAndBoldOnItsColour()
{
    QFETCH(bool, dark);
    LabelsApp app(true, u"en"_s);
    app.controller->setThemePreference(dark ? AppThemePreference::dark : AppThemePreference::light);
    QQuickWindow *window = loadAndOpen(app, 1280, 800, {}, u"mail-row-m1"_s);
    QVERIFY(window);
    QCoro::Task<> sync = app.controller->syncAccount(Sample::account());
    app.gateway.fail(u"syncAccount"_s, FakeMailApiGateway::statusError(500));
    QVERIFY(sync.isReady());
    QTRY_VERIFY(findVisible(window->contentItem(), u"feedback-snackbar"_s));
    QQuickItem *snack = findVisible(window->contentItem(), u"feedback-snackbar"_s);
    QQuickItem *text = findVisible(snack, u"feedback-snackbar-text"_s);
    QVERIFY(text);
    QCOMPARE(text->property("font").value<QFont>().weight(), QFont::Bold);
    int texts = 0;
    findItem(snack, [&texts](QQuickItem *item) {
        if (item->inherits("QQuickText") && item->isVisible()) {
            ++texts;
            const QColor color = item->property("color").value<QColor>();
            if (color != QColor(Qt::white))
                QTest::qFail(qPrintable(u"drawn in "_s + color.name()), __FILE__, __LINE__);
        }
        return false;
    });
    // The icon's glyph and the text.
    QCOMPARE(texts, 2);
}

QTEST_MAIN(TestViewLegibility)
#include "test_view_legibility.moc"
