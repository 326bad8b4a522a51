import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The tablet navigation rail: brand, compose, and all eight folders with their labels.
Rectangle {
    id: rail

    signal composeRequested

    objectName: "mailbox-rail"
    implicitWidth: 96
    color: RoruvIdorTheme.sidebarSurface

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingL
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            y: RoruvIdorTheme.spacingL
            width: parent.width
            spacing: RoruvIdorTheme.spacingS

            BrandMark {
                Layout.alignment: Qt.AlignHCenter
                size: 42
            }
            AppRoundButton {
                objectName: "rail-compose"
                Layout.alignment: Qt.AlignHCenter
                highlighted: true
                Accessible.name: qsTr("Compose")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Compose")
                onClicked: rail.composeRequested()
                contentItem: AppIcon {
                    name: "edit"
                    size: 20
                    color: RoruvIdorTheme.onPrimary
                }
            }
            Repeater {
                model: MailboxBackend.folders(true)
                AppItemDelegate {
                    id: destination
                    required property int modelData
                    readonly property bool selected: MailboxBackend.folder === modelData
                    objectName: "rail-folder-" + modelData
                    Layout.fillWidth: true
                    Accessible.role: Accessible.Button
                    Accessible.name: MailboxBackend.folderLabels[modelData]
                    Accessible.checked: selected
                    onClicked: MailboxBackend.selectFolder(modelData)
                    contentItem: ColumnLayout {
                        spacing: 2
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 52
                            implicitHeight: 30
                            radius: 15
                            color: destination.selected ? RoruvIdorTheme.softAccent(RoruvIdorTheme.accent) : "transparent"
                            AppIcon {
                                anchors.centerIn: parent
                                name: destination.modelData === Folder.Settings ? "tune"
                                                                                : MailboxBackend.folderIcons[destination.modelData]
                                size: 20
                                color: destination.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.appMuted
                            }
                        }
                        Text {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: MailboxBackend.folderLabels[destination.modelData]
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: RoruvIdorTheme.bodySmallSize
                            color: destination.selected ? RoruvIdorTheme.accent : RoruvIdorTheme.text
                        }
                    }
                }
            }
        }
    }
}
