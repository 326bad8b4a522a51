import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A menu on the theme's popup surface (see PopupSurface for why not the style's own).
Menu {
    id: menu

    background: PopupSurface {
        implicitWidth: 200
        implicitHeight: menu.Material.menuItemHeight
        radius: RoruvIdorTheme.chipRadius
    }
}
