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
    confirmIcon: "forward"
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
        spacing: RoruvIdorTheme.spacingM

        AppTextField {
            id: recipientField
            objectName: "forward-recipient-field"
            Layout.fillWidth: true
            icon: "person_outline"
            label: qsTr("To")
            inputMethodHints: Qt.ImhEmailCharactersOnly
        }

        ScrollView {
            Layout.fillWidth: true
            // 5 to 8 lines; a longer text scrolls.
            implicitHeight: Math.min(Math.max(bodyField.implicitHeight, bodyField.heightFor(5)), bodyField.heightFor(8))

            AppTextArea {
                id: bodyField
                objectName: "forward-body-field"
                label: qsTr("Message body")
            }
        }
    }
}
