import QtQuick
import RoruvIdor

// The toolbar's overflow menu: read or unread for the message on screen.
AppMenu {
    id: menu

    readonly property bool messageRead: ReaderBackend.hasMessage && ReaderBackend.message.read

    AppMenuItem {
        objectName: "mail-detail-toggle-read"
        height: 48
        text: menu.messageRead ? qsTr("Unread") : qsTr("Read")
        iconName: menu.messageRead ? "mark_email_unread" : "mark_email_read"
        Accessible.name: text
        onTriggered: ReaderBackend.toggleSelectedRead()
    }
}
