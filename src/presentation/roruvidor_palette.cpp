/*
 * Defines the two fixed colour sets, one per brightness, that the theme picks from and blends
 * between. Each factory fills every colour role from an opaque 0xAARRGGBB constant and sets
 * isDark, so two palettes of the same brightness compare equal.
 */
#include "roruvidor_palette.h"

// Light set; chipBackground and inputFill share one value, and error matches the dark set's, so a
// blend leaves error unchanged.
RoruvIdorPalette RoruvIdorPalette::light()
{
    RoruvIdorPalette palette;
    palette.isDark = false;
    palette.primary = QColor::fromRgba(0xFF5B45E8);
    palette.onPrimary = QColor::fromRgba(0xFFFFFFFF);
    palette.selectionTint = QColor::fromRgba(0xFFEEEAFE);
    palette.canvas = QColor::fromRgba(0xFFF4F3FB);
    palette.chipBackground = QColor::fromRgba(0xFFF8F7FC);
    palette.divider = QColor::fromRgba(0xFFE7E5F0);
    palette.inputFill = QColor::fromRgba(0xFFF8F7FC);
    palette.secondary = QColor::fromRgba(0xFF008B70);
    palette.muted = QColor::fromRgba(0xFF737B96);
    palette.surface = QColor::fromRgba(0xFFFFFEFF);
    palette.text = QColor::fromRgba(0xFF171B2C);
    palette.error = QColor::fromRgba(0xFFF04444);
    palette.softSurface = QColor::fromRgba(0xFFF9FAFE);
    palette.sidebarSurface = QColor::fromRgba(0xFFFBFAFE);
    return palette;
}

// Dark set; chipBackground, inputFill and softSurface share one value here.
RoruvIdorPalette RoruvIdorPalette::dark()
{
    RoruvIdorPalette palette;
    palette.isDark = true;
    palette.primary = QColor::fromRgba(0xFF9B8CFF);
    palette.onPrimary = QColor::fromRgba(0xFF10131F);
    palette.selectionTint = QColor::fromRgba(0xFF2E2858);
    palette.canvas = QColor::fromRgba(0xFF111521);
    palette.chipBackground = QColor::fromRgba(0xFF202638);
    palette.divider = QColor::fromRgba(0xFF30364A);
    palette.inputFill = QColor::fromRgba(0xFF202638);
    palette.secondary = QColor::fromRgba(0xFF28C7A8);
    palette.muted = QColor::fromRgba(0xFFA9B1C7);
    palette.surface = QColor::fromRgba(0xFF191E2D);
    palette.text = QColor::fromRgba(0xFFF5F7FF);
    palette.error = QColor::fromRgba(0xFFF04444);
    palette.softSurface = QColor::fromRgba(0xFF202638);
    palette.sidebarSurface = QColor::fromRgba(0xFF151A27);
    return palette;
}
