/*
 * Keeps the app's brightness in step with the stored preference and the desktop scheme, and
 * animates the colours between brightnesses. A change of preference or of the system scheme goes
 * through updateDark, which starts a short animation; each of its frames emits colorsChanged, and
 * every colour getter reads displayedPalette, which blends from the captured start palette to the
 * target. Fonts come from the installed families, resolved once per instance.
 */
#include "roruvidor_theme.h"

#include "system_color_scheme.h"

#include <QFontDatabase>

using namespace Qt::StringLiterals;

RoruvIdorTheme::RoruvIdorTheme(QObject *parent)
    : QObject(parent)
    , m_systemScheme(new SystemColorScheme(this))
{
    // Both constructors end here, so the first brightness is set before any QML binding reads it.
    followSystemScheme();
}

RoruvIdorTheme::RoruvIdorTheme(SystemColorScheme *systemScheme, QObject *parent)
    : QObject(parent)
    , m_systemScheme(systemScheme)
{
    followSystemScheme();
}

void RoruvIdorTheme::followSystemScheme()
{
    // Each scheme change re-resolves; updateDark does nothing unless the effective brightness
    // really flips.
    connect(m_systemScheme, &SystemColorScheme::darkChanged, this, &RoruvIdorTheme::updateDark);
    // The first brightness is set directly: no animation runs and no signal fires during
    // construction.
    m_dark = resolveDark(m_preference, m_systemScheme->isDark());
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setDuration(transitionDuration());
    connect(&m_transition, &QVariantAnimation::valueChanged, this, &RoruvIdorTheme::colorsChanged);
    // The final emission matters: once the animation stops, displayedPalette returns the plain
    // target, and bindings must read it.
    connect(&m_transition, &QVariantAnimation::finished, this, &RoruvIdorTheme::colorsChanged);
}

void RoruvIdorTheme::setPreference(AppThemePreference preference)
{
    // Setting the same preference again emits nothing.
    if (preference == m_preference)
        return;
    m_preference = preference;
    Q_EMIT preferenceChanged();
    updateDark();
}

void RoruvIdorTheme::updateDark()
{
    // With preference "system" and a light desktop, switching to "light" leaves dark false, so no
    // animation starts.
    const bool dark = resolveDark(m_preference, m_systemScheme->isDark());
    if (dark == m_dark)
        return;
    // A change during a transition starts from the colours on screen, so nothing jumps.
    m_transitionStart = displayedPalette();
    m_dark = dark;
    // Stop, then start, restarts the progress from 0 even in the middle of a transition.
    m_transition.stop();
    m_transition.start();
    Q_EMIT darkChanged();
    Q_EMIT colorsChanged();
}

RoruvIdorPalette RoruvIdorTheme::displayedPalette() const
{
    if (m_transition.state() != QAbstractAnimation::Running)
        return palette();
    return blend(m_transitionStart, palette(), m_transition.currentValue().toReal());
}

RoruvIdorPalette RoruvIdorTheme::blend(const RoruvIdorPalette &from, const RoruvIdorPalette &to,
                                       qreal progress)
{
    // Progress at or beyond the ends returns an endpoint unchanged, so no rounding from the float
    // mix reaches the screen.
    if (progress <= 0)
        return from;
    if (progress >= 1)
        return to;
    const auto mix = [progress](const QColor &a, const QColor &b) {
        // Linear per channel: at progress 0.25, a channel going from 0.0 to 1.0 gives 0.25.
        const auto channel = [progress](float x, float y) { return x + (y - x) * float(progress); };
        return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                                channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
    };
    RoruvIdorPalette result;
    // The blend already reports the target's brightness.
    result.isDark = to.isDark;
    result.primary = mix(from.primary, to.primary);
    result.onPrimary = mix(from.onPrimary, to.onPrimary);
    result.selectionTint = mix(from.selectionTint, to.selectionTint);
    result.canvas = mix(from.canvas, to.canvas);
    result.chipBackground = mix(from.chipBackground, to.chipBackground);
    result.divider = mix(from.divider, to.divider);
    result.inputFill = mix(from.inputFill, to.inputFill);
    result.secondary = mix(from.secondary, to.secondary);
    result.muted = mix(from.muted, to.muted);
    result.surface = mix(from.surface, to.surface);
    result.text = mix(from.text, to.text);
    result.error = mix(from.error, to.error);
    result.softSurface = mix(from.softSurface, to.softSurface);
    result.sidebarSurface = mix(from.sidebarSurface, to.sidebarSurface);
    return result;
}

QColor RoruvIdorTheme::softAccent(const QColor &color, bool dark)
{
    QColor tint = color;
    // The alpha is replaced, not multiplied, and the RGB stays as given: a dark-mode tint is the
    // colour at 22% opacity.
    tint.setAlphaF(dark ? 0.22f : 0.11f);
    return tint;
}

bool RoruvIdorTheme::resolveDark(AppThemePreference preference, bool systemDark)
{
    switch (preference) {
    case AppThemePreference::light:
        return false;
    case AppThemePreference::dark:
        return true;
    case AppThemePreference::system:
        return systemDark;
    }
    // Reached only for a value outside the enum, which falls back to light.
    return false;
}

QStringList RoruvIdorTheme::resolveFontFamilies(const QStringList &installed)
{
    static const QStringList preferred{u"PingFang SC"_s, u"Avenir Next"_s, u"Helvetica Neue"_s};
    static const QString latinSubstitute = u"Noto Sans"_s;
    static const QString chineseFallback = u"Noto Sans CJK SC"_s;

    QStringList families;
    // Kept in preferred order with the preferred spelling; the match ignores case, so installed
    // "pingfang sc" yields "PingFang SC".
    for (const QString &family : preferred) {
        if (installed.contains(family, Qt::CaseInsensitive))
            families.append(family);
    }
    // Noto Sans is added only when no preferred face is installed.
    if (families.isEmpty() && installed.contains(latinSubstitute, Qt::CaseInsensitive))
        families.append(latinSubstitute);
    // PingFang SC carries the Chinese characters itself.
    if (!families.contains(preferred.first()) && installed.contains(chineseFallback, Qt::CaseInsensitive))
        families.append(chineseFallback);
    // Installed {"Helvetica Neue", "Noto Sans CJK SC"} gives exactly those two; an empty input
    // gives an empty list.
    return families;
}

QFont RoruvIdorTheme::themeFont(const QStringList &families)
{
    QFont font;
    // With no families found, the default application family stays in place.
    if (!families.isEmpty())
        font.setFamilies(families);
    font.setWeight(QFont::Light);
    // Labels read as they are written, buttons included (the Material style would capitalise them).
    font.setCapitalization(QFont::MixedCase);
    return font;
}

QString RoruvIdorTheme::fontFamily() const
{
    const QStringList families = m_font.families();
    // Falls back to family() when the families list is empty.
    return families.isEmpty() ? m_font.family() : families.first();
}
