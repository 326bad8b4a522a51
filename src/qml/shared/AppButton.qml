import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A push button in the theme's shape: the style's colours with the theme's corner radius and a state
// tint. It has no shadow and no ripple: the style draws the shadow through offscreen layers and a shader
// effect per button (a cost every frame), and the software renderer, used on machines without a GPU,
// cannot draw that effect (the whole background would vanish with it) and draws the ripple in the wrong
// place.
Button {
    id: control

    // A Material icon name ("reply"), drawn beside the text (see IconTextContent).
    property string iconName

    contentItem: IconTextContent {
        iconName: control.iconName
        text: control.text
        font: control.font
        spacing: control.spacing
        iconSize: 18
        color: !control.enabled ? control.Material.hintTextColor
             : control.flat && control.highlighted ? control.Material.accentColor
             : control.highlighted ? control.Material.primaryHighlightedTextColor
             : control.Material.foreground
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: control.Material.buttonHeight
        radius: RoruvIdorTheme.buttonRadius
        color: !control.enabled ? control.Material.buttonDisabledColor
             : !control.highlighted ? control.Material.buttonColor
             : control.checked ? control.Material.highlightedCheckedButtonColor
             : control.Material.highlightedButtonColor

        StateLayer {
            control: control
            radius: RoruvIdorTheme.buttonRadius
        }
    }
}
