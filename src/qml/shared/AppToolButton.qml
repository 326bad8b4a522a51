import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A tool button with a round state tint instead of the style's ripple (see StateLayer).
ToolButton {
    id: control

    // Material icon names ("reply") are not names of the desktop's icon theme: the icon is drawn from
    // the Material Icons font, beside the text.
    property string iconName

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing

            AppIcon {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: 20
                color: label.color
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - (glyph.visible ? glyph.width + row.spacing : 0))
                visible: text.length > 0
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                elide: Text.ElideRight
                color: !control.enabled ? control.Material.hintTextColor
                 : control.checked || control.highlighted ? control.Material.accent
                 : control.Material.foreground
            }
        }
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
