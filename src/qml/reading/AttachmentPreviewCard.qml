import QtQuick
import QtQuick.Layouts
import RoruvIdor

// What kind of file this is and how to treat it. Fetches and opens nothing.
Rectangle {
    id: card

    property var attachment
    property int kind
    property color tone

    objectName: "attachment-preview-card"
    implicitHeight: row.implicitHeight + 32
    radius: 18
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.07)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: ReadingRules.attachmentIcon(card.kind)
            color: card.tone
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 6

            Text {
                text: qsTr("Attachment preview")
                font.pixelSize: 12
                color: RoruvIdorTheme.appMuted
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                objectName: "attachment-preview-title"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: RoruvIdorTheme.text
                text: card.kind === AttachmentKind.Pdf ? qsTr("PDF safe preview")
                    : card.kind === AttachmentKind.Image ? qsTr("Image preview")
                    : card.kind === AttachmentKind.Text ? qsTr("Text preview")
                    : card.kind === AttachmentKind.Office ? qsTr("Document preview")
                    : card.kind === AttachmentKind.Archive ? qsTr("Archive inspection")
                    : qsTr("Download required")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                color: RoruvIdorTheme.appMuted
                text: card.kind === AttachmentKind.Pdf
                      ? qsTr("Open a sandboxed preview before downloading. External links and scripts stay disabled.")
                      : card.kind === AttachmentKind.Image
                        ? qsTr("Image files can be previewed inline after secure download metadata is checked.")
                        : card.kind === AttachmentKind.Text
                          ? qsTr("Plain text, CSV, and logs can be previewed as readable text without launching another app.")
                          : card.kind === AttachmentKind.Office
                            ? qsTr("Office files are treated as potentially active content. Preview metadata first and download only if trusted.")
                            : card.kind === AttachmentKind.Archive
                              ? qsTr("Archive contents should be inspected before extraction. Avoid opening executable files from unknown senders.")
                              : qsTr("This file type does not have an inline preview yet. Download only if you trust the sender.")
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            BodyText {
                Layout.topMargin: 4
                Layout.fillWidth: true
                text: card.attachment.contentType + " · " + card.attachment.downloadUrl
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                font.pixelSize: 12
                color: RoruvIdorTheme.appMuted
            }
        }
    }
}
