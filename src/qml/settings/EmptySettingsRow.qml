import QtQuick
import RoruvIdor

// The row of an empty list: one muted line.
Rectangle {
    property string text

    implicitHeight: label.implicitHeight + 36
    radius: RoruvIdorTheme.cardRadius
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        anchors.fill: parent
        anchors.margins: 18
        text: parent.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: RoruvIdorTheme.bodyMediumSize
        color: RoruvIdorTheme.appMuted
    }
}
