import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The attachments of the message: a tile each, with a safe preview card and a download button.
Rectangle {
    id: panel

    // The message shown.
    required property MessageDocument document
    property var attachments: []

    objectName: "attachment-panel"
    implicitHeight: column.implicitHeight + 32
    radius: 22
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: Qt.rgba(RoruvIdorTheme.primary.r, RoruvIdorTheme.primary.g, RoruvIdorTheme.primary.b, 0.08)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 0

        Flow {
            Layout.fillWidth: true
            spacing: 8

            AppIcon {
                name: "attach_file"
                color: RoruvIdorTheme.primary
            }

            Text {
                text: qsTr("Attachments")
                font.pixelSize: RoruvIdorTheme.titleMediumSize
                color: RoruvIdorTheme.text
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            MiniPill {
                objectName: "attachment-count"
                label: qsTr("%1 attachments").arg(panel.attachments.length)
            }
        }

        Repeater {
            model: panel.attachments

            AttachmentTile {
                required property var modelData

                Layout.topMargin: 12
                Layout.fillWidth: true
                attachment: modelData
                document: panel.document
            }
        }
    }
}
