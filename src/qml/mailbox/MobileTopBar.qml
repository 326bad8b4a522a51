import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The phone header: back and "Message" in detail mode, else the brand and the folder chooser; the
// upload and settings buttons at the right; a refreshing line while loading.
Rectangle {
    id: bar

    property bool detailMode: false

    signal backRequested

    implicitHeight: column.implicitHeight + 2 * RoruvIdorTheme.spacingS
    color: RoruvIdorTheme.appSurface

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingS
        spacing: 2

        RowLayout {
            spacing: RoruvIdorTheme.spacingS
            AppToolButton {
                objectName: "mobile-detail-back"
                visible: bar.detailMode
                Accessible.name: qsTr("Back")
                onClicked: bar.backRequested()
                contentItem: AppIcon {
                    name: "arrow_back"
                    size: 22
                    color: RoruvIdorTheme.text
                }
            }
            Text {
                visible: bar.detailMode
                Layout.fillWidth: true
                text: qsTr("Message")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.titleMediumSize
                font.weight: Font.DemiBold
                color: RoruvIdorTheme.text
            }
            BrandMark {
                visible: !bar.detailMode
                size: 38
            }
            ColumnLayout {
                visible: !bar.detailMode
                spacing: 0
                Text {
                    text: "RoruvIdor"
                    textFormat: Text.PlainText
                    font.pixelSize: RoruvIdorTheme.titleMediumSize
                    font.weight: Font.DemiBold
                    color: RoruvIdorTheme.text
                }
                AppItemDelegate {
                    objectName: "mobile-folder-destination"
                    enabled: !MailboxBackend.loading
                    padding: 0
                    Accessible.role: Accessible.Button
                    Accessible.name: MailboxBackend.folderTitle
                    onClicked: sheet.open()
                    contentItem: RowLayout {
                        spacing: 2
                        Text {
                            text: MailboxBackend.folderTitle
                            textFormat: Text.PlainText
                            font.pixelSize: RoruvIdorTheme.bodySmallSize
                            color: RoruvIdorTheme.appMuted
                        }
                        AppIcon {
                            name: "expand_more"
                            size: 16
                            color: RoruvIdorTheme.appMuted
                        }
                    }
                }
            }
            Item {
                visible: !bar.detailMode
                Layout.fillWidth: true
            }
            AppToolButton {
                objectName: "mobile-large-attachment"
                enabled: !MailboxBackend.loading && !MailboxBackend.uploading
                Accessible.name: qsTr("Large attachment")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Large attachment")
                onClicked: MailboxBackend.createLargeAttachment()
                contentItem: AppIcon {
                    name: "upload_file"
                    size: 22
                    color: RoruvIdorTheme.text
                }
            }
            AppToolButton {
                objectName: "mobile-settings"
                enabled: !MailboxBackend.loading
                Accessible.name: qsTr("Settings")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Settings")
                onClicked: MailboxBackend.selectFolder(Folder.Settings)
                contentItem: AppIcon {
                    name: "settings"
                    size: 22
                    color: RoruvIdorTheme.text
                }
            }
        }
        RowLayout {
            visible: MailboxBackend.loading
            spacing: RoruvIdorTheme.spacingS
            BusyIndicator {
                running: parent.visible
                Layout.preferredWidth: 12
                Layout.preferredHeight: 12
                padding: 0
            }
            Text {
                text: qsTr("Refreshing mailbox...")
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.bodySmallSize
                color: RoruvIdorTheme.appMuted
            }
        }
    }

    MobileFolderSheet {
        id: sheet
    }
}
