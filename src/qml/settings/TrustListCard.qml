import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// A titled box with the first entries of one trust list; administrators get the add button.
Rectangle {
    id: card

    property string icon
    property string title
    property string addLabel
    property string addObjectName
    property string emptyText
    property bool canManage: false
    property int count: 0
    default property alias rows: rowsColumn.data

    signal addRequested

    readonly property bool narrow: SettingsLayout.isTrustCardNarrow(width)

    implicitHeight: column.implicitHeight + 28
    radius: 22
    color: RoruvIdorTheme.softSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    component AddButton: AppButton {
        flat: true
        text: card.addLabel
        Accessible.name: text
        onClicked: card.addRequested()
        contentItem: Row {
            spacing: RoruvIdorTheme.spacingXs

            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "add"
                size: 18
                color: RoruvIdorTheme.primary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: card.addLabel
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodyMediumSize
                color: RoruvIdorTheme.primary
            }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 14
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 10

            AppIcon {
                name: card.icon
                size: 22
                color: RoruvIdorTheme.primary
            }
            Text {
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: RoruvIdorTheme.bodyLargeSize
                font.weight: Font.Light
                color: RoruvIdorTheme.text
            }
            AddButton {
                objectName: card.canManage && !card.narrow ? card.addObjectName : ""
                visible: card.canManage && !card.narrow
            }
        }
        AddButton {
            objectName: card.canManage && card.narrow ? card.addObjectName : ""
            Layout.topMargin: RoruvIdorTheme.spacingS
            visible: card.canManage && card.narrow
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: RoruvIdorTheme.spacingS
            visible: card.count === 0
            text: card.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: RoruvIdorTheme.bodyMediumSize
            color: RoruvIdorTheme.appMuted
        }
        ColumnLayout {
            id: rowsColumn
            Layout.fillWidth: true
            spacing: 0
        }
    }
}
