import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Every mailbox key in the language of the moment.
Dialog {
    id: help

    objectName: "shortcut-help"
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 420, 440)
    modal: true
    title: qsTr("Keyboard shortcuts")
    standardButtons: Dialog.Close

    readonly property var rows: [
        ["Ctrl+N", qsTr("Compose")],
        ["F5", qsTr("Reload the folder")],
        ["Delete", qsTr("Delete the selected message")],
        ["Up / Down", qsTr("Previous or next message")],
        ["PgUp / PgDown", qsTr("Ten messages up or down")],
        ["Home / End", qsTr("First or last message")],
        ["Esc", qsTr("Close a dialog, leave the message on a phone")],
        ["F1 / Ctrl+/", qsTr("Show this help")]
    ]

    GridLayout {
        width: parent.width
        columns: 2
        columnSpacing: RoruvIdorTheme.spacingL
        Repeater {
            model: help.rows.length * 2
            Text {
                required property int index
                readonly property var row: help.rows[Math.floor(index / 2)]
                Layout.fillWidth: index % 2 === 1
                text: row[index % 2]
                textFormat: Text.PlainText
                font.weight: index % 2 === 0 ? Font.DemiBold : Font.Normal
                color: RoruvIdorTheme.text
            }
        }
    }
}
