import QtQuick
import RoruvIdor

// The mailbox's keys. Each calls the same operation as its button. Keys without a modifier do nothing
// while a text field has the focus.
Item {
    id: keys

    signal composeRequested
    signal helpRequested
    signal backRequested
    signal messageOpened

    readonly property bool typing: {
        const item = Window.activeFocusItem
        return item !== null && item.hasOwnProperty("cursorPosition")
    }

    function move(step) {
        const id = MailboxBackend.neighbourMessageId(step)
        if (id.length === 0)
            return
        MailboxBackend.selectMessage(id)
        keys.messageOpened()
    }

    Shortcut {
        // qmllint disable unqualified
        sequences: [StandardKey.New]
        // qmllint enable unqualified
        onActivated: keys.composeRequested()
    }
    Shortcut {
        // qmllint disable unqualified
        sequences: [StandardKey.Refresh, "F5"]
        // qmllint enable unqualified
        onActivated: MailboxBackend.selectFolder(MailboxBackend.folder)
    }
    Shortcut {
        // qmllint disable unqualified
        sequences: [StandardKey.HelpContents, "Ctrl+/"]
        // qmllint enable unqualified
        onActivated: keys.helpRequested()
    }
    Shortcut {
        // qmllint disable unqualified
        sequences: [StandardKey.Delete]
        // qmllint enable unqualified
        enabled: !keys.typing
        onActivated: MailboxBackend.deleteSelected()
    }
    Shortcut {
        sequence: "Up"
        enabled: !keys.typing
        onActivated: keys.move(-1)
    }
    Shortcut {
        sequence: "Down"
        enabled: !keys.typing
        onActivated: keys.move(1)
    }
    Shortcut {
        sequence: "PgUp"
        enabled: !keys.typing
        onActivated: keys.move(-10)
    }
    Shortcut {
        sequence: "PgDown"
        enabled: !keys.typing
        onActivated: keys.move(10)
    }
    Shortcut {
        sequence: "Home"
        enabled: !keys.typing
        onActivated: keys.move(-1000000)
    }
    Shortcut {
        sequence: "End"
        enabled: !keys.typing
        onActivated: keys.move(1000000)
    }
    Shortcut {
        sequence: "Esc"
        enabled: !keys.typing
        onActivated: keys.backRequested()
    }
}
