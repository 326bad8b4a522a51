import QtQuick
import RoruvIdor

// Text that may come from outside (a subject, a sender, a body, a file name): always plain text, so
// markup in it is shown as typed and never interpreted. Use it for every text the app did not write.
Text {
    textFormat: Text.PlainText
    wrapMode: Text.Wrap
    font.pixelSize: RoruvIdorTheme.bodyMediumSize
    color: RoruvIdorTheme.text
    // Reaching a screen reader: the text itself, unless the owner gives a better name.
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    // A binding elsewhere cannot switch rich text back on by accident.
    onTextFormatChanged: if (textFormat !== Text.PlainText) textFormat = Text.PlainText
}
