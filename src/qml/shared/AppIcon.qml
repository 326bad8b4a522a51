import QtQuick

// A Material icon by its ligature name ("inbox", "mark_email_unread"), drawn from the Material Icons
// font so that it takes any colour and size.
//
// The glyph is always set at one size and scaled: every size of a font is a font engine of its own,
// and each costs a font-matching pass when first drawn (about a millisecond with a few hundred fonts
// installed), while scaling a vector glyph costs nothing. The item itself is size by size, so that
// layouts and positioners place it as before.
Item {
    id: icon

    property string name
    property real size: 24
    property alias color: glyph.color

    readonly property real glyphSize: 24

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Text {
        id: glyph
        x: (icon.width - width) / 2
        y: (icon.height - height) / 2
        width: icon.glyphSize
        height: icon.glyphSize
        scale: icon.size / icon.glyphSize
        text: icon.name
        textFormat: Text.PlainText
        font.family: "Material Icons"
        font.pixelSize: icon.glyphSize
        font.weight: Font.Normal
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
