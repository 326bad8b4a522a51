import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// The tint over a control while it is hovered, focused from the keyboard or pressed; give it the
// corner radius of what it covers. Drawn as a plain rectangle rather than the style's ripple, which the
// software renderer draws at the window's corner.
Rectangle {
    required property T.AbstractButton control

    anchors.fill: parent
    color: control.Material.rippleColor
    visible: control.enabled && (control.down || control.hovered || control.visualFocus)
    opacity: control.down ? 1 : 0.6
}
