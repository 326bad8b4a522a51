import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// One entry of the sidebar: an icon and a label, highlighted in the accent colour when selected.
ItemDelegate {
    id: entry

    property string iconName
    property string label
    property bool selected: false

    implicitHeight: 42
    highlighted: selected
    // A list delegate takes no focus of its own; the sidebar's entries must be reachable with Tab, and
    // Enter opens the focused one as Space does.
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: label
    Accessible.checked: selected
    Keys.onReturnPressed: entry.clicked()
    Keys.onEnterPressed: entry.clicked()

    background: Rectangle {
        radius: RoruvIdorTheme.buttonRadius
        color: entry.selected ? RoruvIdorTheme.softAccent(RoruvIdorTheme.accent)
             : entry.hovered ? RoruvIdorTheme.softSurface : "transparent"
        border.width: entry.visualFocus ? 2 : 0
        border.color: RoruvIdorTheme.accent
    }
    contentItem: RowLayout {
        spacing: RoruvIdorTheme.spacingM
        AppIcon {
            name: entry.iconName
            size: 20
            color: entry.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.appMuted
        }
        Text {
            Layout.fillWidth: true
            text: entry.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            font.weight: entry.selected ? Font.Medium : Font.Light
            color: entry.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.text
        }
    }
}
