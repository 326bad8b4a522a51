/*
 * Tests the login page's view rules in LoginPageLogic and the remembered-account loading in
 * LoginPageBackend. Each data-driven slot has a _data table of rows, which its matching check
 * reads with QFETCH and runs against one shared const LoginPageLogic. Providers reach the logic in
 * three forms: OAuthProviderOption records wrapped in QVariant, plain id maps, and values that
 * came through a QJSEngine. The busy, chooser and label rules are checked against each form. The
 * backend tests use an InMemoryAppPreferencesStore that is preset with accounts and can be told to
 * fail one operation.
 */
#include "domain/identity_records.h"
#include "infrastructure/in_memory_app_preferences_store.h"
#include "login_page_backend.h"
#include "login_page_logic.h"

#include <QJSEngine>
#include <QTest>

using namespace Qt::StringLiterals;

// Registering LoginFormData with the meta-type system is what lets loginForm_data use it as the
// type of its "expected" column.
Q_DECLARE_METATYPE(LoginFormData)

// The login page's rules, as the views call them.
class TestLoginPageLogic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutByWidth_data();
    void layoutByWidth();
    void formPlacement_data();
    void formPlacement();
    void languageSegments_data();
    void languageSegments();
    void modeTabs();
    void loginForm_data();
    void loginForm();
    void passwordVisibility();
    void controlsWhileLoading_data();
    void controlsWhileLoading();
    void busyProvider_data();
    void busyProvider();
    void chooser_data();
    void chooser();
    void providersFromScript();
    void providerBadge_data();
    void providerBadge();
    void providerIconColour();
    void sectionsShown();
    void rememberedAccountsFromTheStore();
    void unreadableStoreGivesNoAccounts();

private:
    // Only const methods are called on it, so every slot reads the same unchanging instance;
    // loginForm is static and is called on the class instead.
    const LoginPageLogic m_logic;
};

namespace {

// Sets only id, label and enabled. The label defaults to empty and enabled to false, so the busy
// and chooser checks depend on the id alone.
OAuthProviderOption provider(const QString &id, const QString &label = {}, bool enabled = false)
{
    OAuthProviderOption option;
    option.id = id;
    option.label = label;
    option.enabled = enabled;
    return option;
}

// Each label is the upper-cased id, so "google" gets the label "GOOGLE", which providersFromScript
// expects back from providerLabels.
QVariantList providerList(const QStringList &ids)
{
    QVariantList list;
    for (const QString &id : ids)
        list.append(QVariant::fromValue(provider(id, id.toUpper())));
    return list;
}

} // namespace

// The layout turns wide at 900: 899.5 is still compact, so the width is compared as it is and not
// rounded. In a wide layout the brand panel is 6/11 of the width, for example 1280 * 6 / 11 ≈
// 698.18. A width of 0, before the view is laid out, counts as compact with no brand panel.
void TestLoginPageLogic::layoutByWidth_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<qreal>("brandWidth");

    QTest::newRow("phone") << qreal(360) << false << qreal(0);
    QTest::newRow("899") << qreal(899) << false << qreal(0);
    QTest::newRow("899.5") << qreal(899.5) << false << qreal(0);
    QTest::newRow("900") << qreal(900) << true << qreal(900 * 6 / 11.0);
    QTest::newRow("1280") << qreal(1280) << true << qreal(1280 * 6 / 11.0);
    QTest::newRow("no width yet") << qreal(0) << false << qreal(0);
}

// The title size follows the expected layout flag, not the width: 26 wide, 22 compact.
void TestLoginPageLogic::layoutByWidth()
{
    QFETCH(qreal, width);
    QFETCH(bool, wide);
    QFETCH(qreal, brandWidth);
    QCOMPARE(m_logic.isWideLayout(width), wide);
    QCOMPARE(m_logic.brandPanelWidth(width), brandWidth);
    QCOMPARE(m_logic.titlePixelSize(wide), wide ? 26.0 : 22.0);
}

