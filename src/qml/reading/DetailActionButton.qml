import QtQuick
import QtQuick.Controls
import RoruvIdor

// A button of the toolbar: labelled with an icon when wide, an icon with its label as tooltip when narrow.
AppToolButton {
    id: button

    property bool iconOnly: false

    display: iconOnly ? AbstractButton.IconOnly : AbstractButton.TextBesideIcon
    contentItem: Row {
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.iconName
            size: 20
            color: RoruvIdorTheme.text
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: !button.iconOnly
            text: button.text
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.text
        }
    }
    ToolTip.visible: iconOnly && hovered
    ToolTip.text: text
    Accessible.name: text
}
