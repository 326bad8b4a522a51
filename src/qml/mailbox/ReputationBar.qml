import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One reputation: label, "score/100 · n reports" and a bar in the score's colour.
ColumnLayout {
    id: bar

    property string label
    property int score: 100
    property int reports: 0
    property real fill: 1
    property color tone: RoruvIdorTheme.safe

    spacing: RoruvIdorTheme.spacingXs
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + figures.text

    RowLayout {
        Text {
            Layout.fillWidth: true
            text: bar.label
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.appMuted
        }
        Text {
            id: figures
            text: qsTr("%1/100 · %2 reports").arg(bar.score).arg(bar.reports)
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: bar.tone
        }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 6
        radius: 3
        color: RoruvIdorTheme.softAccent(bar.tone)
        Rectangle {
            width: parent.width * bar.fill
            height: parent.height
            radius: 3
            color: bar.tone
        }
    }
}