void TestLoginPageLogic::formPlacement_data()
{
    QTest::addColumn<bool>("wide");
    QTest::addColumn<qreal>("paneWidth");
    QTest::addColumn<qreal>("formWidth");
    QTest::addColumn<qreal>("viewportHeight");
    QTest::addColumn<qreal>("formHeight");
    QTest::addColumn<qreal>("top");

    // Wide: at most 640 between paddings of 36; centred while it fits, 32 from the top otherwise.
    QTest::newRow("wide pane wider than the form")
        << true << qreal(800) << qreal(640) << qreal(800) << qreal(500) << qreal(150);
    // Here 500 − 2 × 36 = 428 is under the 640 cap, so the form takes 428. The form (700) is
    // taller than the viewport (600), so it starts 32 from the top. In the row above, 800 − 72 =
    // 728 is capped to 640, and (800 − 500) / 2 = 150 centres the form.
    QTest::newRow("wide pane narrower than the form")
        << true << qreal(500) << qreal(428) << qreal(600) << qreal(700) << qreal(32);
    // 712 − 72 is exactly 640, and centring gives (564 − 500) / 2 = 32, the same value as the
    // fallback top.
    QTest::newRow("wide, exactly fitting")
        << true << qreal(712) << qreal(640) << qreal(564) << qreal(500) << qreal(32);
    // Compact: the pane between paddings of 20, at the top.
    QTest::newRow("compact") << false << qreal(420) << qreal(380) << qreal(800) << qreal(300) << qreal(20);
    // 30 − 2 × 20 would be −10, but the width comes out 0, so it never goes negative. The compact
    // top stays at 20 even when the form is taller than the viewport.
    QTest::newRow("compact, tiny") << false << qreal(30) << qreal(0) << qreal(10) << qreal(300) << qreal(20);
}

// The padding checks run for every row, keyed by the row's layout: horizontal 36 or 20, top 32 or
// 20, bottom 32 or 24.
void TestLoginPageLogic::formPlacement()
{
    QFETCH(bool, wide);
    QFETCH(qreal, paneWidth);
    QFETCH(qreal, formWidth);
    QFETCH(qreal, viewportHeight);
    QFETCH(qreal, formHeight);
    QFETCH(qreal, top);
    QCOMPARE(m_logic.formWidth(paneWidth, wide), formWidth);
    QCOMPARE(m_logic.formTop(viewportHeight, formHeight, wide), top);
    QCOMPARE(m_logic.horizontalPadding(wide), wide ? 36.0 : 20.0);
    QCOMPARE(m_logic.topPadding(wide), wide ? 32.0 : 20.0);
    QCOMPARE(m_logic.bottomPadding(wide), wide ? 32.0 : 24.0);
}

void TestLoginPageLogic::languageSegments_data()
{
    QTest::addColumn<QString>("languageCode");
    QTest::addColumn<int>("segment");

    QTest::newRow("en") << u"en"_s << 0;
    QTest::newRow("zh") << u"zh"_s << 1;
    // Anything but English shows the Chinese segment selected.
    QTest::newRow("fr") << u"fr"_s << 1;
    // A null code also falls on segment 1, like any other code that is not "en".
    QTest::newRow("empty") << QString() << 1;
}

// Only segments 0 and 1 are mapped back to codes, so switching the segment can only ever choose
// "en" or "zh".
void TestLoginPageLogic::languageSegments()
{
    QFETCH(QString, languageCode);
    QFETCH(int, segment);
    QCOMPARE(m_logic.selectedLanguageSegment(languageCode), segment);
    QCOMPARE(m_logic.languageCodeForSegment(0), u"en"_s);
    QCOMPARE(m_logic.languageCodeForSegment(1), u"zh"_s);
}

// The mode tab and provider mode map both ways: tab 0 is the mode without providers and tab 1 the
// provider mode.
void TestLoginPageLogic::modeTabs()
{
    QCOMPARE(m_logic.selectedModeTab(false), 0);
    QCOMPARE(m_logic.selectedModeTab(true), 1);
    QCOMPARE(m_logic.providerModeForTab(0), false);
    QCOMPARE(m_logic.providerModeForTab(1), true);
}

