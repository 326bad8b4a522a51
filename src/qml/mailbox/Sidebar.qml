import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import RoruvIdor

// The desktop navigation column: brand, compose, the signed-in user, the protection card, the folders,
// settings, the large-attachment upload and sign-out.
Rectangle {
    id: sidebar

    signal composeRequested

    objectName: "mailbox-sidebar"
    color: RoruvIdorTheme.sidebarSurface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: RoruvIdorTheme.spacingL
        spacing: RoruvIdorTheme.spacingM

        RowLayout {
            spacing: RoruvIdorTheme.spacingM
            BrandMark {
                size: 42
            }
            Text {
                text: "RoruvIdor"
                textFormat: Text.PlainText
                font.pixelSize: RoruvIdorTheme.titleMediumSize
                font.weight: Font.DemiBold
                color: RoruvIdorTheme.text
            }
        }

        AppButton {
            objectName: "sidebar-compose"
            Layout.fillWidth: true
            highlighted: true
            iconName: "edit"
            text: qsTr("Compose")
            Accessible.name: text
            onClicked: sidebar.composeRequested()
        }

        // Everything between compose and sign-out scrolls as one: on a short window the folders stay
        // reachable, and the scroll bar and the fading edge with its arrow show that the list goes on.
        Flickable {
            id: scroller
            objectName: "sidebar-scroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: scrolled.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            // The thin bar over the entries' right edge: the entries keep their width, so the list is
            // no longer than it must be.
            ScrollBar.vertical: ScrollBar {
                objectName: "sidebar-scroll-bar"
                interactive: false
                policy: scroller.visibleArea.heightRatio < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            ColumnLayout {
                id: scrolled
                width: parent.width
                spacing: RoruvIdorTheme.spacingM

                Text {
                    text: qsTr("Account Management").toUpperCase()
                    textFormat: Text.PlainText
                    font.pixelSize: RoruvIdorTheme.bodySmallSize
                    font.letterSpacing: 0.8
                    color: RoruvIdorTheme.appMuted
                }
                UserSummary {
                    Layout.fillWidth: true
                }
                ProtectionStatusCard {
                    Layout.fillWidth: true
                }

                ColumnLayout {
                    id: folderColumn
                    Layout.fillWidth: true
                    spacing: 2

                    Repeater {
                        model: MailboxBackend.folders(false)
                        FolderButton {
                            required property int modelData
                            objectName: "sidebar-folder-" + modelData
                            Layout.fillWidth: true
                            iconName: MailboxBackend.folderIcons[modelData]
                            label: MailboxBackend.folderLabels[modelData]
                            selected: MailboxBackend.folder === modelData
                            onClicked: MailboxBackend.selectFolder(modelData)
                        }
                    }
                    FolderButton {
                        objectName: "sidebar-settings"
                        Layout.fillWidth: true
                        iconName: "tune"
                        label: qsTr("Settings")
                        selected: MailboxBackend.folder === Folder.Settings
                        onClicked: MailboxBackend.selectFolder(Folder.Settings)
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                        color: RoruvIdorTheme.appDivider
                    }
                    FolderButton {
                        objectName: "sidebar-large-attachment"
                        Layout.fillWidth: true
                        iconName: "upload_file"
                        label: qsTr("Large attachment")
                        // One upload at a time; its card offers the cancel.
                        enabled: !MailboxBackend.uploading
                        onClicked: MailboxBackend.createLargeAttachment()
                    }
                    SecurityPill {
                        Layout.topMargin: RoruvIdorTheme.spacingS
                        label: qsTr("Secure mailbox")
                        iconName: "verified_user"
                        tone: RoruvIdorTheme.safe
                    }
                }
            }

            // The list goes on below: the last visible entries fade out over an arrow that scrolls on.
            Rectangle {
                objectName: "sidebar-more-below"
                parent: scroller
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: 40
                visible: !scroller.atYEnd
                gradient: Gradient {
                    GradientStop {
                        position: 0
                        color: Qt.rgba(RoruvIdorTheme.sidebarSurface.r, RoruvIdorTheme.sidebarSurface.g,
                                       RoruvIdorTheme.sidebarSurface.b, 0)
                    }
                    GradientStop {
                        position: 0.7
                        color: RoruvIdorTheme.sidebarSurface
                    }
                }

                AppIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    name: "keyboard_arrow_down"
                    size: 22
                    color: RoruvIdorTheme.appMuted
                }
                TapHandler {
                    onTapped: scroller.contentY = Math.max(0, scroller.contentHeight - scroller.height)
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: RoruvIdorTheme.appDivider
        }
        FolderButton {
            objectName: "sidebar-sign-out"
            Layout.fillWidth: true
            iconName: "logout"
            label: qsTr("Sign out")
            onClicked: {
                SessionBackend.signOut()
                AppRouter.go(AppRouter.loginRoute)
            }
        }
    }
}
