import QtQuick
import QtQuick.Layouts
import RoruvIdor

// One row of every settings and administration list: icon, title and subtitle, and a trailing piece
// (the items declared inside the row). Under 320 wide, or when the trailing piece would squeeze the
// title, the trailing piece moves below, at the end.
Item {
    id: row

    property string icon
    property string title
    property string subtitle
    property color iconColor: RoruvIdorTheme.primary
    // The space under the row's box; a list that spaces its rows itself sets 0.
    property real spaceBelow: SettingsLayout.rowSpaceBelow
    default property alias trailing: trailingSlot.data

    readonly property bool narrow: SettingsLayout.isSettingsRowNarrow(width, trailingSlot.implicitWidth)

    implicitHeight: box.implicitHeight + spaceBelow
    Accessible.role: Accessible.ListItem
    Accessible.name: title + ", " + subtitle

    Rectangle {
        id: box
        width: parent.width
        implicitHeight: content.implicitHeight + 2 * SettingsLayout.rowPadding
        radius: RoruvIdorTheme.cardRadius
        color: RoruvIdorTheme.softSurface
        border.width: 1
        border.color: RoruvIdorTheme.appDivider

        GridLayout {
            id: content
            anchors.fill: parent
            anchors.margins: SettingsLayout.rowPadding
            columns: row.narrow ? 1 : 2
            columnSpacing: SettingsLayout.rowGap
            rowSpacing: 10

            RowLayout {
                Layout.fillWidth: true
                spacing: SettingsLayout.rowGap

                AppIcon {
                    Layout.alignment: Qt.AlignVCenter
                    name: row.icon
                    size: SettingsLayout.rowIconSize
                    color: row.iconColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        wrapMode: row.narrow ? Text.Wrap : Text.NoWrap
                        maximumLineCount: row.narrow ? 2 : 1
                        elide: Text.ElideRight
                        font.pixelSize: RoruvIdorTheme.listTitleSize
                        font.weight: Font.Light
                        color: RoruvIdorTheme.text
                    }
                    Text {
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: row.subtitle
                        textFormat: Text.PlainText
                        wrapMode: row.narrow ? Text.Wrap : Text.NoWrap
                        maximumLineCount: row.narrow ? 2 : 1
                        elide: Text.ElideRight
                        font.pixelSize: RoruvIdorTheme.listSubtitleSize
                        color: RoruvIdorTheme.appMuted
                    }
                }
            }
            RowLayout {
                id: trailingSlot
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                spacing: RoruvIdorTheme.spacingXs
            }
        }
    }
}
