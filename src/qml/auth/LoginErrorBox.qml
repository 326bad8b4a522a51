import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The controller's error feedback in a red box, in the language shown now.
Rectangle {
    id: box

    property string message

    objectName: "login-error-box"
    implicitHeight: row.implicitHeight + 28
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.softAccent(RoruvIdorTheme.error)
    border.width: 1
    border.color: Qt.rgba(RoruvIdorTheme.error.r, RoruvIdorTheme.error.g, RoruvIdorTheme.error.b, 0.45)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 10

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: "error_outline"
            size: 20
            color: RoruvIdorTheme.error
        }
        Text {
            objectName: "login-error-text"
            Layout.fillWidth: true
            text: box.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.error
        }
    }
}
