import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import RoruvIdor

// One plan on offer: name, price, included storage, and Upgrade unless it is the current plan.
Rectangle {
    id: chip

    property string code
    property string name
    property string priceText
    property string storageText
    property bool current: false

    signal upgradeRequested(string code)

    implicitHeight: column.implicitHeight + 28
    radius: RoruvIdorTheme.cardRadius
    color: current ? RoruvIdorTheme.appSurface : RoruvIdorTheme.softSurface
    border.width: 1
    border.color: current ? RoruvIdorTheme.safe : RoruvIdorTheme.appDivider

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 0

        RowLayout {
            Layout.fillWidth: true

            Text {
                Layout.fillWidth: true
                text: chip.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: RoruvIdorTheme.bodyLargeSize
                font.weight: Font.Light
                color: RoruvIdorTheme.text
            }
            AppIcon {
                visible: chip.current
                name: "check_circle"
                size: 20
                color: RoruvIdorTheme.safe
            }
        }
        Text {
            Layout.topMargin: 6
            text: chip.priceText
            textFormat: Text.PlainText
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: RoruvIdorTheme.spacingS
            text: chip.storageText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodySmallSize
            color: RoruvIdorTheme.text
        }
        AppButton {
            objectName: "plan-upgrade-" + chip.code
            Layout.topMargin: 10
            visible: !chip.current
            text: qsTr("Upgrade")
            Accessible.name: text + " " + chip.name
            tonal: true
            onClicked: chip.upgradeRequested(chip.code)
        }
    }
}
