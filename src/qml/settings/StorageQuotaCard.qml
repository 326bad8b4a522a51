import QtQuick
import QtQuick.Layouts
import RoruvIdor

// How much of the storage quota is used, as a figure, a bar and a line.
Rectangle {
    id: card

    // Used, total and remaining, in the current language.
    property string quotaLine
    property real usedPercent: 0

    readonly property color safe: RoruvIdorTheme.safe

    objectName: "storage-quota-card"
    implicitHeight: column.implicitHeight + 36
    radius: 14
    color: RoruvIdorTheme.softAccent(safe)
    border.width: 1
    border.color: Qt.rgba(safe.r, safe.g, safe.b, 0.14)

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 18
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            AppIcon {
                name: "inventory_2"
                size: 22
                color: card.safe
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("Storage quota")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 20
                color: RoruvIdorTheme.text
            }
            Text {
                objectName: "storage-quota-percent"
                text: SettingsPanelLogic.usedPercent(card.usedPercent)
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodyLargeSize
                color: RoruvIdorTheme.text
            }
        }
        Rectangle {
            id: track
            objectName: "storage-quota-bar"
            Layout.fillWidth: true
            Layout.topMargin: 14
            implicitHeight: 12
            radius: 6
            color: RoruvIdorTheme.softSurface
            Accessible.role: Accessible.ProgressBar
            Accessible.name: SettingsPanelLogic.usedPercent(card.usedPercent)

            Rectangle {
                objectName: "storage-quota-fill"
                width: track.width * SettingsPanelLogic.quotaFraction(card.usedPercent)
                height: parent.height
                radius: 6
                color: SettingsPanelLogic.quotaColor(card.usedPercent)
            }
        }
        Text {
            objectName: "storage-quota-line"
            Layout.fillWidth: true
            Layout.topMargin: RoruvIdorTheme.spacingM
            text: card.quotaLine
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
    }
}
