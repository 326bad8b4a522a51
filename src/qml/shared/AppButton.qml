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

    // Material icon names ("reply") are not names of the desktop's icon theme: the icon is drawn from
    // the Material Icons font, beside the text.
    property string iconName

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing

            AppIcon {
                id: glyph
                anchors.verticalCenter: parent.verticalCenter
                visible: control.iconName.length > 0
                name: control.iconName
                size: 18
                color: label.color
            }
            Text {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, control.availableWidth - (glyph.visible ? glyph.width + row.spacing : 0))
                visible: text.length > 0
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                elide: Text.ElideRight
                color: !control.enabled ? control.Material.hintTextColor
                 : control.flat && control.highlighted ? control.Material.accentColor
                 : control.highlighted ? control.Material.primaryHighlightedTextColor
                 : control.Material.foreground
            }
        }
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
