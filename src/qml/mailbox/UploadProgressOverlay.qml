import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The large-attachment upload card, only while an upload runs: the file, how much of it has gone and a
// Cancel that stops it. Shaped like the sync card; announced to screen readers when it appears.
Card {
    id: card

    property real windowWidth: 1000

    objectName: "upload-progress-card"
    visible: MailboxBackend.uploading
    width: MailboxLayout.syncCardSpansWidth(windowWidth) ? windowWidth - 36 : Math.min(420, windowWidth - 36)
    implicitHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingM
    Accessible.role: Accessible.AlertMessage
    Accessible.name: title.text

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingXs
        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            AppIcon {
                name: "upload_file"
                size: 20
                color: RoruvIdorTheme.primary
            }
            BodyText {
                id: title
                objectName: "upload-progress-file"
                Layout.fillWidth: true
                text: qsTr("Uploading %1").arg(MailboxBackend.uploadFileName)
                wrapMode: Text.NoWrap
                elide: Text.ElideMiddle
                font.weight: Font.Medium
            }
            AppButton {
                objectName: "upload-cancel"
                text: qsTr("Cancel")
                flat: true
                Accessible.name: qsTr("Cancel the upload")
                onClicked: MailboxBackend.cancelLargeAttachmentUpload()
            }
        }
        Text {
            objectName: "upload-progress-text"
            Layout.fillWidth: true
            text: MailboxBackend.uploadProgressText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
        }
        ProgressBar {
            objectName: "upload-progress-bar"
            Layout.fillWidth: true
            Layout.preferredHeight: 3
            value: MailboxBackend.uploadFraction
            Accessible.name: MailboxBackend.uploadProgressText
        }
    }
}
