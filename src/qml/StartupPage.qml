import QtQuick
import QtQuick.Controls
import RoruvIdor

// Shown from launch until start-up has decided between the login and the mailbox screens.
Rectangle {
    objectName: "startup-page"
    id: page

    readonly property bool initialized: SessionBackend.initialized
    readonly property bool authenticated: SessionBackend.authenticated

    function leaveWhenSignedOut() {
        AppRouter.leaveStartupWhenSignedOut(initialized, authenticated)
    }

    color: RoruvIdorTheme.appCanvas
    onInitializedChanged: leaveWhenSignedOut()
    onAuthenticatedChanged: leaveWhenSignedOut()
    Component.onCompleted: leaveWhenSignedOut()

    Column {
        anchors.centerIn: parent
        width: 190
        spacing: 18

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 56
            height: 56
            radius: 18
            color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)

            AppIcon {
                anchors.centerIn: parent
                name: "mark_email_unread"
                size: 28
                color: RoruvIdorTheme.primary
            }
        }

        ProgressBar {
            id: progress
            width: parent.width
            height: 3
            indeterminate: true

            background: Rectangle {
                implicitHeight: 3
                radius: height / 2
                color: RoruvIdorTheme.softAccent(RoruvIdorTheme.primary)
            }
            contentItem: Item {
                implicitHeight: 3
                clip: true

                Rectangle {
                    id: runner
                    width: parent.width * 0.4
                    height: parent.height
                    radius: height / 2
                    color: RoruvIdorTheme.primary

                    NumberAnimation on x {
                        running: progress.visible
                        loops: Animation.Infinite
                        from: -runner.width
                        to: progress.width
                        duration: 1100
                        easing.type: Easing.InOutQuad
                    }
                }
            }
        }
    }
}
