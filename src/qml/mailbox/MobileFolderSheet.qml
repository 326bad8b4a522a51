import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The phone's folder chooser: the seven mail folders; a tap chooses one, dismissing changes nothing.
Drawer {
    id: sheet

    parent: Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    modal: true
    // The style's sheet draws its shadow through a shader effect, which the software renderer cannot
    // draw (the sheet would have no background there); a hairline on top separates it instead.
    background: Rectangle {
        color: RoruvIdorTheme.appSurface
        Rectangle {
            width: parent.width
            height: 1
            color: RoruvIdorTheme.appDivider
        }
    }

    ColumnLayout {
        width: parent.width
        spacing: 0
        Repeater {
            model: MailboxBackend.folders(false)
            FolderButton {
                required property int modelData
                objectName: "mobile-folder-" + MailboxBackend.folderPathSegments[modelData]
                Layout.fillWidth: true
                Layout.margins: RoruvIdorTheme.spacingXs
                iconName: MailboxBackend.folderIcons[modelData]
                label: MailboxBackend.folderLabels[modelData]
                selected: MailboxBackend.folder === modelData
                onClicked: {
                    sheet.close()
                    MailboxBackend.selectFolder(modelData)
                }
            }
        }
    }
}
