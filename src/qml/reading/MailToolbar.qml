import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The row above the message in the full form: back to the inbox, archive, spam, delete and the overflow
// menu. Narrow (under 620 inside its padding) it shows icons with their labels as tooltips.
Rectangle {
    id: toolbar

    readonly property bool narrow: ReadingRules.toolbarNarrow(width - 32)
    // The message the toolbar acts on.
    required property MessageDocument document
    // The way back to the inbox; a message window has no list to go back to.
    property bool showsBack: true
    readonly property bool spamMovesToInbox: document.toolbarSpamAction === DetailAction.MoveToInbox
    readonly property bool deletesForGood: document.toolbarDeleteAction === DetailAction.DeletePermanently

    objectName: "mail-toolbar"
    implicitHeight: 66
    color: RoruvIdorTheme.appSurface

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: RoruvIdorTheme.appDivider
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 0

        DetailActionButton {
            objectName: "mail-toolbar-back"
            visible: toolbar.showsBack
            iconName: "arrow_back"
            iconOnly: true
            text: qsTr("Inbox")
            onClicked: MailboxBackend.selectFolder(Folder.Inbox)
        }

        Text {
            visible: toolbar.showsBack && !toolbar.narrow
            text: qsTr("Inbox")
            font.pixelSize: RoruvIdorTheme.titleMediumSize
            color: RoruvIdorTheme.text
            Layout.rightMargin: 14
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Item {
            visible: toolbar.narrow
            Layout.fillWidth: true
        }

        DetailActionButton {
            objectName: "mail-toolbar-archive-action"
            iconName: "archive"
            iconOnly: toolbar.narrow
            text: qsTr("Archive")
            onClicked: toolbar.document.archive()
        }

        DetailActionButton {
            objectName: "mail-toolbar-spam-action"
            iconName: toolbar.spamMovesToInbox ? "move_to_inbox" : "report"
            iconOnly: toolbar.narrow
            text: toolbar.spamMovesToInbox ? qsTr("Inbox") : qsTr("Spam")
            onClicked: toolbar.document.perform(toolbar.document.toolbarSpamAction)
        }

        DetailActionButton {
            objectName: "mail-toolbar-delete-action"
            iconName: "delete_outline"
            iconOnly: toolbar.narrow
            // The trash folder's permanent delete uses Qt's own Delete label (its file dialog's).
            text: toolbar.deletesForGood ? qsTranslate("QFileDialog", "Delete") : qsTr("Delete")
            onClicked: toolbar.document.perform(toolbar.document.toolbarDeleteAction)
        }

        Item {
            visible: !toolbar.narrow
            Layout.fillWidth: true
        }

        DetailActionButton {
            id: moreButton
            objectName: "mail-detail-more-actions"
            iconName: "more_vert"
            iconOnly: true
            padding: 8
            text: qsTranslate("QShortcut", "Menu")
            onClicked: {
                moreMenu.active = true
                const menu = moreMenu.item as MessageMoreMenu
                menu.document = toolbar.document
                menu.popup(moreButton, 0, moreButton.height)
            }

            // Built when first opened, and loaded by its address so that the menu types wait too.
            Loader {
                id: moreMenu
                active: false
                source: Qt.resolvedUrl("MessageMoreMenu.qml")
            }
        }
    }
}
