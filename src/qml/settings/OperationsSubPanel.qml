import QtQuick
import QtQuick.Layouts
import RoruvIdor

// A titled box of the operations board.
Rectangle {
    id: panel

    property string icon
    property string title
    default property alias content: body.data

    implicitHeight: column.implicitHeight + 32
    radius: 18
    color: RoruvIdorTheme.appSurface
    border.width: 1
    border.color: RoruvIdorTheme.appDivider

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        RowLayout {
            spacing: RoruvIdorTheme.spacingS

            AppIcon {
                name: panel.icon
                size: 20
                color: RoruvIdorTheme.primary
            }
            Text {
                text: panel.title
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodyLargeSize
                color: RoruvIdorTheme.text
            }
        }
        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 10
        }
    }
}
