import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A list entry with a state tint instead of the style's ripple (see StateLayer).
ItemDelegate {
    id: control

    background: ListEntryBackground {
        implicitHeight: control.Material.delegateHeight
        control: control
        highlighted: control.highlighted
    }
}
