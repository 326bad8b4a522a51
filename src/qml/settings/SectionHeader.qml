import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A section title with its icon in the primary colour.
RowLayout {
    property string icon
    property string title

    spacing: 10
    Accessible.role: Accessible.Heading
    Accessible.name: title

    AppIcon {
        Layout.alignment: Qt.AlignTop
        name: parent.icon
        size: 22
        color: RoruvIdorTheme.primary
    }
    Text {
        Layout.fillWidth: true
        text: parent.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        font.pixelSize: 20
        color: RoruvIdorTheme.text
    }
}
