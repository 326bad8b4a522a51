import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Forward: a recipient (pre-filled with the security team's address) and a note. Nothing is checked
// here; the controller reports what the backend says. After a failure it opens again with what was typed.
DetailDialog {
    id: dialog

    property var kept: null

    signal confirmed(string recipient, string body)

    function reopen(recipient, body) {
        kept = {recipient: recipient, body: body}
        openAgain()
    }

    objectName: "forward-dialog"
    confirmObjectName: "forward-dialog-confirm"
    title: qsTr("Forward")
    confirmLabel: qsTr("Forward")
    onAboutToShow: {
        recipientField.text = kept ? kept.recipient : "security@roruvidor.example"
        bodyField.text = kept ? kept.body : qsTr("Please inspect this suspicious message.")
        kept = null
    }
    onAccepted: confirmed(recipientField.text.trim(), bodyField.text.trim())

    ColumnLayout {
        width: dialog.availableWidth
        spacing: 12

        TextField {
            id: recipientField
            objectName: "forward-recipient-field"
            Layout.fillWidth: true
            placeholderText: qsTr("To")
            inputMethodHints: Qt.ImhEmailCharactersOnly
            Accessible.name: qsTr("To")
        }

        ScrollView {
            Layout.fillWidth: true
            implicitHeight: Math.min(Math.max(bodyField.implicitHeight, 5 * 22), 8 * 22)

            TextArea {
                id: bodyField
                objectName: "forward-body-field"
                placeholderText: qsTr("Message body")
                wrapMode: TextArea.Wrap
                textFormat: TextEdit.PlainText
                Accessible.name: qsTr("Message body")
            }
        }
    }
}
