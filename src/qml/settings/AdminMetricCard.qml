import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One administration counter.
Rectangle {
    id: card

    property string icon
    property string label
    property real value: 0

    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value.toFixed(0)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: 6

        AppIcon {
            name: card.icon
            size: 22
            color: RoruvIdorTheme.primary
        }
        Text {
            Layout.fillWidth: true
            text: card.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        Text {
            text: card.value.toFixed(0)
            textFormat: Text.PlainText
            font.pixelSize: 30
            font.weight: Font.Light
            color: RoruvIdorTheme.text
        }
    }
}
