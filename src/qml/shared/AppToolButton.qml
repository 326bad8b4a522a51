import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A tool button with a round state tint instead of the style's ripple (see StateLayer).
ToolButton {
    id: control

    // A Material icon name ("reply"), drawn beside the text (see IconTextContent).
    property string iconName

    contentItem: IconTextContent {
        iconName: control.iconName
        text: control.text
        font: control.font
        spacing: control.spacing
        iconSize: 20
        color: !control.enabled ? control.Material.hintTextColor
             : control.checked || control.highlighted ? control.Material.accent
             : control.Material.foreground
    }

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
