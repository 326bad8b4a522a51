import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A tool button with a round state tint instead of the style's ripple (see StateLayer).
ToolButton {
    id: control

    background: Rectangle {
        implicitWidth: control.Material.touchTarget
        implicitHeight: control.Material.touchTarget
        x: (parent.width - width) / 2
        y: (parent.height - height) / 2
        width: Math.min(parent.width, parent.height)
        height: width
        radius: width / 2
        color: "transparent"

        StateLayer {
            control: control
            radius: width / 2
        }
    }
}
