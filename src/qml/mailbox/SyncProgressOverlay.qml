import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The account-sync card, only while an account synchronises. Announced to screen readers.
Card {
    id: card

    property real windowWidth: 1000

    objectName: "sync-progress-card"
    visible: MailboxBackend.syncingAccountEmail.length > 0
    width: MailboxLayout.syncCardSpansWidth(windowWidth) ? windowWidth - 36 : Math.min(420, windowWidth - 36)
    implicitHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingM
    Accessible.role: Accessible.AlertMessage
    Accessible.name: syncing.text

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingXs
        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            AppIcon {
                name: "sync"
                size: 20
                color: RoruvIdorTheme.primary
            }
            BodyText {
                id: syncing
                Layout.fillWidth: true
                text: qsTr("Syncing %1").arg(MailboxBackend.syncingAccountEmail)
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.weight: Font.Medium
            }
        }
        Text {
            Layout.fillWidth: true
            text: qsTr("Checking your mailbox. This may take a moment.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
        }
        ProgressBar {
            objectName: "sync-progress-bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            value: MailboxBackend.syncProgress
        }
    }
}
