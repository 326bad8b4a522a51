import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// One draft in a window of its own, over a draft of its own, so that several can be written at once.
// "Send" and "Save draft" keep the window open until the draft went out: a failure leaves everything in
// it, with the controller's error shown by the mailbox; success closes it. Closing it with unsent text
// asks whether to save it as a draft or discard it.
ApplicationWindow {
    id: window

    // Tells this window from the others in the page's list.
    required property int draftKey
    // A DraftDocument.Kind, and the message it answers or forwards.
    required property int kind
    required property string sourceMessageId
    required property string initialTo
    required property string initialSubject
    required property string initialBody
    // The user chose to close without saving: nothing more is asked.
    property bool discarding: false

    // The window is gone: its place in the window list can be given up.
    signal finished

    function finish(send) {
        if (!draft.fitsOneMessage())
            return
        const task = send ? draft.send() : draft.save()
        task.then(done => {
            if (done)
                window.close()
        })
    }

    objectName: "composer-window-" + draftKey
    title: draft.subject.trim().length > 0 ? qsTr("%1 - RoruvIdor").arg(draft.subject.trim())
                                           : qsTr("Compose message")
    width: 640
    // Within the screen, so that its actions are on it.
    height: Math.min(720, Screen.desktopAvailableHeight - 40)
    minimumWidth: 360
    minimumHeight: 420
    visible: true
    color: RoruvIdorTheme.appCanvas
    font: RoruvIdorTheme.font
    // qmllint disable type
    locale: Qt.locale(SessionBackend.languageCode)
    // qmllint enable type

    Material.theme: RoruvIdorTheme.isDark ? Material.Dark : Material.Light
    Material.primary: RoruvIdorTheme.primary
    Material.accent: RoruvIdorTheme.primary
    Material.background: RoruvIdorTheme.appCanvas
    Material.foreground: RoruvIdorTheme.text

    onClosing: close => {
        // A send or save on its way ends in its own outcome: the window closes then, or stays.
        if (draft.finishing) {
            close.accepted = false
            return
        }
        if (draft.hasContent && !window.discarding) {
            close.accepted = false
            unsentPrompt.open()
            return
        }
        window.finished()
    }

    DraftDocument {
        id: draft
        kind: window.kind
        sourceMessageId: window.sourceMessageId
        Component.onCompleted: fill(window.initialTo, window.initialSubject, window.initialBody)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        // Named as the window is, for screen readers.
        Accessible.role: Accessible.Window
        Accessible.name: window.title

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: form.implicitHeight + 2 * RoruvIdorTheme.spacingL
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            ComposeForm {
                id: form
                x: RoruvIdorTheme.spacingL
                y: RoruvIdorTheme.spacingL
                width: parent.width - 2 * RoruvIdorTheme.spacingL
                draft: draft
                // What the fields, hints and buttons around the body leave of the window.
                bodyMinimumHeight: window.height - 360
            }
        }

        ComposeActions {
            Layout.fillWidth: true
            Layout.topMargin: RoruvIdorTheme.spacingS
            draft: draft
            stacked: ComposerBackend.stacksActions(window.width)
            onCancelRequested: window.close()
            onSaveRequested: window.finish(false)
            onSendRequested: window.finish(true)
        }
    }

    UnsentDraftDialog {
        id: unsentPrompt
        canSave: draft.canSave && !draft.finishing
        onSaveRequested: window.finish(false)
        onDiscardRequested: {
            window.discarding = true
            window.close()
        }
    }
}
