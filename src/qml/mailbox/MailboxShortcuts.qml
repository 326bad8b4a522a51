import QtQuick
import RoruvIdor

// The mailbox page's keys, from the shortcut table. Each calls the same operation as its button; the
// list keys open the message they move to. Search lives with the list, reply and forward with the
// reading pane.
Item {
    id: keys

    signal composeRequested
    signal helpRequested
    signal backRequested
    signal messageOpened
    signal windowRequested(string messageId)

    readonly property bool inMailFolder: MailboxBackend.folder !== Folder.Settings

    function move(action) {
        const id = MailboxBackend.messageIdForKey(action)
        if (id.length === 0)
            return
        MailboxBackend.selectMessage(id)
        keys.messageOpened()
    }

    KeyShortcut {
        action: ShortcutAction.Compose
        onActivated: keys.composeRequested()
    }
    KeyShortcut {
        action: ShortcutAction.Refresh
        onActivated: MailboxBackend.selectFolder(MailboxBackend.folder)
    }
    KeyShortcut {
        action: ShortcutAction.Delete
        active: keys.inMailFolder && MailboxBackend.selectedMessageId.length > 0
        onActivated: MailboxBackend.deleteSelected()
    }
    KeyShortcut {
        action: ShortcutAction.OpenInWindow
        active: keys.inMailFolder && MailboxBackend.selectedMessageId.length > 0
        onActivated: keys.windowRequested(MailboxBackend.selectedMessageId)
    }
    KeyShortcut {
        action: ShortcutAction.Help
        onActivated: keys.helpRequested()
    }
    KeyShortcut {
        action: ShortcutAction.Back
        onActivated: keys.backRequested()
    }
    Repeater {
        model: [ShortcutAction.Previous, ShortcutAction.Next, ShortcutAction.PageUp, ShortcutAction.PageDown,
                ShortcutAction.First, ShortcutAction.Last]
        KeyShortcut {
            required property int modelData
            action: modelData
            active: keys.inMailFolder
            onActivated: keys.move(modelData)
        }
    }
}
