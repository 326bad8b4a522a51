#pragma once

#include "domain/mail_enums.h"
#include "roruvidor_palette.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QObject>
#include <QStringList>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

class SystemColorScheme;

// The look shared by every screen: the palette of the current brightness, the fonts and the shapes.
// The brightness follows the theme preference; "system" follows the desktop's colour scheme.
class RoruvIdorTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(
        RoruvIdor::AppThemePreference preference READ preference WRITE setPreference NOTIFY preferenceChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY darkChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY colorsChanged)
    Q_PROPERTY(QColor onPrimary READ onPrimary NOTIFY colorsChanged)
    Q_PROPERTY(QColor selectionTint READ selectionTint NOTIFY colorsChanged)
    Q_PROPERTY(QColor appCanvas READ appCanvas NOTIFY colorsChanged)
    Q_PROPERTY(QColor chipBackground READ chipBackground NOTIFY colorsChanged)
    Q_PROPERTY(QColor appDivider READ appDivider NOTIFY colorsChanged)
    Q_PROPERTY(QColor inputFill READ inputFill NOTIFY colorsChanged)
    Q_PROPERTY(QColor secondary READ secondary NOTIFY colorsChanged)
    Q_PROPERTY(QColor appMuted READ appMuted NOTIFY colorsChanged)
    Q_PROPERTY(QColor appSurface READ appSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor text READ text NOTIFY colorsChanged)
    Q_PROPERTY(QColor error READ error NOTIFY colorsChanged)
    Q_PROPERTY(QColor softSurface READ softSurface NOTIFY colorsChanged)
    Q_PROPERTY(QColor sidebarSurface READ sidebarSurface NOTIFY colorsChanged)

    // Typography: one family list (with a CJK fallback), light weight everywhere.
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(int fontWeight READ fontWeight CONSTANT)
    Q_PROPERTY(qreal bodyLargeSize READ bodyLargeSize CONSTANT)
    Q_PROPERTY(qreal bodyMediumSize READ bodyMediumSize CONSTANT)
    Q_PROPERTY(qreal bodySmallSize READ bodySmallSize CONSTANT)
    Q_PROPERTY(qreal bodyLargeLineHeight READ bodyLargeLineHeight CONSTANT)
    Q_PROPERTY(qreal bodyMediumLineHeight READ bodyMediumLineHeight CONSTANT)
    Q_PROPERTY(qreal bodySmallLineHeight READ bodySmallLineHeight CONSTANT)
    // The text of a message body: a little looser than the other body texts.
    Q_PROPERTY(qreal messageBodyLineHeight READ messageBodyLineHeight CONSTANT)
    Q_PROPERTY(qreal listTitleSize READ listTitleSize CONSTANT)
    Q_PROPERTY(qreal listSubtitleSize READ listSubtitleSize CONSTANT)

    Q_PROPERTY(qreal titleSmallSize READ titleSmallSize CONSTANT)
    Q_PROPERTY(qreal titleMediumSize READ titleMediumSize CONSTANT)
    Q_PROPERTY(qreal titleLargeSize READ titleLargeSize CONSTANT)
    Q_PROPERTY(qreal headlineSize READ headlineSize CONSTANT)

    // Spacing steps, from the gap inside a chip to the margin of a page.
    Q_PROPERTY(qreal spacingXs READ spacingXs CONSTANT)
    Q_PROPERTY(qreal spacingS READ spacingS CONSTANT)
    Q_PROPERTY(qreal spacingM READ spacingM CONSTANT)
    Q_PROPERTY(qreal spacingL READ spacingL CONSTANT)
    Q_PROPERTY(qreal spacingXl READ spacingXl CONSTANT)
    Q_PROPERTY(qreal spacingXxl READ spacingXxl CONSTANT)

    // Colours that carry a meaning, the same in both brightnesses and on every screen.
    Q_PROPERTY(QColor safe READ safe CONSTANT)
    Q_PROPERTY(QColor caution READ caution CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor neutral READ neutral CONSTANT)
    // The veil behind modal dialogs: dark in both brightnesses.
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
    // Text and icons on the safe and danger fills (the feedback messages), in both brightnesses.
    Q_PROPERTY(QColor onStatus READ onStatus CONSTANT)

    // Shapes and motion.
    Q_PROPERTY(qreal cardRadius READ cardRadius CONSTANT)
    Q_PROPERTY(qreal dialogRadius READ dialogRadius CONSTANT)
    Q_PROPERTY(qreal chipRadius READ chipRadius CONSTANT)
    Q_PROPERTY(qreal buttonRadius READ buttonRadius CONSTANT)
    Q_PROPERTY(qreal outlinedButtonMinHeight READ outlinedButtonMinHeight CONSTANT)
    Q_PROPERTY(qreal focusedBorderWidth READ focusedBorderWidth CONSTANT)
    Q_PROPERTY(int transitionDuration READ transitionDuration CONSTANT)