// The expected value is built in brace order: name, email, password, username, locale. Only the
// locale's language is compared later.
void TestLoginPageLogic::loginForm_data()
{
    QTest::addColumn<bool>("registerMode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginFormData>("expected");

    const QLocale zh(QLocale::Chinese);
    // When signing in, the name is dropped even though one was typed. The address loses its spaces
    // and tab. The password keeps its inner and outer spaces, and the username repeats the trimmed
    // address.
    QTest::newRow("sign-in trims the address, keeps the password")
        << false << u"ignored"_s << u"  me@example.com \t"_s << u"  pass word "_s
        << LoginFormData{QString(), u"me@example.com"_s, u"  pass word "_s, u"me@example.com"_s, zh};
    QTest::newRow("register sends the trimmed name")
        << true << u"  Ada Lovelace "_s << u"ada@example.com"_s << u"pw"_s
        << LoginFormData{u"Ada Lovelace"_s, u"ada@example.com"_s, u"pw"_s, u"ada@example.com"_s, zh};
    // A blank address trims down to nothing, and nothing is rejected: an empty or null field goes
    // into the form as an empty string.
    QTest::newRow("empty fields go as they are")
        << true << QString() << u"   "_s << QString()
        << LoginFormData{QString(), QString(), QString(), QString(), zh};
}

void TestLoginPageLogic::loginForm()
{
    QFETCH(bool, registerMode);
    QFETCH(QString, name);
    QFETCH(QString, email);
    QFETCH(QString, password);
    QFETCH(LoginFormData, expected);
    // loginForm is static and passes the given locale through; the check then confirms that the
    // Chinese language survived.
    const LoginFormData form =
        LoginPageLogic::loginForm(registerMode, name, email, password, QLocale(QLocale::Chinese));
    QCOMPARE(form.name, expected.name);
    QCOMPARE(form.email, expected.email);
    QCOMPARE(form.password, expected.password);
    QCOMPARE(form.username, expected.username);
    QCOMPARE(form.locale.language(), QLocale::Chinese);
}

// The echo modes are Qt's echo-mode integers: 2 (Password) hides the text and 0 (Normal) shows it.
// The toggle icon names the action still on offer, "visibility" while the text is hidden. The
// label floats when the field has focus or when it holds text.
void TestLoginPageLogic::passwordVisibility()
{
    QCOMPARE(m_logic.passwordEchoMode(false), 2);
    QCOMPARE(m_logic.passwordEchoMode(true), 0);
    QCOMPARE(m_logic.passwordToggleIcon(false), u"visibility"_s);
    QCOMPARE(m_logic.passwordToggleIcon(true), u"visibility_off"_s);
    QVERIFY(m_logic.labelFloats(true, QString()));
    QVERIFY(m_logic.labelFloats(false, u"a"_s));
    QVERIFY(!m_logic.labelFloats(false, QString()));
}

// Loading disables the main button and the chooser whatever the action. The provider button also
// needs an action, so it is enabled only in the idle row that has one.
void TestLoginPageLogic::controlsWhileLoading_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<bool>("hasAction");
    QTest::addColumn<bool>("mainButton");
    QTest::addColumn<bool>("chooser");
    QTest::addColumn<bool>("providerButton");

    QTest::newRow("idle") << false << true << true << true << true;
    QTest::newRow("loading") << true << true << false << false << false;
    QTest::newRow("idle, no action") << false << false << true << true << false;
    QTest::newRow("loading, no action") << true << false << false << false << false;
}

void TestLoginPageLogic::controlsWhileLoading()
{
    QFETCH(bool, loading);
    QFETCH(bool, hasAction);
    QFETCH(bool, mainButton);
    QFETCH(bool, chooser);
    QFETCH(bool, providerButton);
    QCOMPARE(m_logic.mainButtonEnabled(loading), mainButton);
    QCOMPARE(m_logic.providerChooserEnabled(loading), chooser);
    QCOMPARE(m_logic.providerButtonEnabled(hasAction, loading), providerButton);
}

