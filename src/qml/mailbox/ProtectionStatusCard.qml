import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The protection summary: what runs, and four signal chips.
Card {
    id: card

    implicitHeight: column.implicitHeight + 2 * padding
    padding: RoruvIdorTheme.spacingM

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: RoruvIdorTheme.spacingS

        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            AppIcon {
                name: "shield"
                size: 20
                color: RoruvIdorTheme.safe
            }
            Text {
                text: qsTr("Protection Active")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodyMediumSize
                font.weight: Font.DemiBold
                color: RoruvIdorTheme.text
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("AI scam detection, sender trust, and attachment safeguards are running.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
        }
        Flow {
            Layout.fillWidth: true
            spacing: RoruvIdorTheme.spacingXs
            MiniSignalChip {
                iconName: "verified"
                label: qsTr("Safe signals")
                value: MailboxBackend.loadedMessageCount
            }
            MiniSignalChip {
                iconName: "notifications"
                label: qsTr("Notifications")
                value: MailboxBackend.insights.unreadNotificationCount
            }
            MiniSignalChip {
                visible: MailboxBackend.insights.hasStorageQuota
                iconName: "cloud"
                label: qsTr("Storage quota")
                value: MailboxBackend.insights.storagePercentText
            }
            MiniSignalChip {
                iconName: "security"
                label: qsTr("Security mode")
                value: MailboxBackend.usingDemoData ? qsTr("Demo") : qsTr("Live")
            }
        }
    }
}
