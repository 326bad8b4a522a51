import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import RoruvIdor

// A push button in the theme's shape: the style's colours with the theme's corner radius and a state
// tint. It has no shadow and no ripple: the style draws the shadow through offscreen layers and a shader
// effect per button (a cost every frame), and the software renderer, used on machines without a GPU,
// cannot draw that effect (the whole background would vanish with it) and draws the ripple in the wrong
// place.
//
// Kinds: filled (`highlighted`), tonal (`tonal`: the primary colour's soft tint), outlined (`outlined`:
// a divider-coloured outline, at least the theme's outlined height) and text (`flat`); otherwise the
// style's plain button.
Button {
    id: control

    // A Material icon name ("reply"), drawn beside the text (see IconTextContent).
    property string iconName
    property bool tonal: false
    property bool outlined: false
    // The colour of the label and icon of a tonal, outlined or text button.
    property color accentColor: RoruvIdorTheme.primary

    // An outlined button shows its whole height: no inset above or below its outline (the style's is 6).
    topInset: outlined ? 0 : 6
    bottomInset: outlined ? 0 : 6

    contentItem: IconTextContent {
        iconName: control.iconName
        text: control.text
        font: control.font
        spacing: control.spacing
        iconSize: 18
        color: !control.enabled ? control.Material.hintTextColor
             : control.tonal || control.outlined ? control.accentColor
             : control.flat && control.highlighted ? control.Material.accentColor
             : control.highlighted ? control.Material.primaryHighlightedTextColor
             : control.Material.foreground
    }

    background: Rectangle {
        implicitWidth: 64
        implicitHeight: control.outlined ? Math.max(RoruvIdorTheme.outlinedButtonMinHeight, control.Material.buttonHeight)
                                         : control.Material.buttonHeight
        radius: RoruvIdorTheme.buttonRadius
        color: control.outlined ? "transparent"
             : !control.enabled ? control.Material.buttonDisabledColor
             : control.tonal ? RoruvIdorTheme.selectionTint
             : !control.highlighted ? control.Material.buttonColor
             : control.checked ? control.Material.highlightedCheckedButtonColor
             : control.Material.highlightedButtonColor
        border.width: control.outlined ? 1 : 0
        border.color: RoruvIdorTheme.appDivider

        StateLayer {
            control: control
            radius: RoruvIdorTheme.buttonRadius
        }
    }
}
