import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The signed-in identity: an avatar letter, the address and the name (or the demo line).
RowLayout {
    spacing: RoruvIdorTheme.spacingM
    Accessible.role: Accessible.StaticText
    Accessible.name: address.text + ". " + detail.text

    Rectangle {
        Layout.preferredWidth: 34
        Layout.preferredHeight: 34
        radius: 17
        color: RoruvIdorTheme.softAccent(RoruvIdorTheme.accent)
        Text {
            anchors.centerIn: parent
            text: MailboxBackend.avatarLetter
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodyLargeSize
            font.weight: Font.DemiBold
            color: RoruvIdorTheme.accent
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 0
        BodyText {
            id: address
            objectName: "user-summary-email"
            Layout.fillWidth: true
            text: MailboxBackend.hasUser ? MailboxBackend.userEmail : "secure@roruvidor.app"
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.weight: Font.Medium
        }
        BodyText {
            id: detail
            Layout.fillWidth: true
            text: MailboxBackend.usingDemoData ? qsTr("Demo protected")
                : MailboxBackend.hasUser ? MailboxBackend.userName : "RoruvIdor"
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
        }
    }
}
