import QtQuick
import QtQuick.Controls
import RoruvIdor

// A message's menu at the pointer. Its entries are fixed when it opens; opening it selects the message
// (which marks it read).
AppMenu {
    id: menu

    property bool wasRead: false
    property var entries: []
    property string messageId
    // Desktop and tablet offer the message in a window of its own.
    property bool opensWindows: false

    signal windowRequested(string messageId)

    function openFor(item, messageId, read, position) {
        entries = MailboxBackend.contextMenuEntries(messageId)
        wasRead = read
        menu.messageId = messageId
        if (entries.length === 0)
            return
        MailboxBackend.selectMessage(messageId)
        const at = item.mapToItem(null, position.x, position.y)
        parent = Overlay.overlay
        popup(at.x, at.y)
    }

    function label(action) {
        switch (action) {
        case MailListUi.ToggleRead:
            return menu.wasRead ? qsTr("Unread") : qsTr("Read")
        case MailListUi.Archive:
            return qsTr("Archive")
        case MailListUi.Spam:
            return qsTr("Spam")
        case MailListUi.MoveToInbox:
            return qsTr("Inbox")
        default:
            return qsTr("Delete")
        }
    }

    function icon(action) {
        switch (action) {
        case MailListUi.ToggleRead:
            return menu.wasRead ? "mark_email_unread" : "mark_email_read"
        case MailListUi.Archive:
            return "archive"
        case MailListUi.Spam:
            return "report"
        case MailListUi.MoveToInbox:
            return "inbox"
        default:
            return "delete"
        }
    }

    AppMenuItem {
        objectName: "message-context-open-window"
        visible: menu.opensWindows
        height: visible ? 48 : 0
        text: qsTr("Open in new window")
        iconName: "open_in_new"
        Accessible.name: text
        onTriggered: menu.windowRequested(menu.messageId)
    }

    Repeater {
        model: menu.entries
        AppMenuItem {
            required property var modelData
            objectName: modelData.objectName
            height: 48
            text: menu.label(modelData.action)
            iconName: menu.icon(modelData.action)
            Accessible.name: text
            onTriggered: MailboxBackend.runContextAction(modelData.action, menu.wasRead)
        }
    }
}
