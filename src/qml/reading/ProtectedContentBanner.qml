import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A line above the body: a brand warning, or that the message is shown in the secure mailbox.
Rectangle {
    id: banner

    // The message shown.
    required property MessageDocument document
    readonly property bool brandWarning: document.hasMessage && document.message.brandWarning
    readonly property color tone: ReadingRules.toneColor(ReadingRules.bannerTone(brandWarning))

    objectName: "protected-content-banner"
    implicitHeight: row.implicitHeight + 22
    radius: 10
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.06)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.18)
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 14
        anchors.rightMargin: 14
        spacing: 10

        AppIcon {
            name: banner.brandWarning ? "warning" : "shield"
            size: 20
            color: banner.tone
        }

        Text {
            id: label
            Layout.fillWidth: true
            text: banner.brandWarning ? qsTr("Potential Brand Impersonation") : qsTr("Secure mailbox")
            wrapMode: Text.Wrap
            font.pixelSize: 12
            font.weight: Font.Light
            color: banner.tone
        }
    }
}
