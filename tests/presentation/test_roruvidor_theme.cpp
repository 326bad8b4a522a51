/*
 * Tests RoruvIdorTheme together with SystemColorScheme and TextBlockLineHeight. The scheme is
 * built with no bus address, so the tests set the desktop's brightness through
 * QGuiApplication::setPalette. The theme turns its preference and the scheme's brightness into
 * isDark. It keeps a target palette, and a displayedPalette that eases towards the target,
 * emitting darkChanged and colorsChanged along the way. The static helpers blend, resolveDark,
 * resolveFontFamilies and themeFont are checked directly. The last test attaches
 * TextBlockLineHeight to a QML TextEdit's document and checks the line height of its blocks.
 */
#include "roruvidor_theme.h"
#include "system_color_scheme.h"
#include "text_block_line_height.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

using namespace Qt::StringLiterals;

// A colour scheme that only follows the application palette: no bus address.
static QString noBus()
{
    return {};
}

// Only the window and window-text roles are set; every other role keeps QPalette's defaults.
static QPalette paletteWith(const QColor &window, const QColor &text)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    return palette;
}

static QPalette lightDesktop()
{
    return paletteWith(Qt::white, Qt::black);
}

static QPalette darkDesktop()
{
    return paletteWith(QColor(0x20, 0x20, 0x24), QColor(0xF0, 0xF0, 0xF0));
}

class TestRoruvIdorTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The application palette is global, so init puts the light desktop back before each test,
    // after the tests that change it.
    void init() { QGuiApplication::setPalette(lightDesktop()); }

    void paletteRoles_data();
    void paletteRoles();
    void softAccent_data();
    void softAccent();
    void resolveDark_data();
    void resolveDark();
    void systemPreferenceFollowsTheDesktop();
    void darkPreferenceIgnoresTheDesktop();
    void colorsEaseToTheNewBrightness();
    void fontFamilies_data();
    void fontFamilies();
    void themeFontKeepsControlSizes();
    void bodyBlocksKeepTheirLineHeight_data();
    void bodyBlocksKeepTheirLineHeight();
};

void TestRoruvIdorTheme::paletteRoles_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QRgb>("expected");

    struct Row
    {
        const char *role;
        QColor RoruvIdorPalette::*member;
        QRgb light;
        QRgb dark;
    };
    const Row rows[] = {
        {"primary", &RoruvIdorPalette::primary, 0xFF5B45E8, 0xFF9B8CFF},
        {"onPrimary", &RoruvIdorPalette::onPrimary, 0xFFFFFFFF, 0xFF10131F},
        {"selectionTint", &RoruvIdorPalette::selectionTint, 0xFFEEEAFE, 0xFF2E2858},
        {"canvas", &RoruvIdorPalette::canvas, 0xFFF4F3FB, 0xFF111521},
        {"chipBackground", &RoruvIdorPalette::chipBackground, 0xFFF8F7FC, 0xFF202638},
        {"divider", &RoruvIdorPalette::divider, 0xFFE7E5F0, 0xFF30364A},
        {"inputFill", &RoruvIdorPalette::inputFill, 0xFFF8F7FC, 0xFF202638},
        {"secondary", &RoruvIdorPalette::secondary, 0xFF008B70, 0xFF28C7A8},
        {"muted", &RoruvIdorPalette::muted, 0xFF737B96, 0xFFA9B1C7},
        {"surface", &RoruvIdorPalette::surface, 0xFFFFFEFF, 0xFF191E2D},
        {"text", &RoruvIdorPalette::text, 0xFF171B2C, 0xFFF5F7FF},
        {"error", &RoruvIdorPalette::error, 0xFFF04444, 0xFFF04444},
        {"softSurface", &RoruvIdorPalette::softSurface, 0xFFF9FAFE, 0xFF202638},
        {"sidebarSurface", &RoruvIdorPalette::sidebarSurface, 0xFFFBFAFE, 0xFF151A27},
    };
    // Each role gives two rows, named "light <role>" and "dark <role>", with that palette's
    // expected ARGB value.
    for (const Row &row : rows) {
        QTest::addRow("light %s", row.role) << false << QString::fromLatin1(row.role) << row.light;
        QTest::addRow("dark %s", row.role) << true << QString::fromLatin1(row.role) << row.dark;
    }
}

