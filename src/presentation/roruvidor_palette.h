#pragma once

#include <QColor>

// The colour roles of one brightness. Every screen takes its colours from here so that a colour means
// the same thing everywhere.
struct RoruvIdorPalette
{
    bool isDark = false;
    // Buttons, focused borders, progress.
    QColor primary;
    QColor onPrimary;
    // Selected chips and the selected navigation item.
    QColor selectionTint;
    // Window background behind cards.
    QColor canvas;
    QColor chipBackground;
    // Every hairline and outline.
    QColor divider;
    QColor inputFill;
    // The second accent: safe, positive.
    QColor secondary;
    // Secondary text.
    QColor muted;
    // Cards, dialogs, navigation bars.
    QColor surface;
    QColor text;
    QColor error;
    QColor softSurface;
    QColor sidebarSurface;

    static RoruvIdorPalette light();
    static RoruvIdorPalette dark();

    bool operator==(const RoruvIdorPalette &) const = default;
};
