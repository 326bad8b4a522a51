import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The unread count and the first notifications, each unread one with "Mark read".
Rectangle {
    id: panel

    // A NotificationListModel.
    property var model
    // "N unread", in the current language.
    property string unreadCountText

    signal markReadRequested(string id)

    objectName: "notification-panel"
    implicitHeight: column.implicitHeight + 32
    radius: 14
    color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
    border.width: 1
    border.color: Qt.rgba(RoruvIdorTheme.primary.r, RoruvIdorTheme.primary.g, RoruvIdorTheme.primary.b, 0.12)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        RowLayout {
            spacing: 10

            AppIcon {
                name: "notifications"
                size: 22
                color: RoruvIdorTheme.primary
            }
            Text {
                objectName: "notification-unread-count"
                text: panel.unreadCountText
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodyMediumSize
                color: RoruvIdorTheme.text
            }
        }
        EmptySettingsRow {
            Layout.fillWidth: true
            visible: notifications.count === 0
            text: qsTr("No security notifications yet.")
        }
        // The rows stand apart by their own space below, not by the column's gap as well.
        ColumnLayout {
            Layout.fillWidth: true
            visible: notifications.count > 0
            spacing: 0

            Repeater {
                id: notifications
                model: panel.model

                delegate: SettingsRow {
                    id: row

                    required property int index
                    required property string itemId
                    required title
                    required property string content
                    required property bool read

                    Layout.fillWidth: true
                    spaceBelow: index < notifications.count - 1 ? SettingsLayout.rowSpaceBelow : 0
                    objectName: "notification-row-" + itemId
                    icon: read ? "drafts" : "mark_email_unread"
                    subtitle: row.content

                    MiniPill {
                        visible: row.read
                        label: qsTr("Read")
                    }
                    AppButton {
                        objectName: "notification-mark-read-" + row.itemId
                        visible: !row.read
                        flat: true
                        text: qsTr("Mark read")
                        Accessible.name: text
                        onClicked: panel.markReadRequested(row.itemId)
                    }
                }
            }
        }
    }
}
