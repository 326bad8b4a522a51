#pragma once

#include "roruvidor_theme.h"

#include <QColor>

// The colours that carry a meaning on every screen (the theme's), the same in light and dark mode.
namespace SignalColors {
inline QColor safe()
{
    return RoruvIdorTheme::safe();
}
inline QColor caution()
{
    return RoruvIdorTheme::caution();
}
inline QColor danger()
{
    return RoruvIdorTheme::danger();
}
inline QColor accent()
{
    return RoruvIdorTheme::accent();
}
inline QColor muted()
{
    return RoruvIdorTheme::neutral();
}
} // namespace SignalColors
