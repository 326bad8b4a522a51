import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A round button drawn like AppButton: the style's colours and a state tint, no shadow layer.
RoundButton {
    id: control

    background: Rectangle {
        implicitWidth: control.Material.buttonHeight
        implicitHeight: control.Material.buttonHeight
        radius: control.radius
        color: !control.enabled ? control.Material.buttonDisabledColor
             : control.checked || control.highlighted ? control.Material.highlightedButtonColor
             : control.Material.buttonColor

        StateLayer {
            control: control
            radius: control.radius
        }
    }
}
