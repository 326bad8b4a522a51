import QtQuick
import QtQuick.Controls
import RoruvIdor

// Asks before an action that destroys data on the backend. Cancel holds the focus, so a key press keeps
// the data.
AppDialog {
    id: dialog

    property string message
    property string confirmLabel

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent ? parent.width - 32 : 420)
    onOpened: cancelButton.forceActiveFocus()

    // Titles name files and addresses that others chose: plain text, never markup.
    header: Label {
        objectName: "confirm-delete-title"
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 0
        font.pixelSize: RoruvIdorTheme.titleMediumSize
        color: RoruvIdorTheme.text
    }

    Text {
        width: parent.width
        text: dialog.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.text
    }

    footer: DialogButtonBox {
        AppButton {
            id: cancelButton
            objectName: "confirm-delete-cancel"
            // The toolkit's own label, in the language installed now.
            text: qsTranslate("QPlatformTheme", "Cancel")
            Accessible.name: text
            onClicked: dialog.reject()
        }
        AppButton {
            objectName: "confirm-delete-accept"
            text: dialog.confirmLabel
            onClicked: dialog.accept()
        }
    }
}
