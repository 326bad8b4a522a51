import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The reading pane: the selected message with its safety information and every action on it. Compact
// on tablets and phones, where the toolbar's actions move into the action row at the foot.
Rectangle {
    id: detail

    property bool compact: false

    objectName: "mail-detail"
    color: RoruvIdorTheme.appSurface

    function showReplyDialog(all) {
        replyDialog.replyAll = all
        replyDialog.open()
    }
    function showForwardDialog() {
        forwardDialog.open()
    }
    function showReportDialog() {
        reportDialog.open()
    }

    NoSelectedMessageState {
        anchors.fill: parent
        visible: !ReaderBackend.hasMessage
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: ReaderBackend.hasMessage

        MailToolbar {
            Layout.fillWidth: true
            visible: !detail.compact
        }

        MessageView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            compact: detail.compact
            onReplyRequested: all => detail.showReplyDialog(all)
            onForwardRequested: detail.showForwardDialog()
            onReportRequested: detail.showReportDialog()
        }
    }

    MailBodyDialog {
        id: replyDialog

        property bool replyAll: false

        title: replyAll ? qsTr("Reply all") : qsTr("Reply")
        confirmLabel: title
        initialBody: replyAll ? qsTr("Looping everyone in securely from RoruvIdor.")
                              : qsTr("Thanks, I will verify this safely in RoruvIdor.")
        onConfirmed: body => replyAll ? ReaderBackend.replyAllSelected(body) : ReaderBackend.replySelected(body)
    }

    ForwardDialog {
        id: forwardDialog
        onConfirmed: (recipient, body) => ReaderBackend.forwardSelected(body, recipient)
    }

    // The reply and forward keys open the same dialogs as the buttons, for the message on screen.
    KeyShortcut {
        action: ShortcutAction.Reply
        active: detail.visible && ReaderBackend.hasMessage
        onActivated: detail.showReplyDialog(false)
    }
    KeyShortcut {
        action: ShortcutAction.ReplyAll
        active: detail.visible && ReaderBackend.hasMessage
        onActivated: detail.showReplyDialog(true)
    }
    KeyShortcut {
        action: ShortcutAction.Forward
        active: detail.visible && ReaderBackend.hasMessage
        onActivated: detail.showForwardDialog()
    }

    ScamReportDialog {
        id: reportDialog
        onConfirmed: (reason, evidence) => ReaderBackend.reportSelected(evidence, reason)
    }
}
