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
        // 5 to 8 lines; a longer text scrolls.
        implicitHeight: Math.min(Math.max(bodyField.implicitHeight, bodyField.heightFor(5)), bodyField.heightFor(8))

        AppTextArea {
            id: bodyField
            objectName: "mail-body-field"
            label: qsTr("Message body")
        }
    }
}
