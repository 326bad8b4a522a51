import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A rounded badge with an icon and a label in one colour.
Rectangle {
    id: pill

    property string iconName
    property string label
    property color tone: RoruvIdorTheme.safe

    implicitWidth: row.implicitWidth + 2 * RoruvIdorTheme.spacingM
    implicitHeight: row.implicitHeight + RoruvIdorTheme.spacingS * 2
    radius: height / 2
    color: RoruvIdorTheme.softAccent(tone)
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: RoruvIdorTheme.spacingXs
        AppIcon {
            name: pill.iconName
            size: 16
            color: pill.tone
        }
        Text {
            text: pill.label
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            font.weight: Font.Medium
            color: pill.tone
        }
    }
}
