import QtQuick
import RoruvIdor

// The content of a button or menu entry: an icon from the Material Icons font (by its name, "reply")
// beside the text, the two centred together or from the left. Material icon names are no names of the
// desktop's icon theme, so the controls' own icon cannot show them.
Item {
    id: content

    required property string iconName
    required property string text
    required property font font
    required property color color
    property real iconSize: 18
    property real spacing: 6
    property bool centred: true

    // From the natural sizes of the icon and the text, not from the row: the row holds the text at the
    // width the button was given, so a width taken from it would shrink the button around a cut label.
    implicitWidth: (glyph.visible ? glyph.implicitWidth : 0) + (label.visible ? label.implicitWidth : 0)
                   + (glyph.visible && label.visible ? spacing : 0)
    implicitHeight: Math.max(glyph.visible ? glyph.implicitHeight : 0, label.visible ? label.implicitHeight : 0)

    Row {
        id: row
        x: content.centred ? (content.width - width) / 2 : 0
        y: (content.height - height) / 2
        spacing: content.spacing

        AppIcon {
            id: glyph
            anchors.verticalCenter: parent.verticalCenter
            visible: content.iconName.length > 0
            name: content.iconName
            size: content.iconSize
            color: content.color
        }
        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, content.width - (glyph.visible ? glyph.width + row.spacing : 0))
            visible: text.length > 0
            text: content.text
            textFormat: Text.PlainText
            font: content.font
            elide: Text.ElideRight
            color: content.color
        }
    }
}
