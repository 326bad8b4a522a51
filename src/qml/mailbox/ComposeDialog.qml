import QtQuick
import QtQuick.Controls
import RoruvIdor

// The in-window composer, over ComposerBackend's draft. "Send" and "Save draft" close it while the draft
// goes out; a draft that fails comes back here whole, with the controller's error shown by the mailbox.
AppDialog {
    id: dialog

    property real windowWidth: 1000
    readonly property DraftDocument draft: ComposerBackend.draft

    // A new, empty draft; nothing of an earlier dialog stays. While the last one is still on its way it
    // shows instead, its buttons off until it is sent (and the dialog empties) or comes back.
    function openFresh() {
        if (!draft.finishing)
            draft.clear()
        open()
    }

    // The oldest draft asked for from outside the app (a mailto: address).
    function openRequested() {
        open()
        ComposerBackend.takeRequest()
    }

    function finish(send) {
        // What the backend would refuse for its size stays here, with a line saying so.
        if (!draft.fitsOneMessage())
            return
        close()
        const task = send ? draft.send() : draft.save()
        task.then(done => {
            if (!done)
                dialog.open()
        })
    }

    objectName: "compose-dialog"
    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    title: qsTr("Compose message")
    width: ComposerBackend.dialogWidth(windowWidth) + leftPadding + rightPadding
    height: Math.min(implicitHeight, parent ? parent.height - 32 : implicitHeight)
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // Closed without a draft: what it held is dropped.
    onRejected: draft.clear()

    contentItem: Flickable {
        implicitHeight: form.implicitHeight
        contentHeight: form.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        ComposeForm {
            id: form
            width: ComposerBackend.dialogWidth(dialog.windowWidth)
            draft: dialog.draft
        }
    }

    footer: ComposeActions {
        draft: dialog.draft
        stacked: ComposerBackend.stacksActions(dialog.windowWidth)
        onCancelRequested: dialog.reject()
        onSaveRequested: dialog.finish(false)
        onSendRequested: dialog.finish(true)
    }
}
