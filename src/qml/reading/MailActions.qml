import QtQuick
import QtQuick.Controls
import RoruvIdor

// The action row at the foot of the message. The compact form also carries archive, spam and delete,
// which the full form has in its toolbar; its spam action turns only in the spam folder, and its delete
// always moves to the trash.
Flow {
    id: actions

    property bool compact: false
    // The message the row acts on.
    required property MessageDocument document
    readonly property bool spamMovesToInbox: document.compactSpamAction === DetailAction.MoveToInbox

    signal replyRequested(bool all)
    signal forwardRequested
    signal reportRequested

    objectName: "mail-actions"
    spacing: 10

    AppButton {
        objectName: "mail-action-reply"
        text: qsTr("Reply")
        iconName: "reply"
        highlighted: true
        Accessible.name: text
        onClicked: actions.replyRequested(false)
    }

    AppButton {
        objectName: "mail-action-reply-all"
        outlined: true
        text: qsTr("Reply all")
        iconName: "reply_all"
        Accessible.name: text
        onClicked: actions.replyRequested(true)
    }

    AppButton {
        objectName: "mail-action-forward"
        outlined: true
        text: qsTr("Forward")
        iconName: "forward"
        Accessible.name: text
        onClicked: actions.forwardRequested()
    }

    AppButton {
        objectName: "mail-action-archive"
        outlined: true
        visible: actions.compact
        text: qsTr("Archive")
        iconName: "archive"
        Accessible.name: text
        onClicked: actions.document.archive()
    }

    AppButton {
        objectName: "mail-action-spam"
        outlined: true
        visible: actions.compact
        text: actions.spamMovesToInbox ? qsTr("Inbox") : qsTr("Spam")
        iconName: actions.spamMovesToInbox ? "move_to_inbox" : "report"
        Accessible.name: text
        onClicked: actions.document.perform(actions.document.compactSpamAction)
    }

    AppButton {
        objectName: "mail-action-delete"
        outlined: true
        visible: actions.compact
        text: qsTr("Delete")
        iconName: "delete_outline"
        Accessible.name: text
        onClicked: actions.document.moveToTrash()
    }

    AppButton {
        objectName: "mail-action-report"
        tonal: true
        text: qsTr("Report Scam")
        iconName: "report"
        Accessible.name: text
        onClicked: actions.reportRequested()
    }
}
