import QtQuick
import QtQuick.Controls
import RoruvIdor

// Asked when a composer window with unsent text closes: save it as a draft, discard it, or keep writing.
// Cancel holds the focus, so a key press loses nothing.
AppDialog {
    id: dialog

    // The draft has something a draft may be saved with, and no save is on its way.
    property bool canSave: true

    signal saveRequested
    signal discardRequested

    objectName: "unsent-draft-dialog"
    parent: Overlay.overlay
    modal: true
    anchors.centerIn: parent
    width: Math.min(440, parent ? parent.width - 32 : 440)
    title: qsTr("Save this draft?")
    onOpened: cancelButton.forceActiveFocus()

    header: Label {
        text: dialog.title
        textFormat: Text.PlainText
        elide: Text.ElideRight
        padding: 24
        bottomPadding: 0
        font.pixelSize: RoruvIdorTheme.titleMediumSize
        color: RoruvIdorTheme.text
    }

    Text {
        width: dialog.availableWidth
        text: qsTr("This message has not been sent. Save it as a draft, or discard it?")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.text
    }

    footer: DialogButtonBox {
        AppButton {
            id: cancelButton
            objectName: "unsent-draft-cancel"
            flat: true
            text: qsTr("Cancel")
            Accessible.name: text
            onClicked: dialog.reject()
        }
        AppButton {
            objectName: "unsent-draft-discard"
            flat: true
            text: qsTr("Discard")
            Accessible.name: text
            onClicked: {
                dialog.close()
                dialog.discardRequested()
            }
        }
        AppButton {
            objectName: "unsent-draft-save"
            enabled: dialog.canSave
            tonal: true
            iconName: "save"
            text: qsTr("Save draft")
            Accessible.name: text
            onClicked: {
                dialog.close()
                dialog.saveRequested()
            }
        }
    }
}