// Each role of both palettes, read the way QML reads it: through the theme's property of that role.
void TestRoruvIdorTheme::paletteRoles()
{
    QFETCH(bool, dark);
    QFETCH(QString, role);
    QFETCH(QRgb, expected);

    // Maps each role to the name of the theme property QML binds to. Four names differ from their
    // role: canvas, divider, muted and surface gain an "app" prefix.
    static const QHash<QString, const char *> propertyOfRole{
        {u"primary"_s, "primary"},
        {u"onPrimary"_s, "onPrimary"},
        {u"selectionTint"_s, "selectionTint"},
        {u"canvas"_s, "appCanvas"},
        {u"chipBackground"_s, "chipBackground"},
        {u"divider"_s, "appDivider"},
        {u"inputFill"_s, "inputFill"},
        {u"secondary"_s, "secondary"},
        {u"muted"_s, "appMuted"},
        {u"surface"_s, "appSurface"},
        {u"text"_s, "text"},
        {u"error"_s, "error"},
        {u"softSurface"_s, "softSurface"},
        {u"sidebarSurface"_s, "sidebarSurface"},
    };

    // The desktop already shows the brightness asked for, so there is no transition to wait for.
    QGuiApplication::setPalette(dark ? darkDesktop() : lightDesktop());
    SystemColorScheme scheme(noBus());
    RoruvIdorTheme theme(&scheme);
    theme.setPreference(dark ? AppThemePreference::dark : AppThemePreference::light);

    QCOMPARE(theme.isDark(), dark);
    // Once the theme has settled, the colours on screen equal the target palette.
    QCOMPARE(theme.displayedPalette(), theme.palette());
    QCOMPARE(theme.palette(), dark ? RoruvIdorTheme::dark() : RoruvIdorTheme::light());
    // The colour is read through QObject::property, the same dynamic lookup QML uses, and then
    // unwrapped from the QVariant.
    const QColor actual = theme.property(propertyOfRole.value(role)).value<QColor>();
    QCOMPARE(actual.rgba(), expected);
}

// softAccent keeps the red, green and blue of the colour and sets the alpha to 0.11 in the light
// theme and 0.22 in the dark one.
void TestRoruvIdorTheme::softAccent_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<double>("opacity");

    QTest::newRow("light accent") << false << QColor::fromRgba(0xFF5B45E8) << 0.11;
    QTest::newRow("dark accent") << true << QColor::fromRgba(0xFF5B45E8) << 0.22;
    QTest::newRow("light danger") << false << QColor::fromRgba(0xFFF04444) << 0.11;
    // The opacity is set, not multiplied: a half-transparent colour comes out the same.
    QTest::newRow("dark half-transparent safe") << true << QColor::fromRgba(0x80008B70) << 0.22;
}

void TestRoruvIdorTheme::softAccent()
{
    QFETCH(bool, dark);
    QFETCH(QColor, color);
    QFETCH(double, opacity);

    SystemColorScheme scheme(noBus());
    RoruvIdorTheme theme(&scheme);
    theme.setPreference(dark ? AppThemePreference::dark : AppThemePreference::light);

    const QColor tint = theme.softAccent(color);
    QCOMPARE(tint.red(), color.red());
    QCOMPARE(tint.green(), color.green());
    QCOMPARE(tint.blue(), color.blue());
    // The alpha is stored as an integer channel, so alphaF only comes close to 0.11 or 0.22 and is
    // compared within 0.005.
    QVERIFY2(qAbs(tint.alphaF() - opacity) < 0.005, qPrintable(QString::number(tint.alphaF())));
}

// Only the system preference looks at the desktop; light and dark give their own brightness either
// way.
void TestRoruvIdorTheme::resolveDark_data()
{
    QTest::addColumn<AppThemePreference>("preference");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<bool>("dark");

    QTest::newRow("light, desktop light") << AppThemePreference::light << false << false;
    QTest::newRow("light, desktop dark") << AppThemePreference::light << true << false;
    QTest::newRow("dark, desktop light") << AppThemePreference::dark << false << true;
    QTest::newRow("dark, desktop dark") << AppThemePreference::dark << true << true;
    QTest::newRow("system, desktop light") << AppThemePreference::system << false << false;
    QTest::newRow("system, desktop dark") << AppThemePreference::system << true << true;
}

void TestRoruvIdorTheme::resolveDark()
{
    QFETCH(AppThemePreference, preference);
    QFETCH(bool, systemDark);
    QFETCH(bool, dark);
    QCOMPARE(RoruvIdorTheme::resolveDark(preference, systemDark), dark);
}

