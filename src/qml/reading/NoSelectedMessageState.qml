import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The pane while no message is selected.
Item {
    objectName: "mail-detail-empty"

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(360, parent.width - 56)
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 76
            implicitHeight: 76
            radius: 24
            color: Qt.rgba(RoruvIdorTheme.selectionTint.r, RoruvIdorTheme.selectionTint.g,
                           RoruvIdorTheme.selectionTint.b, 0.72)
            border.width: 1
            border.color: RoruvIdorTheme.appDivider

            AppIcon {
                anchors.centerIn: parent
                name: "mark_email_unread"
                size: 36
                color: RoruvIdorTheme.primary
            }
        }

        Text {
            Layout.topMargin: 18
            Layout.fillWidth: true
            text: qsTr("Select a message")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.titleLargeSize
            color: RoruvIdorTheme.text
        }

        Text {
            Layout.topMargin: 8
            Layout.fillWidth: true
            text: qsTr("Choose a message from the list to read it here.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            lineHeight: 1.4
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
    }
}