void TestLoginPageLogic::busyProvider_data()
{
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("busyId");
    QTest::addColumn<QVariant>("provider");
    QTest::addColumn<bool>("busy");

    // A provider counts as busy only while loading and only when its id equals busyId. An empty
    // busyId, a loading state that has ended, or an invalid QVariant are never busy. A plain map
    // with an "id" key is read the same way as a record.
    const QVariant google = QVariant::fromValue(provider(u"google"_s));
    QTest::newRow("the busy one while loading") << true << u"google"_s << google << true;
    QTest::newRow("another one while loading") << true << u"qq"_s << google << false;
    QTest::newRow("loading for another reason") << true << QString() << google << false;
    QTest::newRow("busy id left after loading ended") << false << u"google"_s << google << false;
    QTest::newRow("provider as a plain object")
        << true << u"google"_s << QVariant(QVariantMap{{u"id"_s, u"google"_s}}) << true;
    QTest::newRow("no provider") << true << u"google"_s << QVariant() << false;
}

void TestLoginPageLogic::busyProvider()
{
    QFETCH(bool, loading);
    QFETCH(QString, busyId);
    QFETCH(QVariant, provider);
    QFETCH(bool, busy);
    QCOMPARE(m_logic.isProviderBusy(loading, busyId, provider), busy);
}

// With no selection, the chooser shows index 0 and reports that a default is still needed. A
// selection that is no longer offered also shows index 0, but needs no default. An empty list
// gives −1.
void TestLoginPageLogic::chooser_data()
{
    QTest::addColumn<QVariantList>("providers");
    QTest::addColumn<QVariant>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("needsDefault");

    const QVariantList three = providerList({u"google"_s, u"microsoft"_s, u"qq"_s});
    QTest::newRow("nothing selected shows the first") << three << QVariant() << 0 << true;
    QTest::newRow("selected one") << three << QVariant::fromValue(provider(u"qq"_s)) << 2 << false;
    QTest::newRow("selected as a plain object")
        << three << QVariant(QVariantMap{{u"id"_s, u"microsoft"_s}}) << 1 << false;
    QTest::newRow("selected one no longer offered")
        << three << QVariant::fromValue(provider(u"gone"_s)) << 0 << false;
    QTest::newRow("empty list") << QVariantList() << QVariant() << -1 << false;
}

void TestLoginPageLogic::chooser()
{
    QFETCH(QVariantList, providers);
    QFETCH(QVariant, selected);
    QFETCH(int, index);
    QFETCH(bool, needsDefault);
    QCOMPARE(m_logic.chooserIndex(providers, selected), index);
    QCOMPARE(m_logic.needsDefaultProvider(providers, selected), needsDefault);
    // chosenProvider is the element at chooserIndex, and it is an invalid QVariant when that index
    // is −1.
    const QVariant chosen = m_logic.chosenProvider(providers, selected);
    if (index < 0)
        QVERIFY(!chosen.isValid());
    else
        QCOMPARE(chosen, providers.at(index));
}

// What QML hands over: arrays of records, arrays of plain objects, null.
void TestLoginPageLogic::providersFromScript()
{
    QJSEngine engine;
    // The round trip through the engine gives the list in the form a QML property would hand it
    // over, and providerLabels still reads the labels from it.
    const QJSValue list = engine.toScriptValue(providerList({u"google"_s, u"qq"_s}));
    const QVariantList providers = list.toVariant().toList();
    QCOMPARE(m_logic.providerLabels(providers), (QStringList{u"GOOGLE"_s, u"QQ"_s}));

    // Plain script objects carry only id and label, with no record type behind them.
    const QJSValue plain = engine.evaluate(u"[{id: 'a', label: 'Alpha'}, {id: 'b', label: 'Beta'}]"_s);
    const QVariantList plainProviders = plain.toVariant().toList();
    QCOMPARE(m_logic.providerLabels(plainProviders), (QStringList{u"Alpha"_s, u"Beta"_s}));
    // The selection arrives as a QJSValue wrapped in a QVariant, and its id "b" is found at index
    // 1.
    const QVariant selected = QVariant::fromValue(engine.evaluate(u"({id: 'b'})"_s));
    QCOMPARE(m_logic.chooserIndex(plainProviders, selected), 1);
    // A script null is treated like no selection: index 0, and a default is needed.
    const QVariant none = QVariant::fromValue(engine.evaluate(u"null"_s));
    QCOMPARE(m_logic.chooserIndex(plainProviders, none), 0);
    QVERIFY(m_logic.needsDefaultProvider(plainProviders, none));
}

