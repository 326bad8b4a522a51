import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// One attachment: kind, name, size and tags; Preview opens a card that never opens the file, Download
// asks the controller for it. Under 430 wide the buttons move under the file.
Rectangle {
    id: tile

    // The message the attachment belongs to.
    required property MessageDocument document
    property var attachment
    property bool previewOpen: false
    readonly property int kind: ReadingRules.attachmentKind(attachment.contentType, attachment.fileName)
    readonly property color tone: ReadingRules.toneColor(ReadingRules.attachmentNameTone(kind, attachment.fileName))
    readonly property bool narrow: ReadingRules.attachmentTileNarrow(width - 24)

    objectName: "attachment-tile-" + attachment.id
    implicitHeight: column.implicitHeight + 24
    radius: 18
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: previewOpen ? Qt.rgba(RoruvIdorTheme.primary.r, RoruvIdorTheme.primary.g, RoruvIdorTheme.primary.b, 0.20)
                              : "transparent"

    Behavior on border.color {
        ColorAnimation {
            duration: 180
        }
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 0

        GridLayout {
            Layout.fillWidth: true
            columns: tile.narrow ? 2 : 3
            columnSpacing: 12
            rowSpacing: 8

            Rectangle {
                Layout.alignment: Qt.AlignTop
                implicitWidth: 44
                implicitHeight: 44
                radius: 15
                color: Qt.rgba(tile.tone.r, tile.tone.g, tile.tone.b, 0.12)

                AppIcon {
                    anchors.centerIn: parent
                    name: ReadingRules.attachmentIcon(tile.kind)
                    color: tile.tone
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 4

                BodyText {
                    objectName: "attachment-file-name"
                    Layout.fillWidth: true
                    text: ReadingRules.displayText(tile.attachment.fileName)
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: tile.narrow ? 4 : 2
                    elide: Text.ElideRight
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 8

                    Text {
                        text: ReadingRules.formatBytes(tile.attachment.fileSize)
                        font.pixelSize: 12
                        color: RoruvIdorTheme.appMuted
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }

                    MiniPill {
                        label: ReadingRules.attachmentTag(tile.kind)
                    }

                    MiniPill {
                        objectName: "attachment-preview-tag"
                        label: ReadingRules.previewAvailable(tile.kind) ? qsTr("Preview available")
                                                                        : qsTr("Preview not available")
                    }
                }
            }

            Flow {
                Layout.columnSpan: tile.narrow ? 2 : 1
                Layout.alignment: tile.narrow ? Qt.AlignLeft : Qt.AlignRight | Qt.AlignVCenter
                Layout.leftMargin: tile.narrow ? 0 : -2
                Layout.preferredWidth: tile.narrow ? parent.width : implicitWidth
                spacing: 8

                AppButton {
                    objectName: "attachment-preview-toggle"
                    width: tile.narrow ? 136 : implicitWidth
                    flat: true
                    text: tile.previewOpen ? qsTr("Close preview") : qsTr("Preview")
                    iconName: tile.previewOpen ? "visibility_off" : "visibility"
                    Accessible.name: text
                    onClicked: tile.previewOpen = !tile.previewOpen
                }

                AppButton {
                    objectName: "attachment-download"
                    width: tile.narrow ? 136 : implicitWidth
                    text: qsTr("Download")
                    iconName: "download"
                    Accessible.name: text
                    onClicked: tile.document.downloadAttachment(tile.attachment.id)
                }
            }
        }

        AttachmentPreviewCard {
            Layout.topMargin: 12
            Layout.fillWidth: true
            visible: tile.previewOpen
            attachment: tile.attachment
            kind: tile.kind
            tone: tile.tone
        }
    }
}
