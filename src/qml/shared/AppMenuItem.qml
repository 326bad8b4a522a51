import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A menu entry with a state tint instead of the style's ripple (see StateLayer), and its icon drawn
// from the Material Icons font (see AppButton).
MenuItem {
    id: control

    property string iconName

    contentItem: Row {
        spacing: control.spacing

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.iconName.length > 0
            name: control.iconName
            size: 20
            color: label.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font: control.font
            elide: Text.ElideRight
            color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
        }
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: control.Material.menuItemHeight
        color: control.highlighted ? control.Material.listHighlightColor : "transparent"

        StateLayer {
            control: control
        }
    }
}
