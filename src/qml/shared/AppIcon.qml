import QtQuick

// A Material icon by its ligature name ("inbox", "mark_email_unread"), drawn from the Material Icons
// font so that it takes any colour and size.
Text {
    property string name
    property real size: 24

    text: name
    textFormat: Text.PlainText
    font.family: "Material Icons"
    font.pixelSize: size
    font.weight: Font.Normal
    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
