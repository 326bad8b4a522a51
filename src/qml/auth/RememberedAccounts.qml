import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The addresses that signed in on this machine, newest first, as chips that only show them.
ColumnLayout {
    id: recent

    property var accounts: []

    objectName: "login-remembered-accounts"
    spacing: 8

    // The same text in both languages.
    Text {
        text: "最近登录"
        textFormat: Text.PlainText
        font.pixelSize: RoruvIdorTheme.bodySmallSize
        color: RoruvIdorTheme.appMuted
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flow {
        Layout.fillWidth: true
        spacing: 8

        Repeater {
            model: recent.accounts

            Rectangle {
                required property string modelData

                objectName: "login-remembered-account"
                width: Math.min(chipText.implicitWidth + 24, recent.width)
                height: chipText.implicitHeight + 14
                radius: RoruvIdorTheme.chipRadius
                color: RoruvIdorTheme.chipBackground
                border.width: 1
                border.color: RoruvIdorTheme.appDivider
                Accessible.role: Accessible.StaticText
                Accessible.name: modelData

                Text {
                    id: chipText
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 24)
                    text: parent.modelData
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 13
                    color: RoruvIdorTheme.text
                    // The chip says it.
                    Accessible.ignored: true
                }
            }
        }
    }
}
