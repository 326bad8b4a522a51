import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One metric of the insights column: icon on a tint, label over caption, value at the right.
Card {
    id: tile

    property string iconName
    property string label
    property string value
    property string caption
    property color tone: RoruvIdorTheme.accent

    implicitHeight: row.implicitHeight + 2 * RoruvIdorTheme.spacingM
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + value + ". " + caption

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingM
        spacing: RoruvIdorTheme.spacingM
        Rectangle {
            implicitWidth: 34
            implicitHeight: 34
            radius: 10
            color: RoruvIdorTheme.softAccent(tile.tone)
            AppIcon {
                anchors.centerIn: parent
                name: tile.iconName
                size: 18
                color: tile.tone
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                Layout.fillWidth: true
                text: tile.label
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
            BodyText {
                Layout.fillWidth: true
                text: tile.caption
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
            }
        }
        BodyText {
            Layout.maximumWidth: 72
            text: tile.value
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            font.weight: Font.DemiBold
            color: tile.tone
        }
    }
}
