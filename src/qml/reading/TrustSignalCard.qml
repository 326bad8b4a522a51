import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One figure with an icon, a label and a value in its colour. Does not react to presses.
Rectangle {
    id: card

    property string iconName
    property string label
    property string value
    property color tone

    implicitHeight: row.implicitHeight + 28
    radius: 12
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.07)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.20)
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 11

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Qt.rgba(card.tone.r, card.tone.g, card.tone.b, 0.12)

            AppIcon {
                anchors.centerIn: parent
                name: card.iconName
                size: 20
                color: card.tone
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                text: card.label
                font.pixelSize: 11
                color: RoruvIdorTheme.appMuted
            }

            Text {
                objectName: card.objectName + "-value"
                Layout.fillWidth: true
                text: card.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 13
                font.weight: Font.Light
                color: card.tone
            }
        }

        AppIcon {
            name: "chevron_right"
            size: 20
            color: RoruvIdorTheme.appMuted
        }
    }
}
