import QtQuick
import QtQuick.Controls
import RoruvIdor

// A 38 by 38 icon button of the sender header; its label is its tooltip and accessible name.
AbstractButton {
    id: button

    property string iconName

    implicitWidth: 38
    implicitHeight: 38
    hoverEnabled: true
    ToolTip.visible: hovered
    ToolTip.text: text
    Accessible.role: Accessible.Button
    Accessible.name: text

    background: Rectangle {
        radius: 9
        color: Qt.rgba(RoruvIdorTheme.selectionTint.r, RoruvIdorTheme.selectionTint.g, RoruvIdorTheme.selectionTint.b,
                       button.down ? 1 : 0.58)
    }

    contentItem: AppIcon {
        name: button.iconName
        size: 19
        color: RoruvIdorTheme.appMuted
    }
}