// The theme follows the desktop in both directions. QTRY_VERIFY runs the event loop until the
// palette change has reached the theme, and darkChanged fires exactly once for each flip.
void TestRoruvIdorTheme::systemPreferenceFollowsTheDesktop()
{
    SystemColorScheme scheme(noBus());
    RoruvIdorTheme theme(&scheme);
    theme.setPreference(AppThemePreference::system);
    QVERIFY(!theme.isDark());
    QSignalSpy darkChanged(&theme, &RoruvIdorTheme::darkChanged);

    QGuiApplication::setPalette(darkDesktop());
    QTRY_VERIFY(theme.isDark());
    QCOMPARE(darkChanged.count(), 1);
    // The canvas eases, so the check keeps polling until the transition ends on the dark canvas
    // colour.
    QTRY_COMPARE(theme.appCanvas().rgba(), 0xFF111521u);

    QGuiApplication::setPalette(lightDesktop());
    QTRY_VERIFY(!theme.isDark());
    QCOMPARE(darkChanged.count(), 2);
}

// The scheme does see both desktop changes, but a fixed dark preference keeps the theme dark and
// never emits darkChanged.
void TestRoruvIdorTheme::darkPreferenceIgnoresTheDesktop()
{
    SystemColorScheme scheme(noBus());
    RoruvIdorTheme theme(&scheme);
    theme.setPreference(AppThemePreference::dark);
    QVERIFY(theme.isDark());
    QSignalSpy darkChanged(&theme, &RoruvIdorTheme::darkChanged);

    QGuiApplication::setPalette(darkDesktop());
    QTRY_VERIFY(scheme.isDark());
    QGuiApplication::setPalette(lightDesktop());
    QTRY_VERIFY(!scheme.isDark());

    QVERIFY(theme.isDark());
    QCOMPARE(darkChanged.count(), 0);
}

// The brightness flips at once; the colours on screen pass through blends and end on the new palette.
void TestRoruvIdorTheme::colorsEaseToTheNewBrightness()
{
    SystemColorScheme scheme(noBus());
    RoruvIdorTheme theme(&scheme);
    theme.setPreference(AppThemePreference::light);
    QSignalSpy colorsChanged(&theme, &RoruvIdorTheme::colorsChanged);

    theme.setPreference(AppThemePreference::dark);
    QVERIFY(theme.isDark());
    QTRY_COMPARE(theme.displayedPalette(), RoruvIdorTheme::dark());
    // More than one colorsChanged shows the colours passed through steps between the two palettes
    // instead of jumping straight to the end.
    QVERIFY(colorsChanged.count() >= 2);

    const RoruvIdorPalette halfway =
        RoruvIdorTheme::blend(RoruvIdorTheme::light(), RoruvIdorTheme::dark(), 0.5);
    const QColor lightCanvas = RoruvIdorTheme::light().canvas;
    const QColor darkCanvas = RoruvIdorTheme::dark().canvas;
    // Halfway, each channel is the mean of the two ends to within 1, which leaves room for
    // rounding to whole channel values.
    QVERIFY(qAbs(halfway.canvas.red() - (lightCanvas.red() + darkCanvas.red()) / 2.0) <= 1);
    QVERIFY(qAbs(halfway.canvas.blue() - (lightCanvas.blue() + darkCanvas.blue()) / 2.0) <= 1);
    // The ends are exact: blending at 0 gives the light palette and at 1 the dark palette.
    QCOMPARE(RoruvIdorTheme::blend(RoruvIdorTheme::light(), RoruvIdorTheme::dark(), 0),
             RoruvIdorTheme::light());
    QCOMPARE(RoruvIdorTheme::blend(RoruvIdorTheme::light(), RoruvIdorTheme::dark(), 1),
             RoruvIdorTheme::dark());
}

