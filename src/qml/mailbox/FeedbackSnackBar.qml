import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The transient message: green for a notice, red for an error, for 5 seconds. A new one replaces the
// one on screen. Read out by screen readers.
Rectangle {
    id: snack

    property string text
    property bool isError: false
    property int shownCount: 0

    function show(message, error) {
        text = message
        isError = error
        shownCount += 1
        visible = true
        timer.restart()
    }

    objectName: "feedback-snackbar"
    visible: false
    implicitHeight: row.implicitHeight + 2 * RoruvIdorTheme.spacingM
    radius: 16
    color: isError ? RoruvIdorTheme.danger : RoruvIdorTheme.safe
    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    Timer {
        id: timer
        interval: 5000
        onTriggered: snack.visible = false
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingS
        AppIcon {
            name: snack.isError ? "error" : "check_circle"
            size: 20
            color: RoruvIdorTheme.onStatus
        }
        BodyText {
            objectName: "feedback-snackbar-text"
            Layout.fillWidth: true
            text: snack.text
            font.weight: Font.Bold
            color: RoruvIdorTheme.onStatus
        }
    }
}
