import QtQuick
import RoruvIdor

// The label of a text field: inside the field while it is empty and unfocused, above its text
// otherwise. The field carries it as its accessible name.
Text {
    required property bool floats
    required property bool focused
    // Where the label sits while it is inside the field.
    property real restingY: 0

    y: floats ? RoruvIdorTheme.spacingS : restingY
    textFormat: Text.PlainText
    elide: Text.ElideRight
    font.pixelSize: floats ? 11 : 15
    color: focused ? RoruvIdorTheme.primary : RoruvIdorTheme.appMuted
    Accessible.ignored: true

    Behavior on y {
        NumberAnimation { duration: 120 }
    }
    Behavior on font.pixelSize {
        NumberAnimation { duration: 120 }
    }
}
