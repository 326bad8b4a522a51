import QtQuick
import QtQuick.Controls
import RoruvIdor

// Asks before an action that destroys data on the backend. Cancel holds the focus, so Enter keeps the
// data.
Dialog {
    id: dialog

    property string message
    property string confirmLabel

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 32 : 420)
    standardButtons: Dialog.Cancel
    onOpened: standardButton(Dialog.Cancel).forceActiveFocus()

    Text {
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.text
    }

    footer: DialogButtonBox {
        standardButtons: dialog.standardButtons
        Button {
            objectName: "confirm-delete-accept"
            text: dialog.confirmLabel
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
}
