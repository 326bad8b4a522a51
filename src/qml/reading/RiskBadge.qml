import QtQuick
import RoruvIdor

// The risk level and scam score beside the subject, coloured by the risk level.
Rectangle {
    id: badge

    // The message shown.
    required property MessageDocument document
    readonly property var message: document.message
    readonly property color tone: ReadingRules.toneColor(ReadingRules.riskLevelTone(message ? message.riskLevel : ""))

    objectName: "mail-detail-risk-badge"
    implicitWidth: row.implicitWidth + 26
    implicitHeight: row.implicitHeight + 16
    radius: 10
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    Accessible.role: Accessible.StaticText
    Accessible.name: badge.document.riskAccessibleText

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "error"
            size: 17
            color: badge.tone
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.message ? badge.message.riskLevel + " " + badge.message.scamScore : ""
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Light
            color: badge.tone
        }
    }
}
