import QtQuick
import RoruvIdor

// One keyboard action's keys from the shortcut table. Keys with a modifier always work; the others do
// nothing while a text field has the focus, where they type or edit.
Item {
    id: key

    required property int action
    property bool active: true

    signal activated

    readonly property bool typing: {
        const item = Window.activeFocusItem
        return item !== null && item.hasOwnProperty("cursorPosition")
    }

    Shortcut {
        sequences: MailboxBackend.shortcutSequences(key.action, true)
        enabled: key.active
        onActivated: key.activated()
    }
    Shortcut {
        sequences: MailboxBackend.shortcutSequences(key.action, false)
        enabled: key.active && !key.typing
        onActivated: key.activated()
    }
}
