import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Every mailbox key in the language of the moment, as the platform writes it.
AppDialog {
    id: help

    objectName: "shortcut-help"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 460)
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    modal: true
    title: qsTr("Keyboard shortcuts")
    standardButtons: Dialog.Close

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        clip: true

        GridLayout {
            width: parent.width
            columns: 2
            columnSpacing: RoruvIdorTheme.spacingL
            rowSpacing: RoruvIdorTheme.spacingXs
            Repeater {
                model: MailboxBackend.shortcutRows.length * 2
                Text {
                    required property int index
                    readonly property var row: MailboxBackend.shortcutRows[Math.floor(index / 2)]
                    objectName: index % 2 === 0 ? "shortcut-keys" : "shortcut-description"
                    Layout.fillWidth: index % 2 === 1
                    text: index % 2 === 0 ? row.keys : row.description
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.weight: index % 2 === 0 ? Font.DemiBold : Font.Normal
                    color: RoruvIdorTheme.text
                    Accessible.name: text
                }
            }
        }
    }
}
