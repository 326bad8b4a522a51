import QtQuick
import QtQuick.Layouts
import RoruvIdor

// The scam statistics: totals, then one chip per risk level.
ColumnLayout {
    id: panel

    // The totals line, in the current language.
    property string subtitle
    // A RiskBucketListModel.
    property var riskBuckets

    objectName: "risk-bucket-panel"
    spacing: 0

    SettingsRow {
        Layout.fillWidth: true
        icon: "shield"
        title: qsTr("Total reports")
        subtitle: panel.subtitle

        AppIcon {
            name: "insights"
            size: 22
            color: RoruvIdorTheme.primary
        }
    }
    Flow {
        Layout.fillWidth: true
        spacing: RoruvIdorTheme.spacingS

        Repeater {
            model: panel.riskBuckets

            delegate: Rectangle {
                id: chip

                required property string chipText
                required property color levelColor

                implicitWidth: label.implicitWidth + 24
                implicitHeight: label.implicitHeight + 12
                radius: height / 2
                color: RoruvIdorTheme.softAccent(levelColor)
                Accessible.role: Accessible.StaticText
                Accessible.name: chipText

                Text {
                    id: label
                    anchors.centerIn: parent
                    text: chip.chipText
                    textFormat: Text.PlainText
                    font.pixelSize: RoruvIdorTheme.bodySmallSize
                    color: chip.levelColor
                }
            }
        }
    }
}
