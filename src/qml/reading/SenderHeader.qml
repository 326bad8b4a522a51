import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// Avatar, sender, recipient, received time and the header's three actions. Under 520 wide the time and
// the actions move to a second line, indented by 56.
GridLayout {
    id: header

    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property bool narrow: ReadingRules.senderHeaderNarrow(width)

    signal replyRequested
    signal forwardRequested

    columns: narrow ? 3 : 5
    columnSpacing: 12
    rowSpacing: 9

    Rectangle {
        implicitWidth: 44
        implicitHeight: 44
        radius: 22
        color: RoruvIdorTheme.selectionTint
        Accessible.ignored: true

        Text {
            anchors.centerIn: parent
            text: ReadingRules.senderInitial(header.message ? header.message.sender : "")
            textFormat: Text.PlainText
            font.pixelSize: 18
            color: RoruvIdorTheme.primary
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.columnSpan: header.narrow ? 2 : 1
        spacing: 2

        RowLayout {
            Layout.fillWidth: true
            spacing: 5

            BodyText {
                objectName: "mail-header-sender"
                // Its own width when the row has room, less only when it has not. (A maximum taken from
                // the row's width is read before the grid has its width, and stays too small.)
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: header.message ? ReadingRules.senderLabel(header.message.sender, header.message.senderEmail) : ""
                maximumLineCount: 1
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }

            AppIcon {
                visible: header.message ? header.message.verified : false
                name: "verified"
                size: 17
                color: RoruvIdorTheme.primary
            }

            Item {
                Layout.fillWidth: true
            }
        }

        BodyText {
            Layout.fillWidth: true
            text: header.message ? header.message.senderEmail : ""
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            font.pixelSize: 12
            color: RoruvIdorTheme.appMuted
        }

        BodyText {
            objectName: "mail-header-recipient"
            Layout.fillWidth: true
            visible: header.message ? header.message.recipient.length > 0 : false
            text: qsTr("To") + ": " + (header.message ? header.message.recipient : "")
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            font.pixelSize: 12
            color: RoruvIdorTheme.appMuted
        }
    }

    Item {
        visible: header.narrow
        implicitWidth: 44
    }

    Text {
        objectName: "mail-header-received-at"
        Layout.fillWidth: header.narrow
        horizontalAlignment: Text.AlignRight
        elide: Text.ElideRight
        text: header.message ? ReadingRules.receivedText(header.message.receivedAt, SessionBackend.languageCode) : ""
        textFormat: Text.PlainText
        font.pixelSize: 12
        color: RoruvIdorTheme.appMuted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Row {
        spacing: 4
        Layout.leftMargin: -4

        HeaderActionButton {
            objectName: "mail-header-toggle-read"
            iconName: header.message && header.message.read ? "mark_email_unread" : "mark_email_read"
            text: header.message && header.message.read ? qsTr("Unread") : qsTr("Read")
            onClicked: header.document.toggleRead()
        }

        HeaderActionButton {
            objectName: "mail-header-reply"
            iconName: "reply"
            text: qsTr("Reply")
            onClicked: header.replyRequested()
        }

        HeaderActionButton {
            objectName: "mail-header-forward"
            iconName: "forward"
            text: qsTr("Forward")
            onClicked: header.forwardRequested()
        }
    }
}
