import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One entry of a trust list; administrators can delete it.
Item {
    id: row

    property string icon
    property string title
    property string subtitle
    property bool canManage: false
    property string deleteObjectName

    signal deleteRequested

    implicitHeight: box.implicitHeight + 8
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + subtitle

    Rectangle {
        id: box
        y: 8
        width: parent.width
        implicitHeight: content.implicitHeight + 20
        radius: 16
        color: RoruvIdorTheme.appSurface
        border.width: 1
        border.color: RoruvIdorTheme.appDivider

        RowLayout {
            id: content
            anchors.fill: parent
            anchors.leftMargin: RoruvIdorTheme.spacingM
            anchors.rightMargin: RoruvIdorTheme.spacingM
            anchors.topMargin: 10
            anchors.bottomMargin: 10
            spacing: 10

            AppIcon {
                name: row.icon
                size: 20
                color: RoruvIdorTheme.safe
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: RoruvIdorTheme.listTitleSize
                    font.weight: Font.Light
                    color: RoruvIdorTheme.text
                }
                Text {
                    Layout.fillWidth: true
                    text: row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: RoruvIdorTheme.listSubtitleSize
                    color: RoruvIdorTheme.appMuted
                }
            }
            IconAction {
                objectName: row.deleteObjectName
                visible: row.canManage
                iconName: "delete_outline"
                iconColor: RoruvIdorTheme.danger
                tip: qsTr("Delete")
                onClicked: row.deleteRequested()
            }
        }
    }
}
