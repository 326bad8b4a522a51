import QtQuick
import RoruvIdor

// One keyboard action's keys from the shortcut table. Keys with a modifier and keys that never type (F1,
// F5, Escape) always work; the others do nothing while an editable text field has the focus, where they
// type or edit. Read-only text (a message body) takes no typing, so they work there too.
Item {
    id: key

    required property int action
    property bool active: true

    signal activated

    readonly property bool typing: {
        const item = Window.activeFocusItem
        return item !== null && item.hasOwnProperty("cursorPosition") && !item.readOnly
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
