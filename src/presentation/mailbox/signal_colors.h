#pragma once

#include <QColor>

// The colours that carry a meaning on every screen, the same in light and dark mode.
namespace SignalColors {
inline QColor safe()
{
    return QColor::fromRgba(0xFF008B70);
}
inline QColor caution()
{
    return QColor::fromRgba(0xFFE29A21);
}
inline QColor danger()
{
    return QColor::fromRgba(0xFFF04444);
}
inline QColor accent()
{
    return QColor::fromRgba(0xFF5B45E8);
}
inline QColor muted()
{
    return QColor::fromRgba(0xFF737B96);
}
} // namespace SignalColors
