import QtQuick
import QtQuick.Controls
import RoruvIdor

// A compact icon button with a tooltip that is also its accessible name.
AppToolButton {
    id: action

    property string iconName
    property color iconColor: RoruvIdorTheme.primary
    property string tip
    property bool busy: false

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    Accessible.name: tip
    ToolTip.visible: hovered && tip.length > 0
    ToolTip.text: tip

    contentItem: Item {
        AppIcon {
            anchors.centerIn: parent
            visible: !action.busy
            name: action.iconName
            size: 20
            color: action.enabled ? action.iconColor : RoruvIdorTheme.appMuted
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: action.busy
            running: action.busy
            width: 20
            height: 20
            padding: 0
        }
    }
}