// The badge is the first user-visible character after any leading spaces, and "?" when nothing is
// left. A digit or a Chinese character is taken as it is.
void TestLoginPageLogic::providerBadge_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("badge");

    QTest::newRow("label") << u"Google"_s << u"G"_s;
    QTest::newRow("digits") << u"163 Mail"_s << u"1"_s;
    QTest::newRow("Chinese") << u"网易邮箱"_s << u"网"_s;
    QTest::newRow("empty") << QString() << u"?"_s;
    QTest::newRow("blank") << u"   "_s << u"?"_s;
    QTest::newRow("leading space") << u" QQ Mail"_s << u"Q"_s;
    // 𝔊 lies outside the Basic Multilingual Plane and takes two UTF-16 units, and the badge keeps
    // both.
    QTest::newRow("surrogate pair") << u"𝔊mail"_s << u"𝔊"_s;
    // An e followed by U+0301 is two code points but one character on screen, and the badge keeps
    // the mark with its base letter.
    QTest::newRow("combining mark") << u"e\u0301mail"_s << u"e\u0301"_s;
}

void TestLoginPageLogic::providerBadge()
{
    QFETCH(QString, label);
    QFETCH(QString, badge);
    QCOMPARE(m_logic.providerBadge(label), badge);
}

// A true first argument picks the accent colour and false picks the muted one; both colours are
// passed back unchanged.
void TestLoginPageLogic::providerIconColour()
{
    const QColor accent(0x5b, 0x45, 0xe8);
    const QColor muted(0x73, 0x7b, 0x96);
    QCOMPARE(m_logic.providerIconColor(true, accent, muted), accent);
    QCOMPARE(m_logic.providerIconColor(false, accent, muted), muted);
}

// The remembered-accounts section is shown only for a non-empty list. showsProviderProgress
// returns the opposite of the flag it is given.
void TestLoginPageLogic::sectionsShown()
{
    QVERIFY(!m_logic.showsRememberedAccounts({}));
    QVERIFY(m_logic.showsRememberedAccounts({u"me@example.com"_s}));
    QVERIFY(m_logic.showsProviderProgress(false));
    QVERIFY(!m_logic.showsProviderProgress(true));
}

void TestLoginPageLogic::rememberedAccountsFromTheStore()
{
    InMemoryAppPreferencesStore store;
    store.presetRememberedAccounts({u"new@example.com"_s, u"old@example.com"_s});
    LoginPageBackend backend(store);
    QCoro::Task<QStringList> task = backend.loadRememberedAccounts();
    QVERIFY(task.isReady());
    QCOMPARE(QCoro::waitFor(std::move(task)), (QStringList{u"new@example.com"_s, u"old@example.com"_s}));
}

void TestLoginPageLogic::unreadableStoreGivesNoAccounts()
{
    InMemoryAppPreferencesStore store;
    store.presetRememberedAccounts({u"me@example.com"_s});
    // A failing read gives an empty list and no error, so the preset account is hidden.
    store.setFailing(InMemoryAppPreferencesStore::Operation::rememberedAccounts);
    LoginPageBackend backend(store);
    QCOMPARE(QCoro::waitFor(backend.loadRememberedAccounts()), QStringList());
}

// The GUI-less main creates a QCoreApplication, which is enough for QJSEngine and QCoro::waitFor.
// The .moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLoginPageLogic)
#include "test_login_page_logic.moc"
