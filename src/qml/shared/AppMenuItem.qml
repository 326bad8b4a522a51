import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A menu entry with a state tint instead of the style's ripple (see StateLayer).
MenuItem {
    id: control

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: control.Material.menuItemHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"

        StateLayer {
            control: control
        }
    }
}
