import QtQuick
import QtQuick.Controls
import RoruvIdor

// What the settings folder shows in place of the list and the reading pane.
Rectangle {
    objectName: "settings-panel"
    color: RoruvIdorTheme.appCanvas

    Button {
        objectName: "settings-sign-out"
        anchors.centerIn: parent
        flat: true
        text: qsTr("Sign out")
        onClicked: {
            SessionBackend.signOut()
            AppRouter.go(AppRouter.loginRoute)
        }
    }
}
