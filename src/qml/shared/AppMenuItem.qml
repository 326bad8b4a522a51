import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A menu entry with a state tint instead of the style's ripple (see StateLayer), and its icon drawn
// from the Material Icons font.
MenuItem {
    id: control

    // A Material icon name, drawn beside the text (see IconTextContent).
    property string iconName

    contentItem: IconTextContent {
        iconName: control.iconName
        text: control.text
        font: control.font
        spacing: control.spacing
        iconSize: 20
        centred: false
        color: control.enabled ? control.Material.foreground : control.Material.hintTextColor
    }

    background: ListEntryBackground {
        implicitWidth: 200
        implicitHeight: control.Material.menuItemHeight
        control: control
        highlighted: control.highlighted
    }
}
