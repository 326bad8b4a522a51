import QtQuick
import RoruvIdor

// The background of dialogs, menus and sheets: the surface colour with the theme's hairline. Drawn as
// a plain rectangle: the style's own popup backgrounds add a shadow through a shader effect, which the
// software renderer cannot draw (the whole background would vanish with it).
Rectangle {
    radius: RoruvIdorTheme.dialogRadius
    color: RoruvIdorTheme.appSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
}
