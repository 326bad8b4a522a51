import QtQuick
import RoruvIdor

// Stands in for the login page until it is built.
Rectangle {
    objectName: "login-placeholder"
    color: RoruvIdorTheme.appCanvas

    Column {
        anchors.centerIn: parent
        spacing: 16

        BrandMark {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 110
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "RoruvIdor"
            textFormat: Text.PlainText
            font.pixelSize: 28
            color: RoruvIdorTheme.text
        }
    }
}
