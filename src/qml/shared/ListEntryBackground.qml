import QtQuick
import QtQuick.Controls.Material
import QtQuick.Templates as T

// The background of a list entry or menu entry: the style's highlight when highlighted, and the state
// tint (see StateLayer) instead of the style's ripple.
Rectangle {
    id: background

    required property T.AbstractButton control
    required property bool highlighted

    color: highlighted ? control.Material.listHighlightColor : "transparent"

    StateLayer {
        control: background.control
    }
}
