import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Reply or reply all: one body field, pre-filled each time it opens. Confirmed gives the trimmed text
// (also when empty); closing any other way gives nothing.
DetailDialog {
    id: dialog

    property string initialBody

    signal confirmed(string body)

    objectName: "mail-body-dialog"
    confirmObjectName: "mail-body-dialog-confirm"
    onAboutToShow: bodyField.text = initialBody
    onAccepted: confirmed(bodyField.text.trim())

    ScrollView {
        width: dialog.availableWidth
        implicitHeight: Math.min(Math.max(bodyField.implicitHeight, 5 * 22), 8 * 22)

        TextArea {
            id: bodyField
            objectName: "mail-body-field"
            placeholderText: qsTr("Message body")
            wrapMode: TextArea.Wrap
            textFormat: TextEdit.PlainText
            Accessible.name: qsTr("Message body")
        }
    }
}
