import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The reading pane: the selected message with its safety information and every action on it. Compact
// on tablets and phones, where the toolbar's actions move into the action row at the foot.
Rectangle {
    id: detail

    // The message shown: the mailbox's selection unless a window gives its own.
    property MessageDocument document: ReaderBackend.selection
    property bool compact: false
    // Shown in a window of its own, beside the mailbox rather than in it.
    property bool inWindow: false
    // Which reply the reply dialog is for.
    property bool replyAll: false
    // Replies and forwards are written in composer windows, which whoever shows this opens; the dialogs
    // stay for narrower layouts.
    property bool composesInWindows: false

    // A reply or forward (a DraftDocument.Kind) of `messageId`, to be written in a window of its own.
    signal draftRequested(int kind, string messageId, string to, string subject, string body)

    objectName: "mail-detail"
    color: RoruvIdorTheme.appSurface

    // A message on screen that the user did not open (the first one after a folder load in the wide
    // layouts) gets its detail and analysis too; it stays unread.
    // The id of that message, so that the next one shown asks again.
    readonly property string listRowShown: visible && document.detailMissing ? document.message.id : ""
    onListRowShownChanged: if (listRowShown.length > 0) document.loadShownDetail()
    Component.onCompleted: if (listRowShown.length > 0) document.loadShownDetail()

    // The dialogs are built when first opened: built at once, every launch would pay for them. A reply,
    // forward or report that failed opens its dialog again with what the user typed; the controller has
    // shown why.
    function showReplyDialog(all, typed) {
        const defaultBody = all ? qsTr("Looping everyone in securely from RoruvIdor.")
                                : qsTr("Thanks, I will verify this safely in RoruvIdor.")
        if (detail.composesInWindows && typed === undefined) {
            const message = detail.document.message
            detail.draftRequested(all ? DraftDocument.ReplyAll : DraftDocument.Reply, message.id,
                                  message.senderEmail, "Re: " + message.subject, defaultBody)
            return
        }
        detail.replyAll = all
        replyDialog.active = true
        const dialog = replyDialog.item as MailBodyDialog
        dialog.title = all ? qsTr("Reply all") : qsTr("Reply")
        dialog.confirmLabel = dialog.title
        if (typed !== undefined)
            dialog.initialBody = typed
        else
            dialog.initialBody = defaultBody
        dialog.openAgain()
    }
    function showForwardDialog() {
        if (detail.composesInWindows) {
            const message = detail.document.message
            detail.draftRequested(DraftDocument.Forward, message.id, "security@roruvidor.example",
                                  "Fwd: " + message.subject, qsTr("Please inspect this suspicious message."))
            return
        }
        forwardDialog.active = true
        const dialog = forwardDialog.item as ForwardDialog
        dialog.open()
    }
    function showReportDialog() {
        reportDialog.active = true
        const dialog = reportDialog.item as ScamReportDialog
        dialog.open()
    }

    NoSelectedMessageState {
        anchors.fill: parent
        visible: !detail.document.hasMessage
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: detail.document.hasMessage

        MailToolbar {
            document: detail.document
            showsBack: !detail.inWindow
            Layout.fillWidth: true
            visible: !detail.compact
        }

        // Built once the pane has its width: built before, while the layouts around it still settle,
        // every text of the message would be laid out again at each width it passed through. Then kept.
        Loader {
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: width > 0 || status === Loader.Ready
            sourceComponent: MessageView {
                document: detail.document
                compact: detail.compact
                onReplyRequested: all => detail.showReplyDialog(all)
                onForwardRequested: detail.showForwardDialog()
                onReportRequested: detail.showReportDialog()
            }
        }
    }

    // Loaded by their addresses when first opened, so that their types wait too.
    Loader {
        id: replyDialog
        active: false
        source: Qt.resolvedUrl("MailBodyDialog.qml")
    }
    Connections {
        target: replyDialog.active ? replyDialog.item as MailBodyDialog : null
        function onConfirmed(body) {
            const all = detail.replyAll
            detail.document.reply(body, all).then(function (ok) {
                if (!ok)
                    detail.showReplyDialog(all, body)
            })
        }
    }

    Loader {
        id: forwardDialog
        active: false
        source: Qt.resolvedUrl("ForwardDialog.qml")
    }
    Connections {
        target: forwardDialog.active ? forwardDialog.item as ForwardDialog : null
        function onConfirmed(recipient, body) {
            detail.document.forward(body, recipient).then(function (ok) {
                if (!ok)
                    (forwardDialog.item as ForwardDialog).reopen(recipient, body)
            })
        }
    }

    // The reply and forward keys open the same dialogs as the buttons, for the message on screen.
    KeyShortcut {
        action: ShortcutAction.Reply
        active: detail.visible && detail.document.hasMessage
        onActivated: detail.showReplyDialog(false)
    }
    KeyShortcut {
        action: ShortcutAction.ReplyAll
        active: detail.visible && detail.document.hasMessage
        onActivated: detail.showReplyDialog(true)
    }
    KeyShortcut {
        action: ShortcutAction.Forward
        active: detail.visible && detail.document.hasMessage
        onActivated: detail.showForwardDialog()
    }

    Loader {
        id: reportDialog
        active: false
        source: Qt.resolvedUrl("ScamReportDialog.qml")
    }
    Connections {
        target: reportDialog.active ? reportDialog.item as ScamReportDialog : null
        function onConfirmed(reason, evidence) {
            detail.document.report(evidence, reason).then(function (ok) {
                if (!ok)
                    (reportDialog.item as ScamReportDialog).reopen(reason, evidence)
            })
        }
    }
}
