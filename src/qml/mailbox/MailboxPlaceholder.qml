import QtQuick
import QtQuick.Controls
import RoruvIdor

// Stands in for the mailbox until it is built: the brand and a way to sign out.
Rectangle {
    objectName: "mailbox-placeholder"
    color: RoruvIdorTheme.appCanvas

    Column {
        anchors.centerIn: parent
        spacing: 16

        BrandMark {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 52
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "RoruvIdor"
            textFormat: Text.PlainText
            font.pixelSize: 22
            color: RoruvIdorTheme.text
        }
        Button {
            objectName: "mailbox-placeholder-sign-out"
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            text: qsTr("Sign out")
            onClicked: {
                SessionBackend.signOut()
                AppRouter.go(AppRouter.loginRoute)
            }
        }
    }
}
