import QtQuick
import RoruvIdor

// A surface with the theme's card radius and hairline; children are laid out by the owner inside
// `padding`.
Rectangle {
    property real padding: RoruvIdorTheme.spacingL

    radius: RoruvIdorTheme.cardRadius
    color: RoruvIdorTheme.appSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
}