// The result follows the resolver's own order of preference, not the installed order: in the first
// row PingFang SC comes before Helvetica Neue. A Chinese fallback is added after a Latin face,
// unknown faces such as DejaVu Sans are dropped, and an empty list leaves the default font.
void TestRoruvIdorTheme::fontFamilies_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("families");

    QTest::newRow("the preferred faces, in their order")
        << QStringList{u"Helvetica Neue"_s, u"PingFang SC"_s, u"Noto Sans"_s}
        << QStringList{u"PingFang SC"_s, u"Helvetica Neue"_s};
    QTest::newRow("a Latin face gets the Chinese fallback")
        << QStringList{u"Avenir Next"_s, u"Noto Sans CJK SC"_s}
        << QStringList{u"Avenir Next"_s, u"Noto Sans CJK SC"_s};
    QTest::newRow("Noto Sans in their place")
        << QStringList{u"DejaVu Sans"_s, u"Noto Sans"_s, u"Noto Sans CJK SC"_s}
        << QStringList{u"Noto Sans"_s, u"Noto Sans CJK SC"_s};
    QTest::newRow("nothing known leaves the default font") << QStringList{u"DejaVu Sans"_s} << QStringList{};
}

void TestRoruvIdorTheme::fontFamilies()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, families);
    QCOMPARE(RoruvIdorTheme::resolveFontFamilies(installed), families);
}

// The weight is explicitly resolved to Light. The size is left unresolved, so each control keeps
// its own size when the theme font is applied.
void TestRoruvIdorTheme::themeFontKeepsControlSizes()
{
    const QFont font = RoruvIdorTheme::themeFont({u"Noto Sans"_s, u"Noto Sans CJK SC"_s});
    QCOMPARE(font.families(), (QStringList{u"Noto Sans"_s, u"Noto Sans CJK SC"_s}));
    QCOMPARE(font.weight(), QFont::Light);
    QVERIFY(font.resolveMask() & QFont::WeightResolved);
    QCOMPARE(font.capitalization(), QFont::MixedCase);
    QVERIFY(!(font.resolveMask() & QFont::SizeResolved));
}

void TestRoruvIdorTheme::bodyBlocksKeepTheirLineHeight_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("replaced");
    QTest::newRow("one paragraph, then three") << u"Hello"_s << u"One\nTwo\nThree"_s;
    QTest::newRow("three paragraphs, then one") << u"One\n\nThree"_s << u"Only one"_s;
    QTest::newRow("empty, then text") << QString() << u"Now\nthere is text"_s;
}

// A TextEdit has no line height: every block of its document gets the theme's, and keeps it when the
// text is replaced. The text grows by the same factor.
void TestRoruvIdorTheme::bodyBlocksKeepTheirLineHeight()
{
    QFETCH(QString, first);
    QFETCH(QString, replaced);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // A plain-text TextEdit with a fixed width and pixel size, so the two heights compared below
    // are laid out the same way.
    component.setData("import QtQuick\nTextEdit { width: 400; textFormat: TextEdit.PlainText; "
                      "wrapMode: TextEdit.Wrap; font.pixelSize: 14 }",
                      QUrl());
    // The created object has no parent, and unique_ptr deletes it when the test ends.
    std::unique_ptr<QObject> edit(component.create());
    QVERIFY2(edit, qPrintable(component.errorString()));
    auto *item = qobject_cast<QQuickItem *>(edit.get());
    auto *document = edit->property("textDocument").value<QQuickTextDocument *>();
    QVERIFY(document);
    SystemColorScheme scheme(noBus());
    const RoruvIdorTheme theme(&scheme);
    const qreal factor = theme.messageBodyLineHeight();
    // A factor of 1.5 becomes a ProportionalHeight line height of 150 percent in each block below.
    QCOMPARE(factor, 1.5);

    // The height of the replacement text without the helper is measured first, as the baseline for
    // the final check.
    edit->setProperty("text", replaced);
    const qreal singleHeight = item->implicitHeight();
    // The helper is attached while the first text is shown, so the check proves that blocks made
    // by a later replacement also get the line height.
    edit->setProperty("text", first);
    TextBlockLineHeight lineHeight;
    lineHeight.setFactor(factor);
    lineHeight.setDocument(document);
    edit->setProperty("text", replaced);

    const QTextDocument *text = document->textDocument();
    // One block per paragraph: the number of newlines plus one.
    QCOMPARE(text->blockCount(), replaced.count(u'\n') + 1);
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
        QCOMPARE(block.blockFormat().lineHeight(), 150.0);
    }
    // The last line keeps its natural height below the text; every other line is half as tall again.
    QVERIFY2(item->implicitHeight() > singleHeight * 1.3,
             qPrintable(u"%1 against %2"_s.arg(item->implicitHeight()).arg(singleHeight)));
}

// QTEST_MAIN creates a QGuiApplication, which the application palette and the QML TextEdit both
// need.
QTEST_MAIN(TestRoruvIdorTheme)
#include "test_roruvidor_theme.moc"