public:
    // Follows the desktop's colour scheme through the portal on the session bus.
    explicit RoruvIdorTheme(QObject *parent = nullptr);
    // Follows `systemScheme`, which must outlive the theme.
    explicit RoruvIdorTheme(SystemColorScheme *systemScheme, QObject *parent = nullptr);

    AppThemePreference preference() const { return m_preference; }
    void setPreference(AppThemePreference preference);

    bool isDark() const { return m_dark; }
    // The palette of the current brightness.
    RoruvIdorPalette palette() const { return m_dark ? dark() : light(); }
    // The colours on screen: the palette, or a blend on the way to it while the brightness changes.
    RoruvIdorPalette displayedPalette() const;
    QColor primary() const { return displayedPalette().primary; }
    QColor onPrimary() const { return displayedPalette().onPrimary; }
    QColor selectionTint() const { return displayedPalette().selectionTint; }
    QColor appCanvas() const { return displayedPalette().canvas; }
    QColor chipBackground() const { return displayedPalette().chipBackground; }
    QColor appDivider() const { return displayedPalette().divider; }
    QColor inputFill() const { return displayedPalette().inputFill; }
    QColor secondary() const { return displayedPalette().secondary; }
    QColor appMuted() const { return displayedPalette().muted; }
    QColor appSurface() const { return displayedPalette().surface; }
    QColor text() const { return displayedPalette().text; }
    QColor error() const { return displayedPalette().error; }
    QColor softSurface() const { return displayedPalette().softSurface; }
    QColor sidebarSurface() const { return displayedPalette().sidebarSurface; }

    // `color` as the faint tint behind coloured badges and icons in the current brightness.
    Q_INVOKABLE QColor softAccent(const QColor &color) const { return softAccent(color, m_dark); }

    static RoruvIdorPalette light() { return RoruvIdorPalette::light(); }
    static RoruvIdorPalette dark() { return RoruvIdorPalette::dark(); }
    static QColor softAccent(const QColor &color, bool dark);
    // The palette `progress` (0 to 1) of the way from `from` to `to`.
    static RoruvIdorPalette blend(const RoruvIdorPalette &from, const RoruvIdorPalette &to, qreal progress);
    static bool resolveDark(AppThemePreference preference, bool systemDark);
    // The families to ask for, in order, among those `installed`: the preferred faces, or the machine's
    // Noto Sans in their place, then a Simplified Chinese face for the characters the first lacks.
    static QStringList resolveFontFamilies(const QStringList &installed);
    // Families, the light weight and mixed case only, so that every control keeps its own size.
    static QFont themeFont(const QStringList &families);

    QFont font() const { return m_font; }
    QString fontFamily() const;
    int fontWeight() const { return QFont::Light; }
    qreal bodyLargeSize() const { return 16; }
    qreal bodyMediumSize() const { return 14; }
    qreal bodySmallSize() const { return 12; }
    qreal bodyLargeLineHeight() const { return 1.48; }
    qreal bodyMediumLineHeight() const { return 1.45; }
    qreal bodySmallLineHeight() const { return 1.4; }
    qreal messageBodyLineHeight() const { return 1.5; }
    qreal listTitleSize() const { return 14; }
    qreal listSubtitleSize() const { return 12; }

    qreal titleSmallSize() const { return 16; }
    qreal titleMediumSize() const { return 18; }
    qreal titleLargeSize() const { return 22; }
    qreal headlineSize() const { return 26; }

    qreal spacingXs() const { return 4; }
    qreal spacingS() const { return 8; }
    qreal spacingM() const { return 12; }
    qreal spacingL() const { return 16; }
    qreal spacingXl() const { return 24; }
    qreal spacingXxl() const { return 32; }

    static QColor safe() { return QColor(0xFF008B70); }
    static QColor caution() { return QColor(0xFFE29A21); }
    static QColor danger() { return QColor(0xFFF04444); }
    static QColor accent() { return QColor(0xFF5B45E8); }
    static QColor neutral() { return QColor(0xFF737B96); }
    static QColor scrim() { return QColor::fromRgba(0x8C0B0E1A); }
    static QColor onStatus() { return QColor(Qt::white); }

    qreal cardRadius() const { return 20; }
    qreal dialogRadius() const { return 20; }
    qreal chipRadius() const { return 12; }
    qreal buttonRadius() const { return 12; }
    qreal outlinedButtonMinHeight() const { return 46; }
    qreal focusedBorderWidth() const { return 1.5; }
    int transitionDuration() const { return 200; }

Q_SIGNALS:
    void preferenceChanged();
    void darkChanged();
    // Every frame of a brightness change, and at its end.
    void colorsChanged();

private:
    void followSystemScheme();
    void updateDark();

    SystemColorScheme *m_systemScheme;
    AppThemePreference m_preference = AppThemePreference::system;
    bool m_dark = false;
    // Where the running transition started; its progress is that of m_transition.
    RoruvIdorPalette m_transitionStart;
    QVariantAnimation m_transition;
    const QFont m_font = themeFont(resolveFontFamilies(QFontDatabase::families()));
};
