import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A small rounded chip: icon, label, one space and the value.
Rectangle {
    id: chip

    property string iconName
    property string label
    property string value

    implicitWidth: row.implicitWidth + 2 * RoruvIdorTheme.spacingS
    implicitHeight: row.implicitHeight + RoruvIdorTheme.spacingXs * 2
    radius: RoruvIdorTheme.chipRadius
    color: RoruvIdorTheme.chipBackground
    Accessible.role: Accessible.StaticText
    Accessible.name: text.text

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: RoruvIdorTheme.spacingXs
        AppIcon {
            name: chip.iconName
            size: 14
            color: RoruvIdorTheme.appMuted
        }
        Text {
            id: text
            text: chip.label + " " + chip.value
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.text
        }
    }
}
