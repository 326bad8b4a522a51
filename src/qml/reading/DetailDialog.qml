import QtQuick
import QtQuick.Controls
import RoruvIdor

// The frame of the detail view's dialogs: modal, 460 wide, the platform's Cancel and one confirming
// button. Cancel, Escape and a press outside close it with nothing.
AppDialog {
    id: dialog

    property string confirmLabel
    property string confirmIcon: "send"
    property string confirmObjectName
    property bool openWhenClosed: false

    // Opens now, or, while it is still closing, as soon as it has closed (a failed send reopens it).
    function openAgain() {
        if (visible)
            openWhenClosed = true
        else
            open()
    }
    onClosed: {
        if (openWhenClosed) {
            openWhenClosed = false
            open()
        }
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460 + 48, parent ? parent.width - 32 : 460)
    modal: true
    focus: true
    padding: RoruvIdorTheme.spacingXl

    Overlay.modal: Rectangle {
        color: RoruvIdorTheme.scrim
    }

    header: Text {
        topPadding: RoruvIdorTheme.spacingXl
        leftPadding: RoruvIdorTheme.spacingXl
        rightPadding: RoruvIdorTheme.spacingXl
        text: dialog.title
        wrapMode: Text.Wrap
        font.pixelSize: RoruvIdorTheme.titleLargeSize
        color: RoruvIdorTheme.text
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    footer: DialogButtonBox {
        background: null

        AppButton {
            objectName: dialog.objectName + "-cancel"
            text: qsTranslate("QPlatformTheme", "Cancel")
            flat: true
            onClicked: dialog.reject()
            Accessible.name: text
        }

        AppButton {
            objectName: dialog.confirmObjectName
            text: dialog.confirmLabel
            iconName: dialog.confirmIcon
            highlighted: true
            onClicked: dialog.accept()
            Accessible.name: text
        }
    }
}
