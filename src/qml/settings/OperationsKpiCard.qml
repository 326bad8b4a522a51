import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One figure of the operations board: its icon on a tinted circle, the label and the value in its colour.
Rectangle {
    id: card

    property string icon
    property string label
    property string value
    property color tone: RoruvIdorTheme.text

    implicitHeight: row.implicitHeight + 28
    radius: 16
    color: RoruvIdorTheme.appSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: RoruvIdorTheme.spacingM

        Rectangle {
            width: 40
            height: 40
            radius: RoruvIdorTheme.cardRadius
            color: RoruvIdorTheme.softAccent(card.tone)

            AppIcon {
                anchors.centerIn: parent
                name: card.icon
                size: 20
                color: card.tone
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: card.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            Text {
                Layout.fillWidth: true
                text: card.value
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 22
                font.weight: Font.Light
                color: card.tone
            }
        }
    }
}
