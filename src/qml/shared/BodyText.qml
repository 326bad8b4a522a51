import QtQuick
import RoruvIdor

// Text that may come from outside (a subject, a sender, a body, a file name). The text item inside is
// plain text and its format is not exposed, so no binding anywhere can turn markup into rich text or
// make it fetch a picture. Use it for every text the app did not write.
Item {
    id: root

    property alias text: label.text
    property alias color: label.color
    property alias font: label.font
    property alias wrapMode: label.wrapMode
    property alias elide: label.elide
    property alias maximumLineCount: label.maximumLineCount
    property alias horizontalAlignment: label.horizontalAlignment
    property alias verticalAlignment: label.verticalAlignment
    property alias lineHeight: label.lineHeight
    property alias lineHeightMode: label.lineHeightMode
    readonly property alias lineCount: label.lineCount
    readonly property alias truncated: label.truncated
    readonly property alias contentWidth: label.contentWidth
    readonly property alias contentHeight: label.contentHeight

    // Whole pixels: layouts round a width down, and a text a fraction of a pixel narrower than it needs
    // elides its last characters.
    implicitWidth: Math.ceil(label.implicitWidth)
    implicitHeight: label.implicitHeight
    Accessible.role: Accessible.StaticText
    Accessible.name: label.text

    Text {
        id: label
        width: root.width
        height: root.height
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.text
    }
}
