import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A message for the user in a tinted box: an error in red, anything else in the accent colour. It is
// an alert for screen readers, so its text is read out when it appears.
Rectangle {
    id: banner

    property string message
    property bool isError: true
    property string iconName: isError ? "error_outline" : "info_outline"
    readonly property color tone: isError ? RoruvIdorTheme.error : RoruvIdorTheme.primary
    property alias textObjectName: label.objectName

    implicitHeight: row.implicitHeight + 2 * RoruvIdorTheme.spacingM
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.softAccent(tone)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)

    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingS

        AppIcon {
            Layout.alignment: Qt.AlignTop
            name: banner.iconName
            size: 20
            color: banner.tone
        }
        BodyText {
            id: label
            Layout.fillWidth: true
            text: banner.message
            color: banner.tone
        }
    }
}
