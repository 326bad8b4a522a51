import QtQuick
import RoruvIdor

// A small tag in a capsule: attachment kinds, evidence rows, operations and plan details.
Rectangle {
    id: pill

    property string label

    implicitWidth: text.implicitWidth + 20
    implicitHeight: text.implicitHeight + 14
    radius: 99
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Text {
        id: text
        anchors.centerIn: parent
        width: Math.min(implicitWidth, pill.width - 20)
        text: pill.label
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.weight: Font.Light
        font.pixelSize: RoruvIdorTheme.bodySmallSize
        color: RoruvIdorTheme.text
    }
}
