import QtQuick
import QtQuick.Controls
import RoruvIdor

// The collapsed insights column: a tap anywhere opens it again.
Rectangle {
    id: rail

    signal expandRequested

    objectName: "insights-collapsed-rail"
    color: RoruvIdorTheme.appCanvas

    TapHandler {
        onTapped: rail.expandRequested()
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        y: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingM
        AppToolButton {
            objectName: "insights-expand"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.name: qsTr("Security insights")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Security insights")
            onClicked: rail.expandRequested()
            contentItem: AppIcon {
                name: "chevron_left"
                size: 22
                color: RoruvIdorTheme.text
            }
        }
        AppIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "shield"
            size: 22
            color: RoruvIdorTheme.safe
        }
    }
    Text {
        x: (rail.width + height) / 2
        y: 120
        width: Math.max(0, rail.height - 140)
        transformOrigin: Item.TopLeft
        rotation: 90
        text: qsTr("Security insights")
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.appMuted
    }
}
