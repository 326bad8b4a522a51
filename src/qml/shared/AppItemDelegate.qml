import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A list entry with a state tint instead of the style's ripple (see StateLayer).
ItemDelegate {
    id: control

    background: Rectangle {
        implicitHeight: control.Material.delegateHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"

        StateLayer {
            control: control
        }
    }
}
