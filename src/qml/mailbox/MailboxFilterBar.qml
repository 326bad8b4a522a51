import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The security filter chips with their counts, and the filter help.
Flickable {
    id: bar

    objectName: "mail-filter-scroll"
    implicitHeight: row.implicitHeight
    contentWidth: row.implicitWidth
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    readonly property var filterKeys: ["all", "highRisk", "verified", "attachments"]
    readonly property var filterIcons: ["mail", "gpp_maybe", "verified", "attach_file"]

    RowLayout {
        id: row
        spacing: RoruvIdorTheme.spacingS

        Repeater {
            model: 4
            AppButton {
                id: chip
                required property int index
                readonly property bool selected: MailboxBackend.filter === index
                readonly property color tone: index === Filter.HighRisk ? RoruvIdorTheme.danger
                                            : index === Filter.Verified ? RoruvIdorTheme.safe : RoruvIdorTheme.accent
                objectName: "mail-filter-" + bar.filterKeys[index]
                flat: true
                checkable: true
                checked: selected
                text: MailboxBackend.filterLabels[index] + " " + MailboxBackend.filterCounts[index]
                Accessible.name: text
                onClicked: MailboxBackend.selectFilter(index)
                background: Rectangle {
                    radius: RoruvIdorTheme.chipRadius
                    color: chip.selected ? RoruvIdorTheme.softAccent(chip.tone) : "transparent"
                    border.width: 1
                    border.color: chip.selected ? chip.tone : RoruvIdorTheme.appDivider
                }
                contentItem: RowLayout {
                    spacing: RoruvIdorTheme.spacingXs
                    AppIcon {
                        name: bar.filterIcons[chip.index]
                        size: 16
                        color: chip.selected ? chip.tone : RoruvIdorTheme.appMuted
                    }
                    Text {
                        text: chip.text
                        textFormat: Text.PlainText
                        font.pixelSize: RoruvIdorTheme.bodySmallSize
                        color: chip.selected ? chip.tone : RoruvIdorTheme.appMuted
                    }
                }
            }
        }
        AppToolButton {
            objectName: "mail-filter-help"
            iconName: "tune"
            Accessible.name: qsTr("Security filters")
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Security filters")
            onClicked: {
                help.active = true
                const sheet = help.item as Drawer
                sheet.open()
            }
            contentItem: AppIcon {
                name: "tune"
                size: 20
                color: RoruvIdorTheme.appMuted
            }
        }
    }

    // A sheet from the bottom edge, built when first asked for; a press outside or Escape closes it.
    Loader {
        id: help
        active: false
        sourceComponent: Drawer {
            objectName: "mail-filter-help-sheet"
            parent: Overlay.overlay
            edge: Qt.BottomEdge
            width: parent ? parent.width : 0
            modal: true
            // The style's sheet draws its shadow through a shader effect, which the software renderer
            // cannot draw; a hairline on top separates it instead (as the phone's folder sheet).
            background: Rectangle {
                color: RoruvIdorTheme.appSurface
                Rectangle {
                    width: parent.width
                    height: 1
                    color: RoruvIdorTheme.appDivider
                }
            }

            ColumnLayout {
                width: Math.min(parent.width, 560)
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: RoruvIdorTheme.spacingS

                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: RoruvIdorTheme.spacingXl
                    Layout.leftMargin: RoruvIdorTheme.spacingXl
                    Layout.rightMargin: RoruvIdorTheme.spacingXl
                    text: qsTr("Security filters")
                    textFormat: Text.PlainText
                    font.pixelSize: RoruvIdorTheme.titleMediumSize
                    color: RoruvIdorTheme.text
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                BodyText {
                    Layout.fillWidth: true
                    Layout.leftMargin: RoruvIdorTheme.spacingXl
                    Layout.rightMargin: RoruvIdorTheme.spacingXl
                    Layout.bottomMargin: RoruvIdorTheme.spacingXl
                    text: qsTr("Filter the current mailbox by risk, verified sender status, or messages with attachments.")
                }
            }
        }
    }
}
