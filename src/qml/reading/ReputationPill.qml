import QtQuick
import RoruvIdor

// One reputation figure as a capsule: "label: score/100 · n reports".
Rectangle {
    id: pill

    property string iconName
    property string label
    property int trustScore
    property int reportCount
    property real maximumWidth: 400

    implicitWidth: Math.min(row.implicitWidth + 20, maximumWidth)
    implicitHeight: row.implicitHeight + 16
    width: implicitWidth
    radius: height / 2
    color: Qt.rgba(RoruvIdorTheme.appSurface.r, RoruvIdorTheme.appSurface.g, RoruvIdorTheme.appSurface.b, 0.72)
    border.width: 1
    border.color: RoruvIdorTheme.appDivider
    Accessible.role: Accessible.StaticText
    Accessible.name: valueText.text

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        x: 10
        spacing: 6

        AppIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.iconName
            size: 15
            color: RoruvIdorTheme.accent
        }

        Text {
            id: valueText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, pill.maximumWidth - 41)
            text: pill.label + ": " + pill.trustScore + "/100 · " + qsTr("%1 reports").arg(pill.reportCount)
            elide: Text.ElideRight
            font.pixelSize: 11
            font.weight: Font.Light
            color: RoruvIdorTheme.text
        }
    }
}
