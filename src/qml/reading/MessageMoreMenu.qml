import QtQuick
import RoruvIdor

// The toolbar's overflow menu: read or unread for the message on screen.
AppMenu {
    id: menu

    // The message the menu acts on; set by the toolbar that opens it.
    property MessageDocument document
    readonly property bool messageRead: document !== null && document.hasMessage && document.message.read

    AppMenuItem {
        objectName: "mail-detail-toggle-read"
        height: 48
        text: menu.messageRead ? qsTr("Unread") : qsTr("Read")
        iconName: menu.messageRead ? "mark_email_unread" : "mark_email_read"
        Accessible.name: text
        onTriggered: menu.document.toggleRead()
    }
}
