import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import RoruvIdor

// A labelled switch drawn without the style's shader effect and ripple: the style casts the handle's
// shadow through a shader effect and tints through a ripple, which the software renderer draws wrongly
// (the handle vanishes, the tint lands in the window's corner).
SwitchDelegate {
    id: control

    indicator: SwitchIndicator {
        x: control.mirrored ? control.leftPadding : control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        control: control
        Material.elevation: 0
    }

    background: ListEntryBackground {
        implicitHeight: control.Material.delegateHeight
        control: control
        highlighted: control.highlighted
    }
}
