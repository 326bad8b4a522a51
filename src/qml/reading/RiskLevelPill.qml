import QtQuick
import RoruvIdor

// The risk level as a small capsule in the summary's colour (compact form).
Rectangle {
    id: pill

    property string riskLevel
    property color tone
    // The risk read out in words.
    property string accessibleText

    implicitWidth: row.implicitWidth + 20
    implicitHeight: row.implicitHeight + 14
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.10)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.18)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "shield"
            size: 14
            color: pill.tone
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: pill.riskLevel
            textFormat: Text.PlainText
            font.pixelSize: 11
            font.weight: Font.Light
            color: pill.tone
            Accessible.role: Accessible.StaticText
            Accessible.name: pill.accessibleText
        }
    }
}
